/*
 * Wraps one Xlib connection through which tests look at another program's windows. The constructor
 * opens it and the destructor closes it; in between, a window found by its title is handed back as
 * an id for reading its title, size and pixels. Without a connection, queries return empty or zero
 * results.
 */
#include "PlayerScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace {

Display* display(void* d) { return static_cast<Display*>(d); }

// A window that went away meanwhile is no failure of the test.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

// Under load the X server may turn a connection away that comes right after another one
// closed (EAGAIN): a few tries.
PlayerScreen::PlayerScreen() : fDisplay(nullptr)
{
  // Fifty tries 20 ms apart: gives up after about one second of waiting, leaving fDisplay null.
  for (int i = 0; i < 50 && fDisplay == nullptr; i++) {
    fDisplay = XOpenDisplay(nullptr);
    if (fDisplay == nullptr)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Xlib's default handler ends the process on a protocol error. The handler is process-wide, not
  // per connection.
  if (fDisplay != nullptr)
    XSetErrorHandler(ignoreErrors);
}

PlayerScreen::~PlayerScreen()
{
  if (fDisplay != nullptr)
    XCloseDisplay(display(fDisplay));
}

std::string PlayerScreen::title(unsigned long window) const
{
  if (fDisplay == nullptr)
    return "";
  char* name = nullptr;
  if (XFetchName(display(fDisplay), window, &name) == 0 || name == nullptr)
    return "";
  std::string text = name;
  XFree(name);
  return text;
}

unsigned long PlayerScreen::find(const std::string& prefix) const
{
  if (fDisplay == nullptr)
    return 0;
  Display* d = display(fDisplay);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  unsigned long found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    return 0;
  // An empty prefix matches the first viewable window, titled or not.
  for (unsigned int i = 0; i < count && found == 0; i++) {
    XWindowAttributes a;
    // A window destroyed since XQueryTree fails here and is skipped.
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
        title(children[i]).rfind(prefix, 0) == 0)
      found = children[i];
  }
  if (children != nullptr)
    XFree(children);
  return found;
}

std::vector<unsigned char> PlayerScreen::pixels(unsigned long window, int width, int height) const
{
  std::vector<unsigned char> rgb;
  if (fDisplay == nullptr)
    return rgb;
  // The rectangle must lie inside the window, or the server refuses with BadMatch and the result
  // is empty.
  XImage* image = XGetImage(display(fDisplay), window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (image == nullptr)
    return rgb;
  rgb.reserve(size_t(width) * height * 3);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      const unsigned long p = XGetPixel(image, x, y);
      // Shifts the channel down to bit 0: with mask 0xff0000, pixel 0x336699 gives 0x330000, then
      // 0x33. Narrower channels are not scaled up to 255.
      rgb.push_back(static_cast<unsigned char>((p & image->red_mask) >> __builtin_ctzl(image->red_mask)));
      rgb.push_back(static_cast<unsigned char>((p & image->green_mask) >> __builtin_ctzl(image->green_mask)));
      rgb.push_back(static_cast<unsigned char>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask)));
    }
  }
  // Frees the pixel data together with the structure.
  XDestroyImage(image);
  return rgb;
}

std::pair<int, int> PlayerScreen::size(unsigned long window) const
{
  XWindowAttributes a;
  if (fDisplay == nullptr || !XGetWindowAttributes(display(fDisplay), window, &a))
    return {0, 0};
  return {a.width, a.height};
}

std::pair<int, int> PlayerScreen::screenSize() const
{
  if (fDisplay == nullptr)
    return {0, 0};
  Display* d = display(fDisplay);
  // Read from what Xlib stored on connecting, without asking the server again.
  return {DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}
