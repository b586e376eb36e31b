#ifndef TROVIX_DISPLAY_CHECK_H
#define TROVIX_DISPLAY_CHECK_H

#include <string>

// Why no window can be opened ("DISPLAY is not set", "cannot open display \":9\""); empty
// when the display answers. Asks the X server directly, before any window is made, so the
// user gets the host's one line and nothing else.
std::string displayProblem();

#endif
