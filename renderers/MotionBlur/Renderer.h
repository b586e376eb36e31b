#ifndef TROVIX_MOTION_BLUR_RENDERER_H
#define TROVIX_MOTION_BLUR_RENDERER_H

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
};

#endif
