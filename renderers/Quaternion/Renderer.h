#ifndef TROVIX_QUATERNION_RENDERER_ADDON_H
#define TROVIX_QUATERNION_RENDERER_ADDON_H

#include "TrovixLayerRendererAddOn.h"

// A quaternion Julia slice as a grey depth image; transparent where a ray meets nothing.
// Every call works on a core of its own, so concurrent calls share nothing.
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
