/*
 * Keeps a private copy of the latest picture; setBitmap() marks it dirty and the next Pulse()
 * draws it, so pictures replaced between two pulses are never drawn by it.
 */
#include "BitmapView.h"

BitmapView::BitmapView(BRect frame, BBitmap* bitmap)
  : BView(frame, nullptr, 0, B_WILL_DRAW | B_PULSE_NEEDED)
{
  setBitmap(bitmap);
}

BitmapView::~BitmapView() = default;

void BitmapView::setBitmap(BBitmap* bitmap)
{
  picture.reset(bitmap != nullptr ? new BBitmap(bitmap, false, false) : nullptr);
  dirty = true;
}

void BitmapView::Pulse()
{
  if (!dirty)
    return;
  Draw(BRect(0, 0, 0, 0));
  dirty = false;
}

void BitmapView::Draw(BRect)
{
  if (picture != nullptr)
    DrawBitmap(picture.get());
}
