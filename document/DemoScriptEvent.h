#ifndef TROVIX_DEMO_SCRIPT_EVENT_H
#define TROVIX_DEMO_SCRIPT_EVENT_H

#include "Document.h"
#include "EventFormulaContext.h"
#include "TrovixLayerRendererAddOn.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Color;
class DemoLayer;
class DemoProject;
class TrovixAddOnConfiguration;
class TrovixLayerRendererAddOn;

// One effect on a layer's timeline: a renderer with its configuration over a span of
// time. The events of a layer form a doubly linked list in time order; each stores
// its start relative to the start of the event before it, and keeps its start time
// (that sum along the list), renewed by every change that moves it.
class DemoScriptEvent : public Document {
public:
  DemoScriptEvent();
  explicit DemoScriptEvent(DemoLayer* layer);
  ~DemoScriptEvent() override; // destroys the configuration and the rest of the chain

  DemoScriptEvent(const DemoScriptEvent&) = delete;
  DemoScriptEvent& operator=(const DemoScriptEvent&) = delete;

  // Timeline queries.
  double getDistance() const { return distance; }
  double getDuration() const { return duration; }
  double startTime() const;
  double endTime() const { return startTime() + duration; }
  // Nothing in Trovix calls intersects, isFirst, isLast, the time texts,
  // hasPlaceBetweenPrevious/Next and setStartTime; they are kept for hosts made elsewhere.
  bool intersects(double t) const;
  bool isFirst() const { return previous == nullptr; }
  bool isLast() const { return next == nullptr; }
  // (Each step counts for DemoLayer::listSteps.)
  DemoScriptEvent* getPreviousEvent() const;
  DemoScriptEvent* getNextEvent() const;
  DemoLayer* getLayer() const { return layer; }
  DemoProject* getDocument() const;
  int layerNumber() const;
  int getOffsetInLayer() const;
  int getNumber() const;
  // "%5.2f" of the start time or the duration into buffer (at most size bytes,
  // always terminated). Returns buffer.
  char* getStartTimeString(char* buffer, size_t size) const;
  char* getDurationString(char* buffer, size_t size) const;
  // The same into a buffer of at least kTimeTextSize bytes: the longest text of a time
  // within the document's range (DemoProject::kMaxTime either way, "-1000000.00") and
  // its terminating zero. A time beyond that range is cut to fit.
  static constexpr size_t kTimeTextSize = 12;
  char* getStartTimeString(char* buffer) const { return getStartTimeString(buffer, kTimeTextSize); }
  char* getDurationString(char* buffer) const { return getDurationString(buffer, kTimeTextSize); }
  const char* getRendererName() const;
  bool isConfigured() const { return configuration != nullptr; }
  bool hasPlaceBetweenPrevious() const;
  bool hasPlaceBetweenNext() const;
  // The last event of this event's list that starts before t, or null.
  DemoScriptEvent* findEventBefore(double t) const;

  // Changes.
  void setDuration(double d);
  void setStartTime(double t);
  void addDistance(double d);
  void addToList(DemoScriptEvent** head, double t);
  void removeFromList();
  // Unlinks the event from the list at *head and destroys it.
  void removeFromList(DemoScriptEvent** head);
  void changeLayerRenderer(TrovixLayerRendererAddOn* renderer);

  TrovixLayerRendererAddOn* getRenderer() const { return renderer; }
  TrovixAddOnConfiguration* getConfiguration() const { return configuration; }

  // Used when a document is loaded: the event takes the renderer (which may be null
  // when its add-on is not available) and a configuration it owns from then on; the
  // name is kept so the event can be saved again without losing anything.
  void restore(TrovixLayerRendererAddOn* renderer, const char* rendererName,
               TrovixAddOnConfiguration* configuration);
  // Links the event after `previous` (or as the first event when null) with the given
  // distance and duration, as stored in a document file.
  void linkAfter(DemoScriptEvent* previous, DemoScriptEvent** head, double distance,
                 double duration);

  // Pixel queries and rendering lifecycle.
  void getPixel(double x, double y, double t, Color& out) const;
  void getColor(double x, double y, int layer, double t, Color& out) const;
  void getUnderlyingColor(double x, double y, int layer, double t, Color& out) const;
  void getUnderlyingColor(double x, double y, double t, Color& out) const;
  // For a renderer's run form (TrovixLayerRendererAddOn::renderRun): out[i] becomes what
  // getUnderlyingColor(run.x[i], run.y[i], layer, t, out[i]) gives the point i of the
  // run being rendered, for every point. Asked while one point is being answered, the
  // points are asked one after another.
  void getUnderlyingRun(const PointRun& run, int layer, double t, Color* out) const;
  void getUnderlyingRun(const PointRun& run, double t, Color* out) const;
  // As getUnderlyingRun, for a run form that gains from a run of one colour (a fade of
  // a layer of one colour computes one colour instead of a run of them): true when
  // every point of the run has the colour in out[0], which is then the only colour
  // written; false when out[i] are as getUnderlyingRun gives them.
  bool getUnderlyingRunOrColor(const PointRun& run, int layer, double t, Color* out) const;
  bool getUnderlyingRunOrColor(const PointRun& run, double t, Color* out) const;
  // The last thing a run form does when every point of its run (count points) has the
  // colour `color`: into out[0] alone when its caller asked with getUnderlyingRunOrColor,
  // else into every out[i].
  void answerRunWith(Color color, int count, Color* out) const;
  // getUnderlyingRun(run', t, out) for the run' of the points that source(x, y, u, v)
  // maps the run's points (x, y) to (u, v): what an effect that moves or scales
  // coordinates asks beneath.
  template <class Source>
  void getUnderlyingRunOf(const PointRun& run, double t, Color* out, Source source) const
  {
    double us[kMaxRunPoints], vs[kMaxRunPoints];
    for (int i = 0; i < run.count; i++)
      source(run.x[i], run.y[i], us[i], vs[i]);
    getUnderlyingRun(PointRun{us, vs, run.count}, t, out);
  }
  // values[i * perPoint + j] becomes the j-th random number that point i draws, for the
  // `points` points being answered (every point of the run in a run form, or the one
  // point in render), in the order in which the points asked one by one would draw
  // them: drand48's numbers (see RandomSequence.h).
  void drawRandom(int points, int perPoint, double* values) const;
  // For a run form that computes those numbers itself (drand48.h): the sequence moves on
  // past them as drawRandom moves it, and the answer is the 48-bit state of drand48's
  // generator before them (number k, from 1, is the state after k steps, / 2^48).
  uint64_t skipRandom(int points, int perPoint) const;
  void initializeForRendering(double from, double to);
  void deinitializeRendering();

  // Pixel requests nested deeper than this on one thread, or leading back to an event
  // already being asked for the same moment, answer the placeholder colour.
  static constexpr int kMaxRequestDepth = 1000;
  // At most this many requests answer one pixel of a frame (the outermost request and
  // all that it leads to); the rest answer the placeholder colour. Stacked effects that
  // each sample the layers beneath many times cannot make one pixel take forever.
  static constexpr int64_t kMaxRequestsPerPixel = 1 << 16;

private:
  friend class DemoLayer;
  friend class DemoProject;

  // The request for a point, or for the points of the run being answered, at document
  // time t, which is `local` in this event.
  void answerPoint(double x, double y, double t, double local, Color& out) const;
  void answerRun(const PointRun& run, double t, double local, Color* out) const;
  // The kept start times from this event on: this event and the `changed` - 1 after it
  // have a new distance or a new previous event; the later ones change when the start
  // before them did.
  void renewStartTimes(int changed);

  // Sets the configuration (taking it), with the words of the document on it.
  void takeConfiguration(TrovixAddOnConfiguration* newConfiguration);

  TrovixAddOnConfiguration* configuration = nullptr;
  EventFormulaContext formulaWords{*this}; // what its formulas read besides the local time
  TrovixLayerRendererAddOn* renderer = nullptr;
  std::string storedRendererName; // renderer name of a loaded event without its add-on
  double duration = 0.0;
  double distance = 0.0;
  double start = 0.0;            // the start time: distance plus the previous event's start
  mutable int indexPosition = 0; // where the layer's index last found this event
  DemoLayer* layer = nullptr;
  DemoScriptEvent* previous = nullptr;
  DemoScriptEvent* next = nullptr;
};

#endif
