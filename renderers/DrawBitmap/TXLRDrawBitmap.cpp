#include "TXLRDrawBitmap.h"

#include "TXLRDrawBitmapConfiguration.h"

#include <cstring>

const char* TXLRDrawBitmap::getName() const { return "Draw bitmap"; }
const char* TXLRDrawBitmap::getCategory() const { return "Single"; }

TrovixAddOnConfiguration* TXLRDrawBitmap::newConfigurationInstance()
{
  return new TXLRDrawBitmapConfiguration(getName());
}

void TXLRDrawBitmap::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                            double, Color& out, const DemoScriptEvent&)
{
  const BitmapBuffer& picture =
      static_cast<const TXLRDrawBitmapConfiguration&>(configuration).picture;
  if (picture.isValid())
    out = picture.get(x, y);
}

extern "C" TrovixAddOn* getInstance() { return new TXLRDrawBitmap(); }

extern "C" status_t getPictureLoadStatus(const TrovixAddOnConfiguration* configuration)
{
  if (configuration == nullptr || std::strcmp(configuration->getAddOnName(), "Draw bitmap") != 0)
    return B_BAD_VALUE;
  return static_cast<const TXLRDrawBitmapConfiguration*>(configuration)->pictureLoadStatus();
}
