/*
 * Declares an effect that only redirects: it has no colours of its own and answers with another
 * layer's.
 */
#ifndef TROVIX_DISPATCH_RENDERER_H
#define TROVIX_DISPATCH_RENDERER_H

#include "TrovixLayerRendererAddOn.h"

// "Dispatch": shows what the document shows from layer "LAYER" downward.
class Renderer : public TrovixLayerRendererAddOn {
public:
  // These three take their answers from the arguments of TROVIX_RENDERER_ADDON in Renderer.cpp.
  const char* getName() const override;
  const char* getCategory() const override;
  TrovixAddOnConfiguration* newConfigurationInstance() override;
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time,
              Color& out, const DemoScriptEvent& event) override;
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                 Color* out, const DemoScriptEvent& event) override;
};

#endif
