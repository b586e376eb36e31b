#ifndef TROVIX_DEMO_LAYER_H
#define TROVIX_DEMO_LAYER_H

#include "Document.h"

class Color;
class DemoProject;
class DemoScriptEvent;

// One layer of a document: a time-ordered list of events that do not overlap.
class DemoLayer : public Document {
public:
  DemoLayer();
  explicit DemoLayer(DemoProject* document);
  ~DemoLayer() override; // destroys every event of the layer

  DemoLayer(const DemoLayer&) = delete;
  DemoLayer& operator=(const DemoLayer&) = delete;

  int getNumber() const { return number; }
  void setNumber(int n) { number = n; }
  DemoProject* getDocument() const { return document; }
  DemoScriptEvent* getFirstEvent() const { return firstEvent; }
  void setFirstEvent(DemoScriptEvent* event) { firstEvent = event; }
  DemoScriptEvent* getLastEvent() const;
  int getNumberOfEvents() const;
  // Position of the event in this layer's list; 0 when it is not in the list.
  int getIndexOf(const DemoScriptEvent* event) const;
  int getFirstEventNumber() const;
  double duration() const;

  // The first event that covers t (start <= t < end), or null.
  DemoScriptEvent* eventAt(double t) const;
  bool hasEventAt(double t) const { return eventAt(t) != nullptr; }
  // A new event at t: at the list's ends, or in a gap between two events, where it
  // lasts 0.5 s or up to the next event when that is closer. False when an event
  // covers t or the event could not be placed.
  bool addEventAt(double t);
  // Unlinks and destroys the event that covers t.
  bool removeEventAt(double t);
  // Moves the event that covers `from` to start at `to`, when it fits there without
  // overlapping another event; otherwise false and nothing changes.
  bool moveEvent(double from, double to);
  // Answers false and changes nothing; nothing in Trovix calls it (kept for hosts made
  // elsewhere).
  bool reorderEvent(double from, double to);

  void getPixel(double x, double y, double t, Color& out) const;
  void initializeForRendering(double from, double to);
  void deinitializeRendering();

  // The event that covers t, with its start time (computed once on the way).
  DemoScriptEvent* eventAt(double t, double* start) const;

private:
  int number = -1;
  DemoProject* document = nullptr;
  DemoScriptEvent* firstEvent = nullptr;
};

#endif
