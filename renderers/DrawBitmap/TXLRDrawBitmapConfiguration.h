#ifndef TROVIX_TXLR_DRAW_BITMAP_CONFIGURATION_H
#define TROVIX_TXLR_DRAW_BITMAP_CONFIGURATION_H

#include "BitmapBuffer.h"
#include "EffectConfiguration.h"

struct PictureFile {
  const char* path;
};

inline constexpr Parameter<PictureFile> kPictureParameters[] = {
    pictureFile("FILENAME", &PictureFile::path, "/boot/test.jpg")
        .means("the picture: PNG, JPEG, GIF, BMP, TIFF, TGA, PBM, PGM, PPM or PAM"),
};

// The picture file, loaded into `picture` when a rendering run starts and released when it
// ends.
class TXLRDrawBitmapConfiguration : public EffectConfiguration<kPictureParameters> {
public:
  explicit TXLRDrawBitmapConfiguration(const char* addOnName);
  ~TXLRDrawBitmapConfiguration() override;

  void startRendering() override;
  void endRendering() override;

  // How the last startRendering went: B_OK when it loaded a picture, B_NO_INIT before the
  // first one, otherwise why the file gave no picture (see loadBitmap; B_BAD_TYPE for a
  // colour space that cannot be shown).
  status_t pictureLoadStatus() const { return loadStatus; }
  bool pictureLoadFailed() const { return loadStatus != B_OK && loadStatus != B_NO_INIT; }

  BitmapBuffer picture;

private:
  status_t loadStatus = B_NO_INIT;
};

#endif
