#include "PictureWindow.h"

#include "AppDefs.h"
#include "Looper.h"

#include <FL/Fl.H>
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
  // When only widgets changed (a field being typed into, the focus moving), the back
  // buffer still holds the picture and the other widgets: the changed widgets draw
  // themselves over it, often in part only (the text, not the box), so painting the
  // picture again would leave the rest of them blank.
  if ((damage() & ~FL_DAMAGE_CHILD) != 0) {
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
  draw_children();
}

// As on BeOS, a window has no focus view until the user chooses one: keys typed into a
// window that has just come up go into none of its fields (FLTK would give them to the
// first one). A click into a field, or Tab, chooses; from then on the window gives the
// keyboard back to the widget that had it, as FLTK does.
int PictureWindow::handle(int event)
{
  switch (event) {
  case FL_FOCUS:
    if (!fFieldChosen)
      return 1; // the window itself holds the keyboard
    break;
  case FL_PUSH: {
    const int used = Fl_Double_Window::handle(event);
    if (Fl::focus() != nullptr && Fl::focus() != this && contains(Fl::focus()))
      fFieldChosen = true;
    return used;
  }
  case FL_KEYBOARD:
    if (Fl::focus() == this && Fl::event_key() == FL_Tab) {
      const bool backwards = Fl::event_state(FL_SHIFT) != 0;
      for (int i = 0; i < children(); i++) {
        Fl_Widget* widget = child(backwards ? children() - 1 - i : i);
        if (widget->take_focus()) {
          fFieldChosen = true;
          return 1;
        }
      }
      return 0;
    }
    break;
  default:
    break;
  }
  return Fl_Double_Window::handle(event);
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
