#ifndef TROVIX_FRAME_PREVIEW_H
#define TROVIX_FRAME_PREVIEW_H

#include "Messenger.h"
#include "SupportDefs.h"

class BBitmap;
class BWindow;
class BitmapView;

// A window on the screen that shows the frames handed to it: a BitmapView covering it
// keeps a copy of the last picture and draws it at its next pulse. The window output shows
// its frames in one, the Bitmap writer its preview. The window runs its own thread; the
// picture and the title change only with the window locked.
class FramePreview {
public:
  FramePreview() = default;
  FramePreview(const FramePreview&) = delete;
  FramePreview& operator=(const FramePreview&) = delete;

  // Opens a titled window of width × height points with the window flags `flags`, centred
  // on the main screen or at its top left, and shows it. False, and no window, where no
  // display can show one (the platform has said why).
  bool open(int width, int height, const char* title, uint32 flags, bool centred);
  bool isOpen() const { return window != nullptr; }

  // Hands the picture (null: none) to the view and, when `title` is given, retitles the
  // window. False when the window is gone: the user closed it; it is then forgotten.
  bool show(BBitmap* picture, const char* title = nullptr);

  // The window stays on the screen with the last picture, its flags set to `flags`: it is
  // the user's from now on.
  void leaveToUser(uint32 flags);
  // Closes the window if it is still there.
  void quit();

private:
  BWindow* window = nullptr;
  BitmapView* view = nullptr; // owned by the window
  BMessenger messenger;       // fails once the window is gone
};

#endif
