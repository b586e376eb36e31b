/*
 * Tries the X display that DISPLAY names by opening and closing a connection, and words a failure
 * for the user.
 */
#include "DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

std::string displayProblem()
{
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0')
    return "DISPLAY is not set";
  Display* display = XOpenDisplay(name);
  if (display == nullptr)
    return std::string("cannot open display \"") + name + "\"";
  XCloseDisplay(display);
  return "";
}
