/*
 * Shows each frame in a window that is opened by the first outputThis() rather than by an open()
 * of its own. Every frame becomes a temporary bitmap, which the preview copies, and the title
 * counts the frames shown. close() and the destructor both let go of the window without closing
 * it.
 */
#include "TXOPWindow.h"

#include "Bitmap.h"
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
  // Index 0, the fallback without a configuration, is 160x100 here.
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

bool TXOPWindow::outputThis(VisualLayer* frame)
{
  if (!window.isOpen()) {
    // A window that cannot be opened is no failure: the frame is dropped, and the next one tries
    // again.
    if (!window.open(getWidth(), getHeight(), "Output window", B_NOT_RESIZABLE | B_NOT_CLOSABLE, true))
      return true;
    frameCount = 0;
  }
  BBitmap* picture = frame != nullptr ? frame->instantiateBitmap() : nullptr;
  char title[80];
  // The title goes out together with the picture, so it names the count this frame will bring: the
  // first reads "Window: 1". The count itself rises only if the window was still there.
  std::snprintf(title, sizeof(title), "Window: %d", static_cast<int>(frameCount + 1));
  if (window.show(picture, title))
    frameCount++;
  delete picture;
  return true;
}

// The window stays with its last frame; being resizable no longer, but closable, it is
// the user's to close.
void TXOPWindow::releaseWindow() { window.leaveToUser(B_NOT_RESIZABLE); }

bool TXOPWindow::close()
{
  releaseWindow();
  return true;
}

// After a close() this does nothing more, as the preview has already forgotten its window.
TXOPWindow::~TXOPWindow() { releaseWindow(); }

extern "C" TrovixAddOn* getInstance() { return new TXOPWindow(); }
