/*
 * Shows frames in a window that is opened by the first outputThis() call. Each frame is turned
 * into a bitmap, copied into the view under the window's lock and counted in the title. close()
 * and the destructor both let go of the window without destroying it, so it outlives this object.
 */
#include "TXOPWindow.h"

#include "BitmapView.h"
#include "Screen.h"
#include "TXOPWindowConfiguration.h"
#include "VisualLayer.h"
#include "Window.h"

#include <cstdio>

const char* TXOPWindow::getName() const { return "Window"; }
const char* TXOPWindow::getVersion() const { return "0.1"; }
const char* TXOPWindow::getDescription() const { return ""; }
const char* TXOPWindow::getDeveloper() const { return "VELNOR"; }
const char* TXOPWindow::getCopyright() const { return "(c) ...."; }

TrovixAddOnConfiguration* TXOPWindow::newConfigurationInstance()
{
  return new TXOPWindowConfiguration(getName());
}

// Read from the fields, so that any configuration message with "PREFER" works.
int TXOPWindow::getWidth() const
{
  // The second argument is the index of the value, not a default. A missing field gives 0 as well,
  // and so the first size, 160x100.
  const int32 prefer = currentConfiguration ? currentConfiguration->FindInt32("PREFER", 0) : 0;
  return TXOPWindowConfiguration::widthFor(prefer);
}

int TXOPWindow::getHeight() const
{
  const int32 prefer = currentConfiguration ? currentConfiguration->FindInt32("PREFER", 0) : 0;
  return TXOPWindowConfiguration::heightFor(prefer);
}

double TXOPWindow::getFramesPerSecond() const
{
  return currentConfiguration ? currentConfiguration->FindDouble("FRAMESPERSECOND", 0) : 1.0;
}

bool TXOPWindow::openWindow()
{
  const int w = getWidth();
  const int h = getHeight();
  // BRect edges are inclusive, hence the minus one: 160 pixels run from 0 to 159.
  const BRect frame(0, 0, w - 1, h - 1);
  window = new BWindow(frame, "Output window", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_CLOSABLE,
                       B_CURRENT_WORKSPACE);
  if (window->InitCheck() != B_OK) { // no display: the platform has said why
    window->Quit();
    window = nullptr;
    return false;
  }
  view = new BitmapView(frame, nullptr);
  window->AddChild(view);
  const BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
  window->MoveTo((screen.right - w) * 0.5f, (screen.bottom - h) * 0.5f);
  window->Show();
  frameCount = 0;
  return true;
}

bool TXOPWindow::outputThis(VisualLayer* frame)
{
  // A window that cannot be opened is not reported as a failure: the frame is skipped, and the
  // next one tries again.
  if (window == nullptr && !openWindow())
    return true;
  BBitmap* picture = frame != nullptr ? frame->instantiateBitmap() : nullptr;
  if (window->Lock()) {
    view->setBitmap(picture);
    frameCount++;
    char title[80];
    std::snprintf(title, sizeof(title), "Window: %d", static_cast<int>(frameCount));
    window->SetTitle(title);
    window->Unlock();
  }
  // The view has made its own copy, so this bitmap is freed whether or not the lock was obtained;
  // deleting null does nothing.
  delete picture;
  return true;
}

// The window stays with its last frame; being resizable no longer, but closable, it is
// the user's to close.
void TXOPWindow::releaseWindow()
{
  // Lets the destructor run after close(): the second call finds null and leaves the user's window
  // alone.
  if (window == nullptr)
    return;
  if (window->Lock()) {
    window->SetFlags(B_NOT_RESIZABLE);
    window->Unlock();
  }
  window = nullptr;
  view = nullptr;
}

bool TXOPWindow::close()
{
  releaseWindow();
  return true;
}

TXOPWindow::~TXOPWindow() { releaseWindow(); }

extern "C" TrovixAddOn* getInstance() { return new TXOPWindow(); }
