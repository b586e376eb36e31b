#ifndef TROVIX_FADE_COLOR_TO_COLOR_RENDERER_H
#define TROVIX_FADE_COLOR_TO_COLOR_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Fade color to color": Fades from colour "FROM" to colour "TO" over the event's span.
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
