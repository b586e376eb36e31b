/*
 * Connects a looper that owns the view tree and its picture with a PictureWindow handled in the
 * FLTK thread. Requests to redraw only set flags; dispatchDone later draws the tree into fPicture
 * and publishes a copy that the FLTK thread shows. Methods that change the screen window hand
 * their work over with runSync, while publish uses post. User moves and resizes arrive as messages
 * and update fFrame. When the FLTK thread cannot start, the views still work but there is no
 * screen window.
 */
#include "Window.h"

#include "AppDefs.h"
#include "FltkThread.h"
#include "PictureWindow.h"
#include "View.h"
#include "WindowDecoration.h"

#include <FL/Fl.H>

#include <atomic>
#include <cmath>

namespace {

constexpr uint32 kUpdate = four_char_code("_UPD");

// Counts windows that have a screen window; atomic because windows may be created and destroyed in
// different threads.
std::atomic<int32> gWindowCount{0};

int pixels(float coordinate) { return static_cast<int>(std::lround(coordinate)); }

} // namespace

BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32 workspace)
  : BLooper(title),
    fTitle(title != nullptr ? title : ""),
    fFrame(frame),
    fType(type),
    fFlags(flags),
    fWorkspaces(workspace),
    fShown(std::make_shared<SharedPicture>())
{
  fTopView = new BView(Bounds(), "top view", B_FOLLOW_ALL, 0);
  // Transparent and without B_WILL_DRAW, the top view paints nothing itself and only carries the
  // window's children.
  fTopView->SetViewColor(B_TRANSPARENT_COLOR);
  fTopView->setWindow(this);
  // The frame's edges are inclusive: 0 to 639 has an integer width of 639 and needs 640 pixels.
  fPicture.resize(fFrame.IntegerWidth() + 1, fFrame.IntegerHeight() + 1);
  setTickInterval(fPulseRate);

  FltkThread& fltk = FltkThread::instance();
  fStatus = fltk.start();
  if (fStatus != B_OK)
    return;
  gWindowCount++;
  fltk.runSync([this] {
    fScreenWindow = new PictureWindow(pixels(fFrame.left), pixels(fFrame.top),
                                      fPicture.width, fPicture.height, fShown, this);
    fScreenWindow->copy_label(fTitle.c_str());
    if (fType == B_MODAL_WINDOW)
      fScreenWindow->set_modal();
  });
  applyFlags();
}

BWindow::~BWindow()
{
  // The looper thread has to end before the views it draws and pulses are deleted. The views go
  // while this object is still whole, since detaching them uses fPicture and RemoveHandler.
  stopThread();
  delete fTopView;
  fTopView = nullptr;
  if (fScreenWindow != nullptr) {
    PictureWindow* screenWindow = fScreenWindow;
    // FLTK objects are deleted in the thread that handles them.
    FltkThread::instance().runSync([screenWindow] { delete screenWindow; });
    gWindowCount--;
  }
}

const char* BWindow::DisplayError() { return FltkThread::instance().error().c_str(); }

int32 BWindow::CountWindows() { return gWindowCount; }

void BWindow::Show()
{
  if (fStatus != B_OK || !Lock())
    return;
  fHidden = false;
  // Starts the looper on the first Show. This comes before needsUpdate, which posts only to a
  // running looper.
  if (!IsRunning())
    Run();
  needsUpdate();
  PictureWindow* screenWindow = fScreenWindow;
  const bool closable = (fFlags & B_NOT_CLOSABLE) == 0;
  FltkThread::instance().runSync([screenWindow, closable] {
    screenWindow->show();
    // FLTK creates the native window in show(), so the close box is set afterwards.
    setCloseBox(screenWindow, closable);
    Fl::flush();
  });
  Unlock();
}

void BWindow::Hide()
{
  if (fStatus != B_OK || !Lock())
    return;
  fHidden = true;
  PictureWindow* screenWindow = fScreenWindow;
  FltkThread::instance().runSync([screenWindow] {
    screenWindow->hide();
    Fl::flush();
  });
  Unlock();
}

void BWindow::Quit()
{
  if (fStatus == B_OK && !fHidden)
    Hide();
  BLooper::Quit();
}

void BWindow::SetTitle(const char* title)
{
  if (!Lock())
    return;
  fTitle = title != nullptr ? title : "";
  SetName(fTitle.c_str());
  if (fScreenWindow != nullptr) {
    PictureWindow* screenWindow = fScreenWindow;
    // The lambda refers to this local copy and relies on runSync returning only once it has run.
    // copy_label then keeps its own copy.
    const std::string text = fTitle;
    FltkThread::instance().runSync([screenWindow, &text] {
      screenWindow->copy_label(text.c_str());
      Fl::flush();
    });
  }
  Unlock();
}

void BWindow::MoveTo(BPoint where)
{
  if (!Lock())
    return;
  // fFrame is updated here directly, as place() sends no message back. FrameMoved is therefore not
  // called for a move made by the program.
  fFrame.OffsetTo(where);
  if (fScreenWindow != nullptr) {
    PictureWindow* screenWindow = fScreenWindow;
    const BRect frame = fFrame;
    FltkThread::instance().runSync([screenWindow, frame] {
      screenWindow->place(pixels(frame.left), pixels(frame.top), screenWindow->w(),
                          screenWindow->h());
      Fl::flush();
    });
  }
  Unlock();
}

void BWindow::ResizeTo(float width, float height)
{
  if (!Lock())
    return;
  const float dw = width - fFrame.Width();
  const float dh = height - fFrame.Height();
  fFrame.right = fFrame.left + width;
  fFrame.bottom = fFrame.top + height;
  // The picture gets its new size before the views do, because their FrameResized hooks may
  // already draw into it.
  fPicture.resize(fFrame.IntegerWidth() + 1, fFrame.IntegerHeight() + 1);
  fTopView->parentResized(dw, dh);
  if (fScreenWindow != nullptr) {
    PictureWindow* screenWindow = fScreenWindow;
    const int w = fPicture.width;
    const int h = fPicture.height;
    FltkThread::instance().runSync([screenWindow, w, h] {
      screenWindow->place(screenWindow->x(), screenWindow->y(), w, h);
      Fl::flush();
    });
  }
  applyFlags(); // a fixed size follows the new size
  needsUpdate();
  Unlock();
}

void BWindow::SetFlags(uint32 flags)
{
  if (!Lock())
    return;
  fFlags = flags;
  applyFlags();
  Unlock();
}

void BWindow::applyFlags()
{
  if (fScreenWindow == nullptr)
    return;
  PictureWindow* screenWindow = fScreenWindow;
  const uint32 flags = fFlags;
  const int w = fPicture.width;
  const int h = fPicture.height;
  FltkThread::instance().runSync([screenWindow, flags, w, h] {
    screenWindow->setClosable((flags & B_NOT_CLOSABLE) == 0);
    const bool fixedWidth = (flags & B_NOT_H_RESIZABLE) != 0;
    const bool fixedHeight = (flags & B_NOT_V_RESIZABLE) != 0;
    // Equal limits fix a size and a maximum of 0 means no limit in FLTK. A picture 640 wide with
    // B_NOT_H_RESIZABLE gets 640 for both; otherwise the range is 1 to unlimited.
    screenWindow->size_range(fixedWidth ? w : 1, fixedHeight ? h : 1, fixedWidth ? w : 0,
                             fixedHeight ? h : 0);
    setCloseBox(screenWindow, (flags & B_NOT_CLOSABLE) == 0); // size_range rewrites the hints
  });
}

void BWindow::AddChild(BView* child, BView* before)
{
  if (!Lock())
    return;
  // Views are added below the top view, so Parent() of a window's direct child is the top view,
  // not null.
  fTopView->AddChild(child, before);
  Unlock();
}

bool BWindow::RemoveChild(BView* child)
{
  if (!Lock())
    return false;
  const bool removed = fTopView->RemoveChild(child);
  Unlock();
  return removed;
}

int32 BWindow::CountChildren() const { return fTopView->CountChildren(); }
BView* BWindow::ChildAt(int32 index) const { return fTopView->ChildAt(index); }

BView* BWindow::FindView(const char* name) const
{
  // Starts below the top view, so its own name is never matched.
  for (BView* child : fTopView->fChildren) {
    if (BView* found = child->FindView(name))
      return found;
  }
  return nullptr;
}

void BWindow::SetPulseRate(bigtime_t rate)
{
  fPulseRate = rate < 0 ? 0 : rate;
  setTickInterval(fPulseRate);
}

void BWindow::FrameMoved(BPoint) {}
void BWindow::FrameResized(float, float) {}

void BWindow::MessageReceived(BMessage* message)
{
  switch (message->what) {
    case kUpdate:
      // Cleared so that the next request from another thread can post again.
      fUpdatePosted = false;
      break; // dispatchDone() draws
    case B_WINDOW_MOVED:
      fFrame.OffsetTo(message->FindFloat("x"), message->FindFloat("y"));
      FrameMoved(fFrame.LeftTop());
      break;
    case B_WINDOW_RESIZED: {
      const float width = message->FindFloat("width");
      const float height = message->FindFloat("height");
      const float dw = width - fFrame.Width();
      const float dh = height - fFrame.Height();
      fFrame.right = fFrame.left + width;
      fFrame.bottom = fFrame.top + height;
      fPicture.resize(fFrame.IntegerWidth() + 1, fFrame.IntegerHeight() + 1);
      fTopView->parentResized(dw, dh);
      // Setting the flag is enough, since dispatchDone follows this message.
      fUpdateWanted = true;
      FrameResized(width, height);
      break;
    }
    default:
      BLooper::MessageReceived(message);
  }
}

void BWindow::tick() { fTopView->pulseTree(); }

void BWindow::dispatchDone()
{
  if (fUpdateWanted) {
    // Each flag is cleared before its work, so an Invalidate made inside Draw stays set for the
    // next round. Several requests during one message lead to a single redraw.
    fUpdateWanted = false;
    fTopView->drawTree(fPicture);
    // Set even if no view painted, so a redraw is published in any case.
    fPictureChanged = true;
  }
  if (fPictureChanged) {
    fPictureChanged = false;
    publish();
  }
}

void BWindow::needsUpdate()
{
  fUpdateWanted = true;
  // Another thread has to wake the looper, which may be idle. In the looper's own thread the flag
  // will do, and before Run it waits for a later update. fUpdatePosted keeps at most one kUpdate
  // queued, however many calls are made.
  if (!fUpdatePosted && IsRunning() && !IsLooperThread()) {
    fUpdatePosted = true;
    PostMessage(kUpdate);
  }
}

// Like needsUpdate but without asking for a redraw: pixels painted directly are published as they
// are, not erased by drawTree.
void BWindow::pictureChanged()
{
  fPictureChanged = true;
  if (!fUpdatePosted && IsRunning() && !IsLooperThread()) {
    fUpdatePosted = true;
    PostMessage(kUpdate);
  }
}

void BWindow::publish()
{
  if (fScreenWindow == nullptr)
    return;
  {
    std::lock_guard<std::mutex> guard(fShown->mutex);
    // Copies the whole picture under the lock, so the FLTK thread can show it while this thread
    // goes on painting in fPicture. The lock is released before the redraw is posted.
    fShown->shown = fPicture;
  }
  PictureWindow* screenWindow = fScreenWindow;
  FltkThread::instance().post([screenWindow] {
    screenWindow->redraw();
    Fl::flush();
  });
}
