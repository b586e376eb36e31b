#include "TXLRDrawBitmapConfiguration.h"

#include "PictureCache.h"

TXLRDrawBitmapConfiguration::TXLRDrawBitmapConfiguration(const char* addOnName)
    : TrovixAddOnConfiguration(addOnName)
{
  AddString("FILENAME", "/boot/test.jpg");
}

TXLRDrawBitmapConfiguration::~TXLRDrawBitmapConfiguration() { picture.clear(); }

// Configurations that show the same file share its decoded picture (PictureCache).
void TXLRDrawBitmapConfiguration::startRendering()
{
  loadStatus = PictureCache::instance().load(FindString("FILENAME"), picture);
}

void TXLRDrawBitmapConfiguration::endRendering() { picture.clear(); }
