#ifndef TROVIX_CALCULATE_SHADOW_RENDERER_H
#define TROVIX_CALCULATE_SHADOW_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Calculate shadow": black, half transparent where the picture beneath at the offset
// point is opaque and fully transparent where it is transparent.
class Renderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override;
  const char* getCategory() const override;
  TrovixAddOnConfiguration* newConfigurationInstance() override;
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time,
              Color& out, const DemoScriptEvent& event) override;
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                 Color* out, const DemoScriptEvent& event) override;
};

#endif
