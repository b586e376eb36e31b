#ifndef TROVIX_LAYER_RENDERER_ADDON_H
#define TROVIX_LAYER_RENDERER_ADDON_H

#include "TrovixAddOn.h"

class BDirectory;
class Color;
class DemoScriptEvent;
class TrovixAddOnConfiguration;

// Points of one row of a frame of `width` columns: point i (0 <= i < count) is at
// x = (first + i) / width, y, exactly as the host computes a pixel's x.
struct PointRow {
  double y;
  int width;
  int first;
  int count;
  double x(int i) const { return static_cast<double>(first + i) / width; }
};

// An effect: answers the colour of one point of its event's layer at a local time.
class TrovixLayerRendererAddOn : public TrovixAddOn {
public:
  int getType() override;
  virtual void render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event) = 0;
  // The colours of a row of points at one local time: out[i] must be exactly what render
  // gives for point i. Returns false when the renderer has no row form (the default);
  // the document then asks render for each point. A row form that asks for colours of
  // other layers asks only through DemoScriptEvent::getUnderlyingRow, the same requests
  // in the same order for every point of the row, and returns false (its output then
  // does not count) when one of them is refused.
  virtual bool renderRow(const PointRow& row, const TrovixAddOnConfiguration& configuration,
                         double time, Color* out, const DemoScriptEvent& event)
  {
    (void)row, (void)configuration, (void)time, (void)out, (void)event;
    return false;
  }
  // True when renderRow always answers and asks for no colour at all (no request
  // beneath or elsewhere): such a renderer may answer the row requests of others.
  virtual bool rowsAskNothing() const { return false; }

  // Do nothing, and nothing in Trovix calls them; kept for add-ons made elsewhere.
  virtual void generateRealtimeABSSource(BDirectory& directory) const;
  virtual void generateRealtimeSource(BDirectory& directory, const DemoScriptEvent& event) const;

  // Renders with the event's own configuration; the time is passed on unchanged.
  // Defined in the document library, which knows the event.
  void render(double x, double y, const DemoScriptEvent& event, double time, Color& out);

protected:
  ~TrovixLayerRendererAddOn() = default;
};

#endif
