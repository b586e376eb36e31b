#ifndef TROVIX_LAYER_RENDERER_ADDON_H
#define TROVIX_LAYER_RENDERER_ADDON_H

#include "TrovixAddOn.h"

class BDirectory;
class Color;
class DemoScriptEvent;

// An effect: answers the colour of one point of its event's layer at a local time.
class TrovixLayerRendererAddOn : public TrovixAddOn {
public:
  int getType() override;
  virtual void render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event) = 0;
  virtual void generateRealtimeABSSource(BDirectory& directory) const;
  virtual void generateRealtimeSource(BDirectory& directory, const DemoScriptEvent& event) const;

  // Renders with the event's own configuration; the time is passed on unchanged.
  // Defined in the document library, which knows the event.
  void render(double x, double y, const DemoScriptEvent& event, double time, Color& out);

protected:
  ~TrovixLayerRendererAddOn() = default;
};

#endif
