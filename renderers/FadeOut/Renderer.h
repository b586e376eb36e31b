#ifndef TROVIX_FADE_OUT_RENDERER_H
#define TROVIX_FADE_OUT_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Fade out": Fades from the picture beneath to "FADECOLOR" over the event's span.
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
