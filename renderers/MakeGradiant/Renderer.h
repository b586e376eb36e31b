#ifndef TROVIX_MAKE_GRADIANT_RENDERER_H
#define TROVIX_MAKE_GRADIANT_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Make gradiant": the brightness of the picture beneath,
// mapped onto the gradient from "BLACK" to "WHITE".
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
