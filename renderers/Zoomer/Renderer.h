#ifndef TROVIX_ZOOMER_RENDERER_H
#define TROVIX_ZOOMER_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Zoomer": the picture beneath, scaled about the frame's centre by
// a factor that moves from "START" to "END" over the event's span.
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
