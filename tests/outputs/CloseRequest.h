#ifndef TROVIX_CLOSE_REQUEST_H
#define TROVIX_CLOSE_REQUEST_H

// Sends the window what a window manager sends when the user clicks its close box
// (WM_DELETE_WINDOW). False when the display cannot be opened.
bool requestClose(unsigned long window);

#endif
