#ifndef TROVIX_TXLR_DRAW_BITMAP_H
#define TROVIX_TXLR_DRAW_BITMAP_H

#include "EffectShapes.h"
#include "SupportDefs.h"
#include "TXLRDrawBitmapConfiguration.h"

// Shows a picture file stretched over the frame, repeated outside 0..1, sampled
// bilinearly. Without a picture it leaves the colour as it was.
class TXLRDrawBitmap : public Generator<TXLRDrawBitmap, TXLRDrawBitmapConfiguration> {
public:
  static constexpr EffectInfo info{
      "Draw bitmap", "Single", "Shows a picture file, tiled and smoothly sampled.",
      "Shows a picture file stretched over the whole frame, repeated beyond it in every direction, and sampled "
      "smoothly between its pixels. Transparent parts of the picture (alpha) are transparent in the layer. The file "
      "is read when a rendering run starts; a relative path is looked for beside the document first, then in the "
      "current directory. Without a readable picture the layer shows nothing of its own."};

  // The picture of the configuration's run; the time plays no part.
  static const BitmapBuffer& valuesOf(const TXLRDrawBitmapConfiguration& configuration, double)
  {
    return configuration.picture;
  }
  static void shade(const BitmapBuffer& picture, double x, double y, Color& out)
  {
    if (picture.isValid())
      out = picture.get(x, y);
  }
  // Neighbouring points of a run share the columns they mix.
  static void shadeRun(const BitmapBuffer& picture, const PointRun& run, Color* out)
  {
    if (picture.isValid())
      picture.get(run.x, run.y, run.count, out);
  }
};

// Exported beside getInstance, for the host: how the last startRendering of a "Draw
// bitmap" configuration loaded its picture (TXLRDrawBitmapConfiguration::pictureLoadStatus);
// B_BAD_VALUE for a null configuration or one that this add-on did not make.
extern "C" status_t getPictureLoadStatus(const TrovixAddOnConfiguration* configuration);

// Exported for the host: the bytes that the pictures of all configurations may take
// together from the next startRendering on (B_TRANSLATION_MAX_HELD_BYTES unless set).
// A configuration whose picture would go beyond it shows none; its status is
// B_TRANSLATION_OVER_BUDGET.
extern "C" void setPictureBudget(int64 bytes);

// Exported for the host, on threads of its own while it prepares a run: the picture file
// at `path` (as a configuration's "FILENAME" names it) decoded ahead, so that the
// pictures of a document decode at once and the configurations' startRendering take
// them (PictureCache::decodeAhead); and afterwards what none took dropped.
extern "C" void decodePictureAhead(const char* path);
extern "C" void forgetPicturesAhead();

#endif
