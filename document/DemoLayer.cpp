#include "DemoLayer.h"

#include "Color.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"

#include <cmath>

DemoLayer::DemoLayer() = default;

DemoLayer::DemoLayer(DemoProject* owner) : document(owner) {}

DemoLayer::~DemoLayer() { delete firstEvent; }

DemoScriptEvent* DemoLayer::getLastEvent() const
{
  DemoScriptEvent* e = firstEvent;
  while (e != nullptr && e->getNextEvent() != nullptr)
    e = e->getNextEvent();
  return e;
}

int DemoLayer::getNumberOfEvents() const
{
  int count = 0;
  for (DemoScriptEvent* e = firstEvent; e != nullptr; e = e->getNextEvent())
    count++;
  return count;
}

int DemoLayer::getIndexOf(const DemoScriptEvent* event) const
{
  int index = 0;
  for (DemoScriptEvent* e = firstEvent; e != nullptr; e = e->getNextEvent(), index++) {
    if (e == event)
      return index;
  }
  return 0;
}

int DemoLayer::getFirstEventNumber() const
{
  if (document == nullptr)
    return 0;
  int total = 0;
  for (int i = 0; i < number; i++) {
    const DemoLayer* below = document->getLayer(i);
    if (below != nullptr)
      total += below->getNumberOfEvents();
  }
  return total;
}

double DemoLayer::duration() const
{
  const DemoScriptEvent* last = getLastEvent();
  return last != nullptr ? last->endTime() : 0.0;
}

DemoScriptEvent* DemoLayer::eventAt(double t, double* startOut) const
{
  // Start times accumulate along the list exactly as startTime() sums them.
  double start = 0.0;
  for (DemoScriptEvent* e = firstEvent; e != nullptr; e = e->getNextEvent()) {
    start = (e == firstEvent) ? e->getDistance() : start + e->getDistance();
    if (start <= t && t < start + e->getDuration()) {
      if (startOut != nullptr)
        *startOut = start;
      return e;
    }
  }
  return nullptr;
}

DemoScriptEvent* DemoLayer::eventAt(double t) const { return eventAt(t, nullptr); }

bool DemoLayer::addEventAt(double t)
{
  if (hasEventAt(t))
    return false;
  DemoScriptEvent* event = new DemoScriptEvent(this);
  event->addToList(&firstEvent, t);
  if (event->getLayer() == this && (firstEvent == event || event->getPreviousEvent() != nullptr))
    return true;

  // Not placed by the list (a gap between two events, or exactly at the layer's end):
  // link it in after the last event that starts before t.
  DemoScriptEvent* before = firstEvent->findEventBefore(t);
  if (before == nullptr || !(t >= before->endTime())) {
    delete event;
    return false;
  }
  const double beforeStart = before->startTime();
  DemoScriptEvent* after = before->getNextEvent();
  double length = 0.5;
  if (after != nullptr) {
    const double room = after->startTime() - t;
    if (!(room > 0)) {
      delete event;
      return false;
    }
    length = room < 0.5 ? room : 0.5;
  }
  event->linkAfter(before, &firstEvent, t - beforeStart, length);
  if (after != nullptr)
    after->addDistance(-(t - beforeStart));
  return true;
}

bool DemoLayer::removeEventAt(double t)
{
  DemoScriptEvent* event = eventAt(t);
  if (event == nullptr)
    return false;
  event->removeFromList(&firstEvent);
  return true;
}

bool DemoLayer::moveEvent(double from, double to)
{
  DemoScriptEvent* event = eventAt(from);
  if (event == nullptr)
    return false;
  if (!std::isfinite(to))
    return false;
  const double length = event->getDuration();
  // The event must fit at `to` among the others.
  for (DemoScriptEvent* e = firstEvent; e != nullptr; e = e->getNextEvent()) {
    if (e == event)
      continue;
    const double start = e->startTime();
    if (to < start + e->getDuration() && start < to + length)
      return false;
  }

  // Take it out, then link it in before the first event that starts after `to`.
  event->removeFromList();
  event->previous = nullptr;
  DemoScriptEvent* before = nullptr;
  for (DemoScriptEvent* e = firstEvent; e != nullptr && e->startTime() < to; e = e->getNextEvent())
    before = e;
  const double beforeStart = before != nullptr ? before->startTime() : 0.0;
  const double newDistance = before != nullptr ? to - beforeStart : to;
  DemoScriptEvent* after = before != nullptr ? before->getNextEvent() : firstEvent;
  event->linkAfter(before, &firstEvent, newDistance, length);
  if (after != nullptr)
    after->addDistance(-newDistance);
  return true;
}

bool DemoLayer::reorderEvent(double, double) { return false; }

void DemoLayer::getPixel(double x, double y, double t, Color& out) const
{
  double start = 0.0;
  const DemoScriptEvent* event = eventAt(t, &start);
  if (event == nullptr) {
    out = placeholderColor();
    return;
  }
  event->answer(x, y, t, start, out);
}

void DemoLayer::initializeForRendering(double from, double to)
{
  for (DemoScriptEvent* e = firstEvent; e != nullptr; e = e->getNextEvent())
    e->initializeForRendering(from, to);
}

void DemoLayer::deinitializeRendering()
{
  for (DemoScriptEvent* e = firstEvent; e != nullptr; e = e->getNextEvent())
    e->deinitializeRendering();
}
