#ifndef TROVIX_FORM_SCREEN_H
#define TROVIX_FORM_SCREEN_H

// What the X server shows of the form's windows (kept apart from the test: Xlib's macros
// clash with GoogleTest's names).
#include <cstddef>
#include <vector>

class FormScreen {
public:
  FormScreen();
  ~FormScreen();
  FormScreen(const FormScreen&) = delete;
  FormScreen& operator=(const FormScreen&) = delete;

  bool ok() const { return fDisplay != nullptr; }
  // The form's windows: top-level, mapped, 201 x 401 with their top at y 100, from the
  // bottom of the stack up (a nested form after its parent).
  std::vector<unsigned long> forms() const;
  // The left edge of a window on the screen; -1 when it cannot be asked.
  int left(unsigned long window) const;
  // The pixels of the window's rectangle (x, y, w, h) darker than mid-grey: text and borders.
  size_t darkPixels(unsigned long window, int x, int y, int w, int h) const;
  // Sends what a window manager sends when the window's close box is clicked.
  void requestClose(unsigned long window) const;
  // Whether the window offers closing to a window manager (_MOTIF_WM_HINTS); true when
  // the window says nothing about it.
  bool offersClose(unsigned long window) const;
  // The number of distinct colours in the window's picture.
  size_t colours(unsigned long window) const;

private:
  void* fDisplay;
};

#endif
