#ifndef TROVIX_PLATFORM_TEXT_CONTROL_H
#define TROVIX_PLATFORM_TEXT_CONTROL_H

#include "Control.h"

#include <string>

// A single-line text field, with an optional label at its left. When the user commits the
// text (the Enter key, or leaving the field after changing it) the control takes the text
// and sends its message to its target; a commit of an unchanged text with Enter sends it
// too. Text() is the text as last committed or set.
class BTextControl : public BControl {
public:
  // `label` may be null (no label: the field fills the frame); takes ownership of `message`.
  BTextControl(BRect frame, const char* name, const char* label, const char* text,
               BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
               uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

  const char* Text() const { return fText.c_str(); }
  void SetText(const char* text);

  void Draw(BRect updateRect) override;
  void MessageReceived(BMessage* message) override;

protected:
  Fl_Widget* makeWidget(int x, int y, int w, int h, const BMessenger& reportTo) override;

private:
  float fieldLeft() const; // where the field starts in the view: after the label
  std::string fText;
};

#endif
