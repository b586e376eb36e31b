#ifndef TROVIX_TXOP_WINDOW_H
#define TROVIX_TXOP_WINDOW_H

#include "MediaFormats.h"
#include "Messenger.h"
#include "TrovixOutputAddOn.h"

#include <memory>

class BWindow;
class BitmapMovie;
class BitmapView;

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
  void openPreview(int w, int h);

  std::unique_ptr<BitmapMovie> movie;
  BitmapView* view = nullptr; // owned by the preview window
  BWindow* window = nullptr;
  BMessenger preview; // tells whether the user has closed the window
  media_file_format fileFormat;
  media_format videoFormat;
  media_codec_info codec;
};

#endif
