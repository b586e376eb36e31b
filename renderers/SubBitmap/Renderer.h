#ifndef TROVIX_SUB_BITMAP_RENDERER_H
#define TROVIX_SUB_BITMAP_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Sub bitmap": cell ("X", "Y") of a grid of "NUMBERX" by
// "NUMBERY" cells laid over the picture beneath, enlarged to fill the layer.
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
