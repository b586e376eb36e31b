/*
 * Keeps a layer's events in a linked list and finds the one that covers a given time. Lookups use
 * an array of the list's events, rebuilt under a mutex on first use after a change and read
 * without the lock afterwards. Adding and moving go by the links, and shorten the distance of the
 * event that follows, since a distance counts from the start of the previous event. A change to
 * the list must be followed by eventsChanged(), or lookups go on using the old array.
 */
#include "DemoLayer.h"

#include "Color.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "Requests.h"

#include <algorithm>
#include <cmath>

DemoLayer::DemoLayer() = default;

DemoLayer::DemoLayer(DemoProject* owner) : document(owner) {}

DemoLayer::~DemoLayer() { delete firstEvent; }

std::atomic<uint64_t> DemoLayer::steps{0};

void DemoLayer::setFirstEvent(DemoScriptEvent* event)
{
  // The previous head is neither unlinked nor destroyed here; its ownership is left to the caller.
  firstEvent = event;
  eventsChanged();
}

const DemoLayer::Index& DemoLayer::index() const
{
  // This acquire load pairs with the release store below: a thread that sees true also sees the
  // finished array and the positions in the events.
  if (indexed.load(std::memory_order_acquire))
    return events;
  const std::lock_guard<std::mutex> lock(indexing);
  // Another thread may have built the array while this one waited for the lock.
  if (indexed.load(std::memory_order_relaxed))
    return events;
  events.events.clear();
  events.ordered = true;
  double previousEnd = -HUGE_VAL;
  int position = 0;
  for (DemoScriptEvent* e = firstEvent; e != nullptr; e = e->next, position++) {
    e->indexPosition = position;
    events.events.push_back(e);
    const double start = e->startTime();
    const double length = e->getDuration();
    // The condition is negated as a whole so that NaN, which fails every comparison, also clears
    // `ordered`. An event may start exactly where the previous one ends.
    if (!(std::isfinite(start) && std::isfinite(length) && length >= 0 && start >= previousEnd))
      events.ordered = false;
    previousEnd = start + length;
  }
  // A rebuild counts one step per event; the bisection in find() counts none.
  countSteps(position);
  indexed.store(true, std::memory_order_release);
  return events;
}

bool DemoLayer::holds(const DemoScriptEvent* event) const
{
  const std::vector<DemoScriptEvent*>& list = index().events;
  // index() has to run first, since it may renumber the events. A negative position becomes a huge
  // size_t and fails the range check, and the pointer comparison rejects an event whose position
  // belongs to another list.
  const size_t position = static_cast<size_t>(event->indexPosition);
  return position < list.size() && list[position] == event;
}

DemoScriptEvent* DemoLayer::getLastEvent() const
{
  const std::vector<DemoScriptEvent*>& list = index().events;
  return list.empty() ? nullptr : list.back();
}

int DemoLayer::getNumberOfEvents() const { return static_cast<int>(index().events.size()); }

int DemoLayer::getIndexOf(const DemoScriptEvent* event) const
{
  return event != nullptr && holds(event) ? event->indexPosition : 0;
}

int DemoLayer::getFirstEventNumber() const
{
  if (document == nullptr)
    return 0;
  int total = 0;
  // Adds up the events of the layers with lower numbers. With 2 events on layer 0 and 3 on layer
  // 1, the answer for layer 2 is 5; a layer still numbered -1 gets 0.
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

DemoLayer::Found DemoLayer::find(double t) const
{
  const Index& ix = index();
  if (ix.ordered) {
    // The last event that starts at or before t is the only one that can cover it.
    const auto after = std::upper_bound(ix.events.begin(), ix.events.end(), t,
                                        [](double time, const DemoScriptEvent* e) { return time < e->start; });
    if (after != ix.events.begin()) {
      DemoScriptEvent* e = *(after - 1);
      // With events over 0 to 2 and 3 to 4, t = 2.5 selects the first, which has ended, so nothing
      // is found. At t = 3 the second is selected with local time 0.
      if (t < e->start + e->duration)
        return {e, t - e->start};
    }
    return {nullptr, 0.0};
  }
  int searched = 0;
  for (DemoScriptEvent* e : ix.events) {
    searched++;
    const double start = e->startTime();
    if (start <= t && t < start + e->getDuration()) {
      countSteps(searched);
      return {e, t - start};
    }
  }
  countSteps(searched);
  return {nullptr, 0.0};
}

DemoScriptEvent* DemoLayer::eventAt(double t) const { return find(t).event; }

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
  // Written as a negation so that a NaN time is refused too.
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
    // With `before` covering 1 to 2, `after` starting at 3.25 and t = 3, the room is 0.25 and
    // becomes the length.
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
    // Spans that only touch do not overlap: an event of length 1 may move to 2 when the next one
    // starts at 3.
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
  // The first event of a list has no predecessor, so its distance is its start time itself.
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
  const Found found = find(t);
  // While a run of points is being answered, a request for a single point gets the placeholder
  // colour instead of the event's answer.
  if (found.event == nullptr || Requests::ofThisThread().runPoints() > 0) {
    out = placeholderColor();
    return;
  }
  found.event->answerPoint(x, y, t, found.local, out);
}

void DemoLayer::initializeForRendering(double from, double to)
{
  // Events outside the range from `from` to `to` are called as well; the range is just passed on.
  for (DemoScriptEvent* e : index().events)
    e->initializeForRendering(from, to);
}

void DemoLayer::deinitializeRendering()
{
  for (DemoScriptEvent* e : index().events)
    e->deinitializeRendering();
}
