/*
 * Runs a preview window from another thread: open() builds it, show() feeds it, and leaveToUser()
 * or quit() ends the connection. Each later access locks through the messenger first, because the
 * window may have gone meanwhile.
 */
#include "FramePreview.h"

#include "BitmapView.h"
#include "Screen.h"
#include "Window.h"

bool FramePreview::open(int width, int height, const char* title, uint32 flags, bool centred)
{
  // BRect edges are inclusive, so a width of 640 ends at 639.
  const BRect frame(0, 0, width - 1, height - 1);
  window = new BWindow(frame, title, B_TITLED_WINDOW, flags, B_CURRENT_WORKSPACE);
  if (window->InitCheck() != B_OK) {
    window->Quit();
    window = nullptr;
    return false;
  }
  view = new BitmapView(frame, nullptr);
  window->AddChild(view);
  if (centred) {
    const BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
    window->MoveTo((screen.right - width) * 0.5f, (screen.bottom - height) * 0.5f);
  }
  messenger = BMessenger(window);
  window->Show();
  return true;
}

bool FramePreview::show(BBitmap* picture, const char* title)
{
  if (window == nullptr)
    return false;
  // A failed lock means the window is gone, so both pointers are dropped without being followed.
  if (!messenger.LockTarget()) {
    window = nullptr;
    view = nullptr;
    return false;
  }
  view->setBitmap(picture);
  if (title != nullptr)
    window->SetTitle(title);
  messenger.UnlockTarget();
  return true;
}

void FramePreview::leaveToUser(uint32 flags)
{
  if (window != nullptr && messenger.LockTarget()) {
    window->SetFlags(flags);
    messenger.UnlockTarget();
  }
  window = nullptr;
  view = nullptr;
  messenger = BMessenger();
}

void FramePreview::quit()
{
  // Quit() destroys the window and its lock hold with it, hence no UnlockTarget() afterwards.
  if (window != nullptr && messenger.LockTarget())
    window->Quit();
  window = nullptr;
  view = nullptr;
  messenger = BMessenger();
}
