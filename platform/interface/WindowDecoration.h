#ifndef TROVIX_PLATFORM_WINDOW_DECORATION_H
#define TROVIX_PLATFORM_WINDOW_DECORATION_H

// Inside the interface kit only; called in the FLTK thread. Tells the window manager
// whether the window may be closed from its frame (the close box), through the window's
// _MOTIF_WM_HINTS, keeping whatever else FLTK has put there. Does nothing before the
// window is shown.
class Fl_Window;

void setCloseBox(Fl_Window* window, bool shown);

#endif
