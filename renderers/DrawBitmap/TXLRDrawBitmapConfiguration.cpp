#include "TXLRDrawBitmapConfiguration.h"

#include "PictureCache.h"

TXLRDrawBitmapConfiguration::TXLRDrawBitmapConfiguration(const char* addOnName) : EffectConfiguration(addOnName) {}

TXLRDrawBitmapConfiguration::~TXLRDrawBitmapConfiguration() { picture.clear(); }

// Configurations that show the same file share its decoded picture (PictureCache).
void TXLRDrawBitmapConfiguration::startRendering()
{
  loadStatus = PictureCache::instance().load(valuesAt(0).path, picture);
}

void TXLRDrawBitmapConfiguration::endRendering() { picture.clear(); }
