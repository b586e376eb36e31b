/*
 * Declares an effect that reads two layers by number, for one point or for a run.
 */
#ifndef TROVIX_COMBINE_RENDERER_H
#define TROVIX_COMBINE_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Combine": Lays layer "FOREGROUND" over layer "BACKGROUND" by the foreground's transparency.
class Renderer : public TrovixLayerRendererAddOn {
public:
  // The name, the category and the configuration type are the arguments of TROVIX_RENDERER_ADDON
  // in Renderer.cpp; change them there.
  const char* getName() const override;
  const char* getCategory() const override;
  TrovixAddOnConfiguration* newConfigurationInstance() override;
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time,
              Color& out, const DemoScriptEvent& event) override;
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                 Color* out, const DemoScriptEvent& event) override;
};

#endif
