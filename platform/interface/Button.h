#ifndef TROVIX_PLATFORM_BUTTON_H
#define TROVIX_PLATFORM_BUTTON_H

#include "Control.h"

// A push button showing its label. Pressing it (a click, or the space key while it has
// the focus) sends its message to its target.
class BButton : public BControl {
public:
  // Takes ownership of `message`.
  BButton(BRect frame, const char* name, const char* label, BMessage* message,
          uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
          uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

  void SetLabel(const char* label) override;
  void MessageReceived(BMessage* message) override;

protected:
  Fl_Widget* makeWidget(int x, int y, int w, int h, const BMessenger& reportTo) override;
};

#endif
