#ifndef TROVIX_PLATFORM_NATIVE_WIDGET_H
#define TROVIX_PLATFORM_NATIVE_WIDGET_H

// Inside the interface kit only: the FLTK widget that does the work of a control view
// (a text field, a push button) inside the FLTK window of the view's window. The widget
// lives in the FLTK thread: it is made, placed and destroyed there. Without a display
// there is no widget and every call does nothing.
#include "Rect.h"

#include <functional>

class BView;
class Fl_Widget;

class NativeWidget {
public:
  // Makes a widget at (x, y) of w x h pixels in window coordinates; runs in the FLTK thread.
  using Factory = std::function<Fl_Widget*(int x, int y, int w, int h)>;

  NativeWidget() = default;
  ~NativeWidget() { destroy(); }
  NativeWidget(const NativeWidget&) = delete;
  NativeWidget& operator=(const NativeWidget&) = delete;

  // Puts a widget over `view`, which is attached to a window (its window locked by the
  // caller). False when the window has no place on screen.
  bool create(const BView* view, const Factory& make);
  void destroy();
  bool exists() const { return fWidget != nullptr; }

  // Moves the widget to where `view` is now in its window.
  void follow(const BView* view);
  // Runs `task` on the widget in the FLTK thread and waits for it.
  void run(const std::function<void(Fl_Widget*)>& task);

private:
  Fl_Widget* fWidget = nullptr; // owned; touched only in the FLTK thread
};

#endif
