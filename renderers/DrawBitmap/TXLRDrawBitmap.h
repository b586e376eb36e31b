#ifndef TROVIX_TXLR_DRAW_BITMAP_H
#define TROVIX_TXLR_DRAW_BITMAP_H

#include "SupportDefs.h"
#include "TrovixLayerRendererAddOn.h"

// Shows a picture file stretched over the frame, repeated outside 0..1, sampled
// bilinearly. Without a picture it leaves the colour as it was.
class TXLRDrawBitmap : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override;
  const char* getCategory() const override;
  TrovixAddOnConfiguration* newConfigurationInstance() override;
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time,
              Color& out, const DemoScriptEvent& event) override;
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                 Color* out, const DemoScriptEvent& event) override;
};

// Exported beside getInstance, for the host: how the last startRendering of a "Draw
// bitmap" configuration loaded its picture (TXLRDrawBitmapConfiguration::pictureLoadStatus);
// B_BAD_VALUE for a null configuration or one that this add-on did not make.
extern "C" status_t getPictureLoadStatus(const TrovixAddOnConfiguration* configuration);

// Exported for the host: the bytes that the pictures of all configurations may take
// together from the next startRendering on (B_TRANSLATION_MAX_HELD_BYTES unless set).
// A configuration whose picture would go beyond it shows none; its status is
// B_TRANSLATION_OVER_BUDGET.
extern "C" void setPictureBudget(int64 bytes);

#endif
