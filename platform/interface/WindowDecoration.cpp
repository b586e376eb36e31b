#include "WindowDecoration.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace {

// The fields of _MOTIF_WM_HINTS that matter here.
constexpr long kFunctionsGiven = 1L << 0; // flags: the functions field is valid
constexpr long kAllFunctionsBut = 1L << 0; // functions: every one except those listed
constexpr long kCloseFunction = 1L << 5;

} // namespace

void setCloseBox(Fl_Window* window, bool shown)
{
  if (window == nullptr || !window->shown())
    return;
  Display* display = fl_display;
  const Window xid = fl_xid(window);
  const Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  long hints[5] = {0, 0, 0, 0, 0};
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, xid, hintsAtom, 0, 5, False, hintsAtom, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    const long* values = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count && i < 5; i++)
      hints[i] = values[i];
    XFree(data);
  }
  if ((hints[0] & kFunctionsGiven) == 0) {
    if (shown)
      return; // every function is offered already
    hints[0] |= kFunctionsGiven;
    hints[1] = kAllFunctionsBut;
  }
  // With "all but", the close function is taken away by listing it; otherwise by leaving it out.
  const bool allBut = (hints[1] & kAllFunctionsBut) != 0;
  if (shown != allBut)
    hints[1] |= kCloseFunction;
  else
    hints[1] &= ~kCloseFunction;
  XChangeProperty(display, xid, hintsAtom, hintsAtom, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
  XFlush(display);
}
