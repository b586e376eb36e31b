/*
 * Reads the state of windows from the X server over a connection that the constructor opens and
 * the destructor closes. forms() yields window ids, and the other methods take such an id to
 * measure a position, count pixels or colours, read the close hint or ask for closing. The
 * connection is the one piece of state, null when opening failed. The methods pass it to Xlib
 * unchecked, so ok() has to be true before they are called.
 */
#include "FormScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>

namespace {

// The header keeps the connection as void* so that it needs no Xlib include; this cast restores
// the type.
Display* display(void* d) { return static_cast<Display*>(d); }

} // namespace

FormScreen::FormScreen() : fDisplay(XOpenDisplay(nullptr)) {}

FormScreen::~FormScreen()
{
  if (fDisplay != nullptr)
    XCloseDisplay(display(fDisplay));
}

std::vector<unsigned long> FormScreen::forms() const
{
  std::vector<unsigned long> found;
  Display* d = display(fDisplay);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    return found;
  // XQueryTree lists children from bottom to top, and appending in that order keeps the stacking
  // order in the result.
  for (unsigned int i = 0; i < count; i++) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width == 201 &&
        a.height == 401 && a.y == 100)
      found.push_back(children[i]);
  }
  if (children != nullptr)
    XFree(children);
  return found;
}

void FormScreen::requestClose(unsigned long window) const
{
  Display* d = display(fDisplay);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  // Format 32 makes Xlib read the payload from data.l, an array of longs even where long has 64
  // bits.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &event);
  XFlush(d);
}

bool FormScreen::offersClose(unsigned long window) const
{
  Display* d = display(fDisplay);
  const Atom hints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, window, hints, 0, 5, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success ||
      data == nullptr)
    return true;
  const long* values = reinterpret_cast<const long*>(data);
  bool offers = true;
  // Two items are needed before values[1] may be read. Function flags 33 (1 + 32) mean all but
  // close, so offers is false; 32 alone gives true.
  if (count >= 2 && (values[0] & 1) != 0) { // the functions are given
    const bool allBut = (values[1] & 1) != 0; // MWM_FUNC_ALL: the others are taken away
    const bool close = (values[1] & 32) != 0; // MWM_FUNC_CLOSE
    offers = allBut ? !close : close;
  }
  XFree(data);
  return offers;
}

size_t FormScreen::colours(unsigned long window) const
{
  Display* d = display(fDisplay);
  std::set<unsigned long> seen;
  XImage* image = XGetImage(d, window, 0, 0, 201, 401, AllPlanes, ZPixmap);
  if (image == nullptr)
    return 0;
  // Every second pixel in both directions is sampled, 101 by 201 points, so a colour found only
  // between them is not counted.
  for (int y = 0; y < image->height; y += 2)
    for (int x = 0; x < image->width; x += 2)
      seen.insert(XGetPixel(image, x, y));
  XDestroyImage(image);
  return seen.size();
}

int FormScreen::left(unsigned long window) const
{
  XWindowAttributes a;
  return XGetWindowAttributes(display(fDisplay), window, &a) ? a.x : -1;
}

size_t FormScreen::darkPixels(unsigned long window, int x, int y, int w, int h) const
{
  XImage* image = XGetImage(display(fDisplay), window, x, y, w, h, AllPlanes, ZPixmap);
  if (image == nullptr)
    return 0;
  size_t dark = 0;
  for (int row = 0; row < h; row++) {
    for (int column = 0; column < w; column++) {
      const unsigned long p = XGetPixel(image, column, row);
      // Shifting by the mask's trailing zeros brings the channel down to start at 0: mask 0xff0000
      // shifts by 16. A zero mask would make the count undefined, so the visual must have colour
      // masks.
      const unsigned long r = (p & image->red_mask) >> __builtin_ctzl(image->red_mask);
      const unsigned long g = (p & image->green_mask) >> __builtin_ctzl(image->green_mask);
      const unsigned long b = (p & image->blue_mask) >> __builtin_ctzl(image->blue_mask);
      // The sum is compared with 300, which is a channel mean below 100 without dividing.
      dark += r + g + b < 3 * 100 ? 1 : 0;
    }
  }
  XDestroyImage(image);
  return dark;
}
