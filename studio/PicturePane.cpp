/*
 * Draws video frames centred in a widget, scaled to the pane's size, with an optional message band
 * over the bottom. showFrame() keeps the frame at its own size beside a scaled copy, so that a
 * resize can scale again without a new frame, and draw() only paints the copy. Titles, clicks and
 * new frames go out through callbacks, each run only if one is set.
 */
#include "PicturePane.h"

#include "ScaledFrame.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

PicturePane::PicturePane(int x, int y, int w, int h, int frameWidth, int frameHeight)
  : Fl_Widget(x, y, w, h), frameWidth(frameWidth), frameHeight(frameHeight)
{
  rescale();
}

void PicturePane::rescale()
{
  // As large as fits, up or down.
  const double scale = std::min(static_cast<double>(w()) / frameWidth, static_cast<double>(h()) / frameHeight);
  // Rounded down to stay inside the pane, and at least 1 for a pane of no size. A 640x480 frame in
  // a 1000x600 pane has scale 1.25 and is shown as 800x600.
  shownWidth = std::max(1, static_cast<int>(std::floor(frameWidth * scale)));
  shownHeight = std::max(1, static_cast<int>(std::floor(frameHeight * scale)));
  if (!rendered.empty())
    shown = scaledFrame(rendered, frameWidth, frameHeight, shownWidth, shownHeight);
}

void PicturePane::resize(int x, int y, int w, int h)
{
  // First, because rescale() reads the new w() and h().
  Fl_Widget::resize(x, y, w, h);
  rescale();
}

void PicturePane::showFrame(std::vector<unsigned char>&& rgb)
{
  rendered = std::move(rgb);
  shown = scaledFrame(rendered, frameWidth, frameHeight, shownWidth, shownHeight);
  redraw();
  if (frameChanged)
    frameChanged();
}

void PicturePane::setTimeline(const TimelineBlocks&, double, double) {} // the studio's own timeline shows it

void PicturePane::setPosition(double) {}

void PicturePane::setMessage(const std::string& text)
{
  if (text != message) {
    message = text;
    redraw();
  }
}

void PicturePane::setTitle(const std::string& text)
{
  if (titleChanged)
    titleChanged(text);
}

int PicturePane::handle(int event)
{
  if (event == FL_PUSH) {
    if (clicked)
      clicked();
    return 1;
  }
  return Fl_Widget::handle(event);
}

void PicturePane::draw()
{
  fl_rectf(x(), y(), w(), h(), fl_rgb_color(24, 24, 24));
  const int left = x() + (w() - shownWidth) / 2;
  const int top = y() + (h() - shownHeight) / 2;
  // Before the first frame the buffer is empty, and only the background is painted.
  if (shown.size() == size_t(shownWidth) * size_t(shownHeight) * 3)
    fl_draw_image(shown.data(), left, top, shownWidth, shownHeight, 3, shownWidth * 3);
  if (message.empty())
    return;
  fl_font(FL_HELVETICA, 13);
  const int height = fl_height() + 6;
  const int band = std::min(top + shownHeight, y() + h()) - height;
  fl_rectf(left, band, shownWidth, height, fl_rgb_color(96, 0, 0));
  fl_color(FL_WHITE);
  fl_push_clip(left, band, shownWidth, height);
  fl_draw(message.c_str(), left + 4, band + 3 + fl_height() - fl_descent());
  fl_pop_clip();
}
