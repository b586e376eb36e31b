#include "TXLRDrawBitmap.h"

#include "TXLRDrawBitmapConfiguration.h"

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

// Whether the configuration is one of ours is told by its class, never by its fields:
// a document may hold any "ADDONNAME", of any type, or none.
extern "C" status_t getPictureLoadStatus(const TrovixAddOnConfiguration* configuration)
{
  const auto* own = dynamic_cast<const TXLRDrawBitmapConfiguration*>(configuration);
  return own != nullptr ? own->pictureLoadStatus() : B_BAD_VALUE;
}
