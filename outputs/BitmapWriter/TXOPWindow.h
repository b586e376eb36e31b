#ifndef TROVIX_TXOP_WINDOW_H
#define TROVIX_TXOP_WINDOW_H

#include "FramePreview.h"
#include "MediaFormats.h"
#include "TrovixOutputAddOn.h"

#include <memory>

class BitmapMovie;

// Writes every frame to an AVI movie at "FILENAME" and shows it in a preview window
// (when there is a display). open, outputThis and close answer false when the movie
// file could not be created, a frame was not written, or the file not finished.
class TXOPWindow : public TrovixOutputAddOn {
public:
  TXOPWindow();

  const char* getName() const override;
  const char* getVersion() const override;
  const char* getDescription() const override;
  const char* getDeveloper() const override;
  const char* getCopyright() const override;
  TrovixAddOnConfiguration* newConfigurationInstance() override;
  bool open() override;
  bool outputThis(VisualLayer* frame) override;
  bool close() override;
  double getFramesPerSecond() const override;
  int getWidth() const override;
  int getHeight() const override;
  virtual ~TXOPWindow();

private:
  std::unique_ptr<BitmapMovie> movie;
  FramePreview window; // the preview window and its view; the user may close it
  media_file_format fileFormat;
  media_format videoFormat;
  media_codec_info codec;
};

#endif
