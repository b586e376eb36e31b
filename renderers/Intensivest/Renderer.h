/*
 * Declares a renderer that combines two layers, for a single point through render or for many
 * points in one call through renderRun.
 */
#ifndef TROVIX_INTENSIVEST_RENDERER_H
#define TROVIX_INTENSIVEST_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Intensivest": The larger of layer "LAYER1" and layer "LAYER2", channel by channel.
class Renderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override;
  const char* getCategory() const override;
  TrovixAddOnConfiguration* newConfigurationInstance() override;
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time,
              Color& out, const DemoScriptEvent& event) override;
  // Writes run.count colours to `out`, which needs room for that many, and returns true.
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                 Color* out, const DemoScriptEvent& event) override;
};

#endif
