#ifndef TROVIX_TRANSPARICY_RENDERER_H
#define TROVIX_TRANSPARICY_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Transparicy": Mixes layer "LAYER1" and layer "LAYER2" by the formula "GRADIANT" (0 gives LAYER1, 1 LAYER2).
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
