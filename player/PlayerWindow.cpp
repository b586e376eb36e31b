/*
 * Shows a playback's frame with a timeline strip below it, and passes keys, strip clicks and the
 * close box on to a PlayerControls. The setters store what they are given and ask for a redraw,
 * those for position, message and title only on a change. FLTK later calls flush(), and draw()
 * paints frame, message and strip from that stored state.
 */
#include "PlayerWindow.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

namespace {

// The frame's size on this screen: its own, or smaller so that the window with its strip
// fits the screen's work area.
ShownSize sizeOnScreen(int frameWidth, int frameHeight)
{
  int x = 0, y = 0, w = 0, h = 0;
  Fl::screen_work_area(x, y, w, h);
  return fittedSize(frameWidth, frameHeight, w - PlayerWindow::kDecorationRoom,
                    h - PlayerWindow::kDecorationRoom - PlayerWindow::kStripHeight);
}

} // namespace

// Delegates so that the shown size is worked out once, before the Fl_Window base needs it.
PlayerWindow::PlayerWindow(int frameWidth, int frameHeight, PlayerControls& controls)
  : PlayerWindow(frameWidth, frameHeight, sizeOnScreen(frameWidth, frameHeight), controls)
{
}

PlayerWindow::PlayerWindow(int frameWidth, int frameHeight, ShownSize shownSize, PlayerControls& controls)
  : Fl_Window(shownSize.width, shownSize.height + kStripHeight), frameWidth(frameWidth), frameHeight(frameHeight),
    shown(shownSize), controls(controls), colours(EffectColours::ofLoadedAddOns())
{
  callback(closeBoxPressed, this);
  // Fl_Window's constructor makes itself the current group; without end(), widgets created later
  // would become its children.
  end();
}

void PlayerWindow::closeBoxPressed(Fl_Widget*, void* data)
{
  static_cast<PlayerWindow*>(data)->controls.closeRequested();
}

void PlayerWindow::showFrame(std::vector<unsigned char>&& rgb)
{
  // Either way `frame` ends up at the shown size, which draw() checks before it paints.
  if (shown.width == frameWidth && shown.height == frameHeight)
    frame = std::move(rgb);
  else
    frame = scaledFrame(rgb, frameWidth, frameHeight, shown.width, shown.height);
  redraw();
}

// The parameter `shown` hides the member of that name here, so the frame's size is out of reach in
// this body.
void PlayerWindow::setTimeline(const TimelineBlocks& shown, double spanFrom, double spanTo)
{
  timeline = shown;
  from = spanFrom;
  to = spanTo;
  redraw();
}

void PlayerWindow::setPosition(double fraction)
{
  if (fraction != playPosition) {
    playPosition = fraction;
    redraw();
  }
}

void PlayerWindow::setMessage(const std::string& text)
{
  if (text != message) {
    message = text;
    redraw();
  }
}

void PlayerWindow::setTitle(const std::string& text)
{
  if (text != title) {
    title = text;
    redraw();
  }
}

void PlayerWindow::flush()
{
  // Draws first, so the title never runs ahead of the picture; setTitle's redraw is what brings
  // control here.
  Fl_Window::flush();
  if (label() == nullptr || title != label())
    copy_label(title.c_str());
}

int PlayerWindow::handle(int event)
{
  switch (event) {
  case FL_FOCUS:
  // Accepting focus lets the window receive key events.
  case FL_UNFOCUS:
    return 1;
  case FL_KEYDOWN:
  case FL_SHORTCUT: {
    const int key = Fl::event_key();
    if (key == 0)
      return 0;
    controls.keyPressed(key);
    return 1;
  }
  case FL_PUSH:
    // A press on the frame is taken but starts no drag, so moving down into the strip from there
    // does not seek.
    if (Fl::event_y() < shown.height)
      return 1;
    dragging = true;
    [[fallthrough]];
  case FL_DRAG:
    // The pointer can leave the window during a drag, hence the clamp: at width 640, x = 160 gives
    // 0.25 and x = 700 gives 1.
    if (dragging)
      controls.timelineClicked(std::clamp(static_cast<double>(Fl::event_x()) / w(), 0.0, 1.0));
    return 1;
  case FL_RELEASE:
    // Where it is let go, also when the last move came with the release.
    if (dragging)
      controls.timelineClicked(std::clamp(static_cast<double>(Fl::event_x()) / w(), 0.0, 1.0));
    dragging = false;
    return 1;
  default:
    return Fl_Window::handle(event);
  }
}

void PlayerWindow::draw()
{
  // Until the first frame arrives the buffer is empty, and black is drawn.
  if (frame.size() == size_t(shown.width) * size_t(shown.height) * 3)
    fl_draw_image(frame.data(), 0, 0, shown.width, shown.height, 3, shown.width * 3);
  else
    fl_rectf(0, 0, shown.width, shown.height, FL_BLACK);
  drawMessage();
  drawStrip();
}

void PlayerWindow::drawMessage()
{
  if (message.empty())
    return;
  fl_font(FL_HELVETICA, 12);
  const int height = fl_height() + 6;
  const int top = shown.height - height;
  fl_rectf(0, top, shown.width, height, fl_rgb_color(96, 0, 0));
  fl_color(FL_WHITE);
  fl_push_clip(0, top, shown.width, height);
  // fl_draw wants the baseline: 3 pixels of margin, then the line's height less its descent.
  fl_draw(message.c_str(), 4, top + 3 + fl_height() - fl_descent());
  fl_pop_clip();
}

void PlayerWindow::drawStrip()
{
  const int top = shown.height;
  const int width = w();
  fl_rectf(0, top, width, kStripHeight, fl_rgb_color(40, 40, 40));
  const double length = to - from;
  // Divides by `length`, so it is called only under the length > 0 check below.
  const auto xOf = [&](double t) {
    return static_cast<int>(std::lround(std::clamp((t - from) / length, 0.0, 1.0) * width));
  };
  // A row per layer that holds events, the top layer first, sharing the strip but for 2
  // pixels above and below; a gap of a pixel between rows that have the room.
  const std::vector<int>& layers = timeline.usedLayers();
  const int rows = static_cast<int>(layers.size());
  const int room = kStripHeight - 4;
  if (rows > 0 && length > 0) {
    for (const TimelineBlock& block : timeline.blocks()) {
      const int row = static_cast<int>(std::find(layers.begin(), layers.end(), block.layer) - layers.begin());
      // Multiplying before dividing spreads the remainder: 3 rows in 20 pixels start at 0, 6 and
      // 13, and the last ends at 20.
      const int y0 = top + 2 + row * room / rows;
      const int y1 = top + 2 + (row + 1) * room / rows;
      // With more rows than pixels some get no height and are skipped, as are events outside the
      // span.
      if (y1 <= y0 || block.end <= from || block.start >= to)
        continue;
      const int x0 = xOf(block.start);
      // Even a very short event is at least a pixel wide.
      const int x1 = std::max(x0 + 1, xOf(block.end));
      const BlockColour c = colours.of(block.effect);
      fl_rectf(x0, y0, x1 - x0, y1 - y0 > 2 ? y1 - y0 - 1 : y1 - y0, fl_rgb_color(c.red, c.green, c.blue));
    }
  }
  const int x = std::clamp(static_cast<int>(std::lround(playPosition * width)), 0, width - 1);
  fl_rectf(std::max(0, x - 1), top, 2, kStripHeight, FL_WHITE);
}
