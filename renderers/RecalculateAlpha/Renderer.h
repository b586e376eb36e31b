#ifndef TROVIX_RECALCULATE_ALPHA_RENDERER_H
#define TROVIX_RECALCULATE_ALPHA_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Recalculate alpha": Layer "COLORLAYER" scaled, all four channels, by the brightness of layer "ALPHALAYER".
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
