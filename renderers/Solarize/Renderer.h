/*
 * Declares the layer effect that solarizes one point through render and a whole run through
 * renderRun. Both are handed the configuration and the time with each call, and the class declares
 * no fields of its own.
 */
#ifndef TROVIX_SOLARIZE_RENDERER_H
#define TROVIX_SOLARIZE_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Solarize": every channel of the picture beneath reduced to
// "LEVELS" steps.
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
