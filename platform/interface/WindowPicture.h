#ifndef TROVIX_PLATFORM_WINDOW_PICTURE_H
#define TROVIX_PLATFORM_WINDOW_PICTURE_H

// Inside the interface kit only: what a window shows. The window's thread draws into
// one picture; when it is done it publishes a copy, which the FLTK thread puts on screen.
#include "GraphicsDefs.h"
#include "Rect.h"

#include <mutex>
#include <string>
#include <vector>

struct PictureText {
  int x;
  int y; // baseline
  rgb_color colour;
  std::string text;
  const void* owner; // the view that drew it; its next full redraw removes it
};

struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8> rgb; // red, green, blue per pixel, rows from the top
  std::vector<PictureText> texts;

  void resize(int newWidth, int newHeight);
  // Fills the part of `area` (window coordinates, edges inclusive) that lies in the picture.
  void fill(BRect area, rgb_color colour);
  void dropTextsOf(const void* owner);
};

struct SharedPicture {
  std::mutex mutex;
  WindowPicture shown;
};

#endif
