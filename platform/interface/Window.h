#ifndef TROVIX_PLATFORM_WINDOW_H
#define TROVIX_PLATFORM_WINDOW_H

#include "InterfaceDefs.h"
#include "Looper.h"
#include "Rect.h"
#include "WindowPicture.h"

#include <memory>
#include <string>

class BView;
class PictureWindow;

// A window on the screen, and a looper: its own thread runs its MessageReceived, its
// views' handlers, Draw and Pulse. The frame is the content area in screen coordinates;
// (0, 0, w - 1, h - 1) is a window of w x h pixels at the top left. A new window is
// hidden; the first Show() starts its thread. Methods lock the window themselves, so
// they may be called from any thread; Lock() keeps several calls together.
//
// Without a display the window cannot be made: InitCheck() is B_ERROR, DisplayError()
// tells why, and the window does nothing; destroy it with delete or Quit().
class BWindow : public BLooper {
public:
  BWindow(BRect frame, const char* title, window_type type, uint32 flags,
          uint32 workspace = B_CURRENT_WORKSPACE);
  ~BWindow() override;

  status_t InitCheck() const { return fStatus; }
  // Why windows cannot be opened (e.g. "no display: cannot open a window (DISPLAY is not
  // set)"); empty while they can.
  static const char* DisplayError();
  // Windows made and not yet destroyed; a program can wait for the user to close them.
  static int32 CountWindows();

  void Show();
  void Hide();
  bool IsHidden() const { return fHidden; }
  // Hides and destroys the window (see BLooper::Quit).
  void Quit() override;

  void SetTitle(const char* title);
  const char* Title() const { return fTitle.c_str(); }
  void MoveTo(BPoint where);
  void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
  void ResizeTo(float width, float height);
  BRect Frame() const { return fFrame; }
  BRect Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }
  window_type Type() const { return fType; }
  void SetFlags(uint32 flags);
  uint32 Flags() const { return fFlags; }
  uint32 Workspaces() const { return fWorkspaces; }

  // Top-level views; the window owns them.
  void AddChild(BView* child, BView* before = nullptr);
  bool RemoveChild(BView* child);
  int32 CountChildren() const;
  BView* ChildAt(int32 index) const;
  BView* FindView(const char* name) const;

  // Views with B_PULSE_NEEDED get Pulse() this often (microseconds; default 500000;
  // 0 stops the pulse).
  void SetPulseRate(bigtime_t rate);
  bigtime_t PulseRate() const { return fPulseRate; }

  virtual void FrameMoved(BPoint newPosition);
  virtual void FrameResized(float newWidth, float newHeight);
  void MessageReceived(BMessage* message) override;

protected:
  void tick() override;
  void dispatchDone() override;

private:
  friend class BView;
  friend class NativeWidget; // controls put their FLTK widgets into fScreenWindow

  void needsUpdate();    // a view asked to be drawn again
  void pictureChanged(); // a view drew into the picture
  void applyFlags();
  void publish();

  status_t fStatus = B_NO_INIT;
  std::string fTitle;
  BRect fFrame;
  window_type fType;
  uint32 fFlags;
  uint32 fWorkspaces;
  bool fHidden = true;
  bigtime_t fPulseRate = 500000;

  BView* fTopView = nullptr;
  WindowPicture fPicture; // drawn into by the window's thread
  bool fUpdateWanted = false;
  bool fUpdatePosted = false;
  bool fPictureChanged = false;
  std::shared_ptr<SharedPicture> fShown;
  PictureWindow* fScreenWindow = nullptr; // lives in the FLTK thread
};

#endif
