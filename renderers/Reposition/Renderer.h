#ifndef TROVIX_REPOSITION_RENDERER_H
#define TROVIX_REPOSITION_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Reposition": the picture beneath, mapped onto the rectangle
// between the edges "LEFT", "RIGHT", "TOP" and "BOTTOM".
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
