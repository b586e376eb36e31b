#ifndef TROVIX_LAYER_RENDERER_ADDON_H
#define TROVIX_LAYER_RENDERER_ADDON_H

#include "TrovixAddOn.h"

class BDirectory;
class Color;
class DemoScriptEvent;
class TrovixAddOnConfiguration;

// Points asked at one time: point i is at (x[i], y[i]), 0 <= i < count. A row of a
// frame is a run along a line (y fixed, x = c / W); an effect that moves or scales
// coordinates asks for the run of the source points that its own points need.
struct PointRun {
  const double* x;
  const double* y;
  int count;
};

// The most points in one run. The document answers longer runs in pieces of this many,
// so a run form can keep what it needs per point in arrays of this size.
inline constexpr int kMaxRunPoints = 256;

// An effect: answers the colour of one point of its event's layer at a local time.
class TrovixLayerRendererAddOn : public TrovixAddOn {
public:
  int getType() override;
  virtual void render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event) = 0;
  // Do nothing, and nothing in Trovix calls them; kept for add-ons made elsewhere.
  virtual void generateRealtimeABSSource(BDirectory& directory) const;
  virtual void generateRealtimeSource(BDirectory& directory, const DemoScriptEvent& event) const;

  // The run form: the colours of the points of a run at one local time, out[i] exactly
  // what render gives for point i, from the same requests in the same order as the
  // points asked one by one would make them. Returns false when the renderer has no run
  // form (the default): the document then asks render for each point.
  //
  // run.count is at most kMaxRunPoints. A run form asks for colours of other layers only
  // with DemoScriptEvent::getUnderlyingRun, for runs of run.count points in which point i
  // is what its own point i needs (a request for single points there answers the
  // placeholder colour), and draws random numbers only with DemoScriptEvent::drawRandom
  // (or skipRandom, working them out itself).
  virtual bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration,
                         double time, Color* out, const DemoScriptEvent& event);

  // Renders with the event's own configuration; the time is passed on unchanged.
  // Defined in the document library, which knows the event.
  void render(double x, double y, const DemoScriptEvent& event, double time, Color& out);

protected:
  ~TrovixLayerRendererAddOn() = default;
};

#endif
