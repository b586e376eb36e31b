#include "TXLRDrawBitmapConfiguration.h"

#include "Bitmap.h"
#include "loadBitmap.h"

#include <memory>

TXLRDrawBitmapConfiguration::TXLRDrawBitmapConfiguration(const char* addOnName)
    : TrovixAddOnConfiguration(addOnName)
{
  AddString("FILENAME", "/boot/test.jpg");
}

TXLRDrawBitmapConfiguration::~TXLRDrawBitmapConfiguration() { picture.clear(); }

void TXLRDrawBitmapConfiguration::startRendering()
{
  std::unique_ptr<BBitmap> loaded(loadBitmap(FindString("FILENAME"), &loadStatus));
  if (!loaded)
    return; // a failed load keeps what the buffer holds
  BBitmap copy(loaded.get(), false, false);
  picture = copy;
  if (!picture.isValid())
    loadStatus = B_BAD_TYPE;
}

void TXLRDrawBitmapConfiguration::endRendering() { picture.clear(); }
