#include "CloseRequest.h"

#include <X11/Xlib.h>

namespace {

// A window that is already gone is no failure of the test: ignore X errors here.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

bool requestClose(unsigned long window)
{
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return false;
  XErrorHandler previous = XSetErrorHandler(ignoreErrors);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return true;
}
