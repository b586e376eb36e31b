/*
 * Shows a shared picture in an FLTK window and reports what the user does to the window as
 * messages to its owner. draw() reads the picture under its mutex; resize() and the close box post
 * to the owner's looper.
 */
#include "PictureWindow.h"

#include "AppDefs.h"
#include "Looper.h"

#include <FL/fl_draw.H>

#include <algorithm>

PictureWindow::PictureWindow(int x, int y, int width, int height,
                             std::shared_ptr<SharedPicture> picture, BLooper* owner)
  : Fl_Double_Window(x, y, width, height), fPicture(std::move(picture)), fOwner(owner)
{
  callback(closeBoxPressed, this);
  // Closes the group the base constructor opened, so widgets made later do not join this window by
  // themselves.
  end();
}

void PictureWindow::draw()
{
  {
    std::lock_guard<std::mutex> guard(fPicture->mutex);
    const WindowPicture& picture = fPicture->shown;
    fl_rectf(0, 0, w(), h(), FL_BACKGROUND_COLOR);
    const int width = std::min(w(), picture.width);
    const int height = std::min(h(), picture.height);
    if (width > 0 && height > 0)
      fl_draw_image(picture.rgb.data(), 0, 0, width, height, 3, picture.width * 3);
    fl_font(FL_HELVETICA, 12);
    for (const PictureText& text : picture.texts) {
      fl_color(text.colour.red, text.colour.green, text.colour.blue);
      fl_draw(text.text.c_str(), text.x, text.y);
    }
  }
  // Drawn last so that child widgets appear on top of the picture.
  draw_children();
}

void PictureWindow::resize(int x, int y, int width, int height)
{
  // Compared before the base call, which overwrites the old place.
  const bool moved = x != this->x() || y != this->y();
  const bool resized = width != w() || height != h();
  Fl_Double_Window::resize(x, y, width, height);
  if (fPlacing)
    return;
  if (moved) {
    BMessage message(B_WINDOW_MOVED);
    message.AddFloat("x", static_cast<float>(x));
    message.AddFloat("y", static_cast<float>(y));
    fOwner->PostMessage(&message);
  }
  if (resized) {
    BMessage message(B_WINDOW_RESIZED);
    // Sent as the inclusive right edge: 400 pixels report 399.
    message.AddFloat("width", static_cast<float>(width - 1));
    message.AddFloat("height", static_cast<float>(height - 1));
    fOwner->PostMessage(&message);
  }
}

void PictureWindow::place(int x, int y, int width, int height)
{
  // Keeps resize() from reporting a move that came from the program.
  fPlacing = true;
  resize(x, y, width, height);
  fPlacing = false;
}

void PictureWindow::closeBoxPressed(Fl_Widget*, void* data)
{
  auto* self = static_cast<PictureWindow*>(data);
  if (self->fClosable)
    self->fOwner->PostMessage(B_QUIT_REQUESTED);
}
