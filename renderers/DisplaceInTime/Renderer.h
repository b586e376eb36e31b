#ifndef TROVIX_DISPLACE_IN_TIME_RENDERER_H
#define TROVIX_DISPLACE_IN_TIME_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Displace in time": shows the whole picture of the document, from layer 15 down,
// at the local time that "DISPLACE" gives. Keeps the framework's category.
class Renderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override;
  TrovixAddOnConfiguration* newConfigurationInstance() override;
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time,
              Color& out, const DemoScriptEvent& event) override;
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                 Color* out, const DemoScriptEvent& event) override;
};

#endif
