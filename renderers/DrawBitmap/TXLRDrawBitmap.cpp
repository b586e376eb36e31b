#include "TXLRDrawBitmap.h"

#include "RendererAddOn.h"
#include "TXLRDrawBitmapConfiguration.h"

#include <cstring>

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
  if (picture.isValid()) {
    for (int i = 0; i < run.count; i++)
      out[i] = picture.get(run.x[i], run.y[i]);
  }
  return true;
}

extern "C" status_t getPictureLoadStatus(const TrovixAddOnConfiguration* configuration)
{
  if (configuration == nullptr || std::strcmp(configuration->getAddOnName(), "Draw bitmap") != 0)
    return B_BAD_VALUE;
  return static_cast<const TXLRDrawBitmapConfiguration*>(configuration)->pictureLoadStatus();
}
