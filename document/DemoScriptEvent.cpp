/*
 * Places an event on its layer's timeline and passes colour requests between its renderer and the
 * document. Events form a doubly linked list in which each stores its distance from the previous
 * start, while the absolute start is a cached sum. Code that changes distances or links must
 * therefore call renewStartTimes afterwards. The document calls answerPoint or answerRun with a
 * local time; the renderer may call the getUnderlying methods, which turn local time back into
 * document time and ask the document again. Per-thread Requests state admits or refuses each
 * nested step.
 */
#include "DemoScriptEvent.h"

#include "Color.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "RandomSequence.h"
#include "Requests.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

#include <cstdio>
#include <cstring>

DemoScriptEvent::DemoScriptEvent() = default;

DemoScriptEvent::DemoScriptEvent(DemoLayer* owner) : layer(owner) {}

// An event owns its configuration and every event after it, but not its renderer. To delete one
// event alone, its next pointer must be cleared first, as both removeFromList methods do.
DemoScriptEvent::~DemoScriptEvent()
{
  delete configuration;
  // Destroy the rest of the chain iteratively: a long timeline must not recurse
  // once per event.
  DemoScriptEvent* rest = next;
  next = nullptr;
  while (rest != nullptr) {
    DemoScriptEvent* following = rest->next;
    rest->next = nullptr;
    delete rest;
    rest = following;
  }
}

namespace {

// Compares the stored bits rather than the values: NaN equals itself, so it cannot keep
// renewStartTimes from stopping, while 0.0 and -0.0 count as different.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

double DemoScriptEvent::startTime() const
{
  // An event taken out of its list keeps its previous pointer: its start follows that
  // event's, as the sum along the chain does.
  if (previous != nullptr && previous->next != this)
    return previous->startTime() + distance;
  return start;
}

// Recomputes cached starts from this event on. The argument says how many events, from this one,
// must be visited because their distance or predecessor changed; after those, the first unchanged
// start ends the walk, since everything later depends on it alone. Take starts 0, 5 and 9: moving
// the second to 6 changes its distance to 6 and the third's from 4 to 3, and the third still
// starts at 9.
void DemoScriptEvent::renewStartTimes(int changed)
{
  int steps = 0;
  for (DemoScriptEvent* e = this; e != nullptr; e = e->next, steps++) {
    const double renewed = e->previous != nullptr && e->previous->next == e ? e->previous->start + e->distance
                                                                             : e->distance;
    if (steps >= changed && sameBits(renewed, e->start))
      break;
    if (!sameBits(renewed, e->start))
      e->formulaWords.valuesChanged(); // T, BEAT, ... of its local times are others now
    e->start = renewed;
  }
  DemoLayer::countSteps(steps);
  if (layer != nullptr)
    layer->eventsChanged();
}

// The start belongs to the event and the end does not. An event from 2 to 5 covers 2 but not 5, so
// one that follows directly at 5 does not share that moment with it.
bool DemoScriptEvent::intersects(double t) const
{
  const double s = startTime();
  return s <= t && t < s + duration;
}

DemoScriptEvent* DemoScriptEvent::getPreviousEvent() const
{
  DemoLayer::countSteps(1);
  return previous;
}

DemoScriptEvent* DemoScriptEvent::getNextEvent() const
{
  DemoLayer::countSteps(1);
  return next;
}

DemoProject* DemoScriptEvent::getDocument() const
{
  return layer ? layer->getDocument() : nullptr;
}

int DemoScriptEvent::layerNumber() const { return layer ? layer->getNumber() : -1; }

// Uses the position recorded by the layer when the layer holds this event; otherwise it counts
// predecessors, which takes time in proportion to their number.
int DemoScriptEvent::getOffsetInLayer() const
{
  if (layer != nullptr && layer->holds(this))
    return indexPosition;
  int offset = 0;
  for (const DemoScriptEvent* e = previous; e != nullptr; e = e->previous)
    offset++;
  DemoLayer::countSteps(offset);
  return offset;
}

int DemoScriptEvent::getNumber() const
{
  const int before = layer ? layer->getFirstEventNumber() : 0;
  return before + getOffsetInLayer();
}

// Pads to five characters, so 3.5 becomes " 3.50". A text too long for the buffer is cut off; a
// null buffer or size 0 writes nothing.
char* DemoScriptEvent::getStartTimeString(char* buffer, size_t size) const
{
  if (buffer != nullptr && size > 0)
    std::snprintf(buffer, size, "%5.2f", startTime());
  return buffer;
}

char* DemoScriptEvent::getDurationString(char* buffer, size_t size) const
{
  if (buffer != nullptr && size > 0)
    std::snprintf(buffer, size, "%5.2f", duration);
  return buffer;
}

// The stored name serves events whose renderer was not found at loading. The last text is for
// display only.
const char* DemoScriptEvent::getRendererName() const
{
  if (renderer != nullptr)
    return renderer->getName();
  if (!storedRendererName.empty())
    return storedRendererName.c_str();
  return "[None]";
}

// Distance runs from start to start, so it equals the previous duration exactly when the two
// events touch. The first event has room before it unless it starts at 0.
bool DemoScriptEvent::hasPlaceBetweenPrevious() const
{
  if (previous != nullptr)
    return distance != previous->duration;
  return startTime() != 0;
}

bool DemoScriptEvent::hasPlaceBetweenNext() const
{
  return next != nullptr ? next->hasPlaceBetweenPrevious() : true;
}

// May be called on any event of the chain, as it first goes back to the beginning. The comparison
// is strict: with starts 0, 5 and 9, asking for 5 gives the event at 0. Null when no event starts
// before t.
DemoScriptEvent* DemoScriptEvent::findEventBefore(double t) const
{
  int steps = 0;
  const DemoScriptEvent* first = this;
  for (; first->previous != nullptr; steps++)
    first = first->previous;
  DemoScriptEvent* found = nullptr;
  for (DemoScriptEvent* e = const_cast<DemoScriptEvent*>(first); e != nullptr && e->startTime() < t;
       e = e->next, steps++)
    found = e;
  DemoLayer::countSteps(steps);
  return found;
}

// Zero, negative and NaN lengths become 0.5. The result is then cut to the start of the next
// event: with the next one 0.3 later, 0.5 becomes 0.3. No start depends on a duration, so nothing
// is renewed.
void DemoScriptEvent::setDuration(double d)
{
  double newDuration = d > 0 ? d : 0.5;
  if (next != nullptr && newDuration > next->distance)
    newDuration = next->distance;
  duration = newDuration;
}

// Keeps the event between its neighbours, then moves it without moving the next one: whatever is
// added to this distance is taken from the next. Two distances change, hence the 2 in the call
// below.
void DemoScriptEvent::setStartTime(double t)
{
  if (previous != nullptr && t < previous->endTime())
    t = previous->endTime();
  if (next != nullptr && t > next->startTime() - duration)
    t = next->startTime() - duration;
  const double delta = t - startTime();
  if (next != nullptr)
    next->distance -= delta;
  distance += delta;
  renewStartTimes(2);
}

// Moves this event and all later ones by d. Nothing is limited here, so a caller passing a
// negative d must keep it clear of the previous event.
void DemoScriptEvent::addDistance(double d)
{
  distance += d;
  renewStartTimes(1);
}

// Links a new event before the first or after the last one. For a first event at 5 and t = 2, the
// new distance is 2 and the old first's becomes 3, so it still starts at 5.
void DemoScriptEvent::addToList(DemoScriptEvent** head, double t)
{
  DemoScriptEvent* first = *head;
  if (first == nullptr || first->distance > t) {
    previous = nullptr;
    distance = t;
    next = first;
    if (first != nullptr) {
      first->previous = this;
      first->distance -= t;
    }
    // Must follow the assignment of next, which limits the duration to the room before the old
    // first event.
    setDuration(0.5);
    *head = this;
    renewStartTimes(2);
    return;
  }
  // When the head is the layer's own, the layer supplies its last event and the walk along the
  // list is saved.
  DemoScriptEvent* last = layer != nullptr && layer->getFirstEvent() == first ? layer->getLastEvent() : nullptr;
  if (last == nullptr) {
    int steps = 0;
    for (last = first; last->next != nullptr; steps++)
      last = last->next;
    DemoLayer::countSteps(steps);
  }
  // Links only when t lies strictly after the last end. For any other t that reaches this point
  // the list stays unchanged and this event remains outside it.
  if (t > last->endTime()) {
    distance = t - last->startTime();
    next = nullptr;
    setDuration(0.5);
    previous = last;
    // Must come before the renewal, which adds up from the previous event only when that event
    // points back here.
    last->next = this;
    renewStartTimes(1);
  }
}

// Takes the event out but leaves it alive, with its previous pointer kept for startTime(). The
// next event absorbs the distance: after distances 4 and 3 it has 7 and stays in place. Its start
// is renewed all the same, as the new sum may round differently.
void DemoScriptEvent::removeFromList()
{
  if (previous == nullptr && layer != nullptr && layer->getFirstEvent() == this)
    layer->setFirstEvent(next);
  DemoScriptEvent* following = next;
  if (next != nullptr) {
    next->distance += distance;
    next->previous = previous;
  }
  if (previous != nullptr)
    previous->next = next;
  next = nullptr;
  if (following != nullptr)
    following->renewStartTimes(1);
  if (layer != nullptr)
    layer->eventsChanged();
}

// Unlike the version without an argument, this one destroys the event, so the caller must not use
// its pointer afterwards. The first event is replaced only through head.
void DemoScriptEvent::removeFromList(DemoScriptEvent** head)
{
  if (head != nullptr && *head == this)
    *head = next;
  DemoScriptEvent* following = next;
  if (next != nullptr) {
    next->distance += distance;
    next->previous = previous;
  }
  if (previous != nullptr)
    previous->next = next;
  // Cleared before the delete below, because the destructor would otherwise destroy all following
  // events too.
  next = nullptr;
  previous = nullptr;
  if (following != nullptr)
    following->renewStartTimes(1);
  if (layer != nullptr)
    layer->eventsChanged();
  delete this;
}

// Choosing the renderer already in use changes nothing and keeps its settings. Another one
// discards the old configuration and starts with a new one.
void DemoScriptEvent::changeLayerRenderer(TrovixLayerRendererAddOn* newRenderer)
{
  if (newRenderer == nullptr || newRenderer == renderer)
    return;
  delete configuration;
  configuration = nullptr;
  storedRendererName.clear();
  renderer = newRenderer;
  takeConfiguration(renderer->newConfigurationInstance());
}

// The configuration receives a pointer to a member of this event, so it must not outlive the
// event; the destructor deletes it while that member still exists.
void DemoScriptEvent::takeConfiguration(TrovixAddOnConfiguration* newConfiguration)
{
  configuration = newConfiguration;
  if (configuration != nullptr)
    configuration->setFormulaContext(&formulaWords);
}

void DemoScriptEvent::restore(TrovixLayerRendererAddOn* newRenderer, const char* rendererName,
                              TrovixAddOnConfiguration* newConfiguration)
{
  delete configuration;
  renderer = newRenderer;
  storedRendererName = rendererName ? rendererName : "";
  takeConfiguration(newConfiguration);
}

// Sets distance and duration unchecked, so the caller must rule out overlaps. The distance of a
// following event is not adjusted: it now counts from this event, and its start moves accordingly.
void DemoScriptEvent::linkAfter(DemoScriptEvent* before, DemoScriptEvent** head,
                                double newDistance, double newDuration)
{
  distance = newDistance;
  duration = newDuration;
  previous = before;
  if (before != nullptr) {
    next = before->next;
    before->next = this;
  } else {
    next = *head;
    *head = this;
  }
  if (next != nullptr)
    next->previous = this;
  renewStartTimes(2);
}

void DemoScriptEvent::getPixel(double x, double y, double t, Color& out) const
{
  if (Requests::ofThisThread().runPoints() > 0) {
    out = placeholderColor(); // a run form asks for runs
    return;
  }
  answerPoint(x, y, t, t - startTime(), out);
}

// Each successful enterPoint needs its leave; a refused one must not be followed by leave.
void DemoScriptEvent::answerPoint(double x, double y, double t, double local, Color& out) const
{
  if (configuration == nullptr || renderer == nullptr) {
    out = placeholderColor();
    return;
  }
  Requests& requests = Requests::ofThisThread();
  if (!requests.enterPoint(this, t)) {
    out = placeholderColor();
    return;
  }
  renderer->render(x, y, *configuration, local, out, *this);
  requests.leave();
}

void DemoScriptEvent::answerRun(const PointRun& run, double t, double local, Color* out) const
{
  Requests& requests = Requests::ofThisThread();
  // Taken before any return, so that a permission meant for this run cannot be left over for a
  // later one. It is granted again below only when the run is admitted.
  const bool oneColorAllowed = requests.takeOneColorAllowance();
  if (configuration == nullptr || renderer == nullptr) {
    fillPlaceholder(run.count, out);
    return;
  }
  switch (requests.enterRun(this, t)) {
  case Requests::Admission::Refused:
    fillPlaceholder(run.count, out);
    return;
  case Requests::Admission::PointByPoint:
    // No leave follows here, because the event itself was not entered; each answerPoint enters and
    // leaves on its own.
    requests.eachPoint([&](int i) { answerPoint(run.x[i], run.y[i], t, local, out[i]); });
    return;
  case Requests::Admission::Admitted:
    break;
  }
  requests.setOneColorAllowed(oneColorAllowed);
  // A renderer returns false when it has no answer for a whole run. Then, or when runs are nested
  // too deeply, its single-point form fills every colour.
  if (requests.nesting() > Requests::kMaxRunDepth ||
      !renderer->renderRun(run, *configuration, local, out, *this)) {
    requests.eachPoint([&](int i) { renderer->render(run.x[i], run.y[i], *configuration, local, out[i], *this); });
  }
  requests.noteRunAnswered();
  requests.leave();
}

// Takes document time, whereas the getUnderlying methods take time counted from the start of this
// event.
void DemoScriptEvent::getColor(double x, double y, int layerIndex, double t, Color& out) const
{
  const DemoProject* document = getDocument();
  if (document == nullptr) {
    out = placeholderColor();
    return;
  }
  document->getPixel(x, y, t, layerIndex, out);
}

void DemoScriptEvent::getUnderlyingColor(double x, double y, int layerIndex, double t,
                                         Color& out) const
{
  getColor(x, y, layerIndex, startTime() + t, out);
}

// For an event starting at 5, local time 1 asks the layer beneath at document time 6. On layer 0
// the layer asked is -1, which gives the placeholder colour.
void DemoScriptEvent::getUnderlyingColor(double x, double y, double t, Color& out) const
{
  getColor(x, y, layerNumber() - 1, startTime() + t, out);
}

void DemoScriptEvent::getUnderlyingRun(const PointRun& run, int layerIndex, double t, Color* out) const
{
  const DemoProject* document = getDocument();
  if (document == nullptr) {
    fillPlaceholder(run.count, out);
    return;
  }
  document->getRun(run, startTime() + t, layerIndex, out);
}

void DemoScriptEvent::getUnderlyingRun(const PointRun& run, double t, Color* out) const
{
  getUnderlyingRun(run, layerNumber() - 1, t, out);
}

// When this returns true, only out[0] holds the colour and it stands for all points; the caller
// must not read the rest. On false every point has its own colour.
bool DemoScriptEvent::getUnderlyingRunOrColor(const PointRun& run, int layerIndex, double t, Color* out) const
{
  Requests& requests = Requests::ofThisThread();
  requests.allowOneColor();
  // Without this, the outcome of an earlier run could be taken for the outcome of this one if no
  // run form answers.
  requests.forgetRunAnswered();
  getUnderlyingRun(run, layerIndex, t, out);
  requests.takeOneColorAllowance(); // unused when no run form was asked
  return requests.lastRunWasOneColor();
}

bool DemoScriptEvent::getUnderlyingRunOrColor(const PointRun& run, double t, Color* out) const
{
  return getUnderlyingRunOrColor(run, layerNumber() - 1, t, out);
}

// Lets a renderer give a single colour without filling the whole run when the asker allows it.
// Otherwise the colour is copied to all count points.
void DemoScriptEvent::answerRunWith(Color color, int count, Color* out) const
{
  Requests& requests = Requests::ofThisThread();
  if (count > 0 && requests.oneColorAllowedFor(this)) {
    out[0] = color;
    requests.answeredOneColor();
    return;
  }
#pragma GCC unroll 4
  for (int i = 0; i < count; i++)
    out[i] = color;
}

// Fills points * perPoint values, so 100 points with 3 each need room for 300. The draw is noted
// with Requests first, as getRun later checks there whether the order matched that of single
// points.
void DemoScriptEvent::drawRandom(int points, int perPoint, double* values) const
{
  const bool first = Requests::ofThisThread().noteDraws(points);
  RandomSequence::ofThisThread().draw(values, points * perPoint, first);
}

// Advances the sequence by as many numbers as drawRandom would use, with the same note to
// Requests, but delivers no values.
uint64_t DemoScriptEvent::skipRandom(int points, int perPoint) const
{
  const bool first = Requests::ofThisThread().noteDraws(points);
  return RandomSequence::ofThisThread().skip(points * perPoint, first);
}

// Starts configurations whose event touches the span. An event from 2 to 5 is started for a span
// beginning at 5, but one starting exactly at the span's end is not.
void DemoScriptEvent::initializeForRendering(double from, double to)
{
  if (configuration == nullptr)
    return;
  const double s = startTime();
  if (s < to && s + duration >= from)
    configuration->startRendering();
}

// The span is not remembered, so endRendering also reaches configurations that were never started.
void DemoScriptEvent::deinitializeRendering()
{
  if (configuration != nullptr)
    configuration->endRendering();
}

// Fetches the configuration from the event and passes on to the form that takes one. The time is
// local to the event, as in answerPoint.
void TrovixLayerRendererAddOn::render(double x, double y, const DemoScriptEvent& event,
                                      double time, Color& out)
{
  const TrovixAddOnConfiguration* c = event.getConfiguration();
  if (c == nullptr) {
    out = placeholderColor();
    return;
  }
  render(x, y, *c, time, out, event);
}
