#ifndef TROVIX_SQUAREROOT_PLASMA_RENDERER_H
#define TROVIX_SQUAREROOT_PLASMA_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Squareroot plasma": shows the picture beneath at the point made of the distances
// to two moving centres, sliding diagonally by a fifth of the local time.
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
