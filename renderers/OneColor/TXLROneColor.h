/*
 * Declares a layer renderer with a single-point and a run entry point; neither uses coordinates or
 * time, since the result depends on the configuration alone.
 */
#ifndef TROVIX_TXLR_ONE_COLOR_H
#define TROVIX_TXLR_ONE_COLOR_H

#include "TrovixLayerRendererAddOn.h"

// Fills the whole layer with one colour.
class TXLROneColor : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override;
  const char* getCategory() const override;
  const char* getDescription() const override;
  TrovixAddOnConfiguration* newConfigurationInstance() override;
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time,
              Color& out, const DemoScriptEvent& event) override;
  // Fills out[0] to out[run.count - 1] and answers true.
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                 Color* out, const DemoScriptEvent& event) override;
};

#endif
