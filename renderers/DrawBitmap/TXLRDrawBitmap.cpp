#include "TXLRDrawBitmap.h"

#include "PictureCache.h"
#include "RendererAddOn.h"
#include "TXLRDrawBitmapConfiguration.h"

TROVIX_RENDERER_ADDON(TXLRDrawBitmap, TXLRDrawBitmapConfiguration, "Draw bitmap", "Single")

void TXLRDrawBitmap::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                            double, Color& out, const DemoScriptEvent&)
{
  const BitmapBuffer& picture =
      static_cast<const TXLRDrawBitmapConfiguration&>(configuration).picture;
  if (picture.isValid())
    out = picture.get(x, y);
}

bool TXLRDrawBitmap::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double,
                               Color* out, const DemoScriptEvent&)
{
  const BitmapBuffer& picture =
      static_cast<const TXLRDrawBitmapConfiguration&>(configuration).picture;
  if (picture.isValid())
    picture.get(run.x, run.y, run.count, out);
  return true;
}

// Whether the configuration is one of ours is told by its class, never by its fields:
// a document may hold any "ADDONNAME", of any type, or none.
extern "C" status_t getPictureLoadStatus(const TrovixAddOnConfiguration* configuration)
{
  const auto* own = dynamic_cast<const TXLRDrawBitmapConfiguration*>(configuration);
  return own != nullptr ? own->pictureLoadStatus() : B_BAD_VALUE;
}

extern "C" void setPictureBudget(int64 bytes) { PictureCache::instance().setBudget(bytes); }
