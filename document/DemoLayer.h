#ifndef TROVIX_DEMO_LAYER_H
#define TROVIX_DEMO_LAYER_H

#include "Document.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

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
  void setFirstEvent(DemoScriptEvent* event);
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

  // The event that covers t and t as its local time (t minus its start), found in one
  // search; event null when none covers t.
  struct Found {
    DemoScriptEvent* event;
    double local;
  };
  Found find(double t) const;

  // Steps from one event of a list to another that the document library has taken
  // since the program started (walks along lists, getNextEvent, getPreviousEvent): what
  // a command costs in its events, for the tests that keep that cost linear.
  static uint64_t listSteps() { return steps.load(std::memory_order_relaxed); }

private:
  friend class DemoScriptEvent;

  // The layer's events in list order, with the positions kept in them, made anew after
  // any change. `ordered`: the starts and spans follow each other without overlap, so
  // that an event is found by bisection; otherwise it is looked for from the head.
  struct Index {
    std::vector<DemoScriptEvent*> events;
    bool ordered = true;
  };
  const Index& index() const;
  void eventsChanged() { indexed.store(false, std::memory_order_release); }
  bool holds(const DemoScriptEvent* event) const;
  static void countSteps(int64_t n)
  {
    if (n > 0)
      steps.fetch_add(uint64_t(n), std::memory_order_relaxed);
  }

  int number = -1;
  DemoProject* document = nullptr;
  DemoScriptEvent* firstEvent = nullptr;
  mutable Index events;
  mutable std::atomic<bool> indexed{false};
  mutable std::mutex indexing;
  static std::atomic<uint64_t> steps;
};

#endif
