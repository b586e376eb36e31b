#ifndef TROVIX_MOTION_BLUR_RENDERER_H
#define TROVIX_MOTION_BLUR_RENDERER_H

#include "SupportDefs.h"
#include "TrovixLayerRendererAddOn.h"

// "Motion blur": a weighted average of "TRACES" samples of
// the picture beneath along a line of length "DISTANCE" in the direction "DEGREE".
class Renderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override;
  const char* getCategory() const override;
  TrovixAddOnConfiguration* newConfigurationInstance() override;
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time,
              Color& out, const DemoScriptEvent& event) override;
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                 Color* out, const DemoScriptEvent& event) override;

  // More "TRACES" than this count as this many: each sample renders the layers beneath
  // again, and a hand-made document could otherwise ask for billions of them per point.
  static constexpr int32 kMaxTraces = 1000;
};

#endif
