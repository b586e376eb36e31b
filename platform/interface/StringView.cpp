/*
 * Draws one line of text and remembers whether it was set to null, so Text() can tell null from an
 * empty string.
 */
#include "StringView.h"

#include <cmath>

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
                         uint32 flags)
  : BView(frame, name, resizingMode, flags)
{
  SetText(text);
}

void BStringView::SetText(const char* text)
{
  fHasText = text != nullptr;
  fText = text != nullptr ? text : "";
  Invalidate();
}

void BStringView::Draw(BRect)
{
  // A height of 19 puts the baseline at 20 / 2 + 4 = 14.
  if (!fText.empty())
    DrawString(fText.c_str(), BPoint(0, std::floor((Bounds().Height() + 1) / 2 + 4)));
}
