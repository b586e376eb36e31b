#ifndef TROVIX_SCALE_AND_MOVE_RENDERER_H
#define TROVIX_SCALE_AND_MOVE_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Scale and move": the picture beneath, its coordinates
// scaled by "SCALEX", "SCALEY" and shifted by "MOVEX", "MOVEY".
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
