#ifndef TROVIX_PLATFORM_STRING_VIEW_H
#define TROVIX_PLATFORM_STRING_VIEW_H

#include "View.h"

#include <string>

// A line of text that cannot be edited, drawn in the high colour at the left of the view,
// its baseline near the middle of the view's height.
class BStringView : public BView {
public:
  BStringView(BRect frame, const char* name, const char* text,
              uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);

  const char* Text() const { return fHasText ? fText.c_str() : nullptr; }
  void SetText(const char* text);

  void Draw(BRect updateRect) override;

private:
  std::string fText;
  bool fHasText = false;
};

#endif
