#ifndef TROVIX_ADD_NOICE_RENDERER_H
#define TROVIX_ADD_NOICE_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Add noice": the picture beneath with random noise of width
// "AGGRESSION" added to red, green and blue.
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
