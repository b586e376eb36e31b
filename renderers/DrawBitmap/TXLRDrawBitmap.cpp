#include "TXLRDrawBitmap.h"

#include "PictureCache.h"

TROVIX_EFFECT(TXLRDrawBitmap)

// Whether the configuration is one of ours is told by its class, never by its fields:
// a document may hold any "ADDONNAME", of any type, or none.
extern "C" status_t getPictureLoadStatus(const TrovixAddOnConfiguration* configuration)
{
  const auto* own = dynamic_cast<const TXLRDrawBitmapConfiguration*>(configuration);
  return own != nullptr ? own->pictureLoadStatus() : B_BAD_VALUE;
}

extern "C" void setPictureBudget(int64 bytes) { PictureCache::instance().setBudget(bytes); }

extern "C" void decodePictureAhead(const char* path) { PictureCache::instance().decodeAhead(path); }

extern "C" void forgetPicturesAhead() { PictureCache::instance().forgetAhead(); }
