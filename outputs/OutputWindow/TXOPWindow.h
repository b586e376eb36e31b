#ifndef TROVIX_TXOP_WINDOW_H
#define TROVIX_TXOP_WINDOW_H

#include "FramePreview.h"
#include "SupportDefs.h"
#include "TrovixOutputAddOn.h"

// Shows every frame in a window centred on the screen, titled "Window: N" with the
// number of frames shown so far. close() leaves the window to the user.
class TXOPWindow : public TrovixOutputAddOn {
public:
  TXOPWindow() = default;

  const char* getName() const override;
  const char* getVersion() const override;
  const char* getDescription() const override;
  const char* getDeveloper() const override;
  const char* getCopyright() const override;
  TrovixAddOnConfiguration* newConfigurationInstance() override;
  bool outputThis(VisualLayer* frame) override;
  bool close() override;
  double getFramesPerSecond() const override;
  int getWidth() const override;
  int getHeight() const override;
  virtual ~TXOPWindow();

private:
  void releaseWindow();

  FramePreview window; // the window and its view
  int32 frameCount = 0;
};

#endif
