#ifndef TROVIX_PLATFORM_DISPLAY_CONNECTION_H
#define TROVIX_PLATFORM_DISPLAY_CONNECTION_H

// When the connection to the X display is lost (the X server ended or was killed, the
// network to it went), Xlib allows no further call on it, and the windows cannot go on:
// the program can only end. The interface kit then runs, on the thread that found the
// loss, the actions added below (a player saying what it played), then the program's
// handler, which says so and ends the process. Without a handler the process ends with
// exit code 1, as it would with Xlib's own handler, but without its message.
#include "SupportDefs.h"

#include <functional>

// Must not return; `display` is the display's name (":0").
using DisplayLostHandler = void (*)(const char* display);
void set_display_lost_handler(DisplayLostHandler handler);

// Actions run before the handler, in the order they were added. The id removes one.
int32 add_display_lost_action(std::function<void()> action);
void remove_display_lost_action(int32 id);

// An action for as long as the object lives.
class DisplayLostAction {
public:
  explicit DisplayLostAction(std::function<void()> action) : id(add_display_lost_action(std::move(action))) {}
  ~DisplayLostAction() { remove_display_lost_action(id); }
  DisplayLostAction(const DisplayLostAction&) = delete;
  DisplayLostAction& operator=(const DisplayLostAction&) = delete;

private:
  int32 id;
};

// Hands the loss of any display connection of the process to the above (the kit does it
// before it opens a display).
void watch_display_connections();

#endif
