#ifndef TROVIX_FILL_GRADIANT_CIRCLE_RENDERER_H
#define TROVIX_FILL_GRADIANT_CIRCLE_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Fill gradiant circle": opaque grey growing with the distance from a centre, black
// at the centre, white from the radius outward. Looks at nothing beneath.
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
