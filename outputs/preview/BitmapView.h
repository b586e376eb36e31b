#ifndef TROVIX_BITMAP_VIEW_H
#define TROVIX_BITMAP_VIEW_H

#include "Bitmap.h"
#include "View.h"

#include <memory>

// Shows its own copy of a picture, drawn at the next pulse after it was handed over.
class BitmapView : public BView {
public:
  BitmapView(BRect frame, BBitmap* bitmap);
  ~BitmapView() override;

  // Keeps a copy of the picture (none for null); the caller keeps its own.
  void setBitmap(BBitmap* bitmap);

  void Draw(BRect updateRect) override;
  void Pulse() override;

private:
  std::unique_ptr<BBitmap> picture;
  bool dirty = true;
};

#endif
