/*
 * Turns hand edits of a demo document into steps that can be undone. An event edit builds copies
 * of the events to take away and of those to put in; record() swaps them through exchange(), which
 * rolls back when one is refused, and push() then adds the step to the history. Edits of the whole
 * document keep its flattened bytes from before and after instead. undo() and redo() replay the
 * steps around fDone, the count of steps applied, and modified() compares the id of the last
 * applied step with the one noted by markSaved().
 */
#include "DocumentEditor.h"

#include "AddOnRegistry.h"
#include "DataIO.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "HostError.h"
#include "Parameters.h"
#include "TextParse.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::string spanText(const DemoScriptEvent& e)
{
  return formatNumber(e.startTime()) + " to " + formatNumber(e.endTime()) + " s";
}

HostError refused(const std::string& why) { return HostError(kExitBadInput, why); }

std::string countOf(size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

void checkTime(double t, const char* what)
{
  // The negated comparison refuses NaN too, which would slip through a plain test for being
  // greater than the limit.
  if (!(std::fabs(t) <= DemoProject::kMaxTime))
    throw refused(std::string("the event would ") + what + " beyond " + formatNumber(DemoProject::kMaxTime) + " s");
}

std::string flattened(const DemoProject& document)
{
  BMessage message(0);
  BMallocIO stream;
  if (!const_cast<DemoProject&>(document).writeTo(&message) || message.Flatten(&stream) != B_OK)
    throw HostError(kExitIo, "cannot store the document");
  const char* data = static_cast<const char*>(stream.Buffer());
  // A stream without a buffer gives an empty string, as a std::string must not be built from a
  // null pointer.
  return std::string(data != nullptr ? data : "", stream.BufferLength());
}

} // namespace

// Adds the event first and then asks for its length, leaving it to the layer how much fits. With
// the next event at 7 s, 3 s asked for at 5 s come back from getDuration() as 2 s; the two differ,
// so the event is removed again and the 2 s go into the message.
DemoScriptEvent& placeEvent(DemoLayer& layer, double at, double duration,
                            const std::function<std::string(const DemoScriptEvent&)>& nameOf)
{
  const std::string layerName = "layer " + std::to_string(layer.getNumber());
  if (const DemoScriptEvent* taken = layer.eventAt(at))
    throw refused(layerName + " already has an event at " + formatNumber(at) + " s (" + nameOf(*taken) + ", " +
                  spanText(*taken) + ")");
  DemoScriptEvent* event = layer.addEventAt(at) ? layer.eventAt(at) : nullptr;
  if (event == nullptr)
    throw refused("no room for an event at " + formatNumber(at) + " s on " + layerName);
  event->setDuration(duration);
  if (event->getDuration() != duration) {
    // Read before removeEventAt(), after which the event must no longer be used.
    const double room = event->getDuration();
    layer.removeEventAt(event->startTime());
    throw refused("an event of " + formatNumber(duration) + " s at " + formatNumber(at) +
                  " s would overlap the next event on " + layerName + " (at most " + formatNumber(room) + " s fit)");
  }
  return *event;
}

DocumentEditor::DocumentEditor(std::unique_ptr<DemoProject> document) : fDocument(std::move(document)) {}

DocumentEditor::~DocumentEditor() = default;

DemoLayer& DocumentEditor::layerAt(int layer) const
{
  DemoLayer* found = fDocument->getLayer(layer);
  if (found == nullptr)
    throw refused("layer " + std::to_string(layer) + " is out of range (the document has " +
                  std::to_string(fDocument->getNumberOfLayers()) + " layers: 0 to " +
                  std::to_string(fDocument->getNumberOfLayers() - 1) + ")");
  return *found;
}

DemoScriptEvent* DocumentEditor::find(EventPlace place) const
{
  const DemoLayer* layer = fDocument->getLayer(place.layer);
  if (layer == nullptr)
    return nullptr;
  // The event that covers the start, or (its start a little later) the moment after it.
  for (double probe : {place.start, place.start + kPlaceTolerance}) {
    DemoScriptEvent* e = layer->eventAt(probe);
    // An event that covers the probed time but began earlier is not the one meant. For a place at
    // 3 s and an event starting at 3.0000004 s, the first probe misses it, the second at 3.000001
    // s hits it, and the distance is within the tolerance.
    if (e != nullptr && std::fabs(e->startTime() - place.start) <= kPlaceTolerance)
      return e;
  }
  return nullptr;
}

EventCopy DocumentEditor::copyOf(EventPlace place) const
{
  const DemoScriptEvent* e = find(place);
  if (e == nullptr)
    throw refused("no event at " + formatNumber(place.start) + " s on layer " + std::to_string(place.layer));
  EventCopy copy;
  copy.layer = place.layer;
  // The event's own start, not the one asked for, which may be off by up to kPlaceTolerance.
  copy.start = e->startTime();
  copy.duration = e->getDuration();
  copy.effect = e->getRendererName();
  if (const TrovixAddOnConfiguration* c = e->getConfiguration()) {
    copy.configured = true;
    copy.configuration = *c;
  }
  return copy;
}

// Drops a place that names an event already copied, since taking the same event away twice would
// be refused and roll back the whole edit. The copies keep the order in which their events were
// first named.
std::vector<EventCopy> DocumentEditor::copiesOf(const std::vector<EventPlace>& events) const
{
  std::vector<EventCopy> copies;
  for (const EventPlace& place : events) {
    if (std::find_if(copies.begin(), copies.end(), [&](const EventCopy& c) {
          return c.layer == place.layer && std::fabs(c.start - place.start) <= kPlaceTolerance;
        }) == copies.end())
      copies.push_back(copyOf(place));
  }
  return copies;
}

void DocumentEditor::takeAway(const EventCopy& copy)
{
  DemoScriptEvent* e = find(copy.place());
  if (e == nullptr)
    throw refused("no event at " + formatNumber(copy.start) + " s on layer " + std::to_string(copy.layer));
  // Removes at the start the event has now, as the copy's may differ in the last bits.
  layerAt(copy.layer).removeEventAt(e->startTime());
}

// Checks times and length before the layer is touched, places the event, then gives it the stored
// configuration. The start it really got is written back into the copy, so that a later takeAway()
// looks in the right place.
EventPlace DocumentEditor::putIn(EventCopy& copy)
{
  checkTime(copy.start, "start");
  checkTime(copy.start + copy.duration, "end");
  if (!(copy.duration > 0))
    throw refused("an event must last more than 0 s");
  DemoLayer& layer = layerAt(copy.layer);
  // Events are named by their effects: their numbers change while an edit is made.
  DemoScriptEvent& event =
      placeEvent(layer, copy.start, copy.duration, [](const DemoScriptEvent& e) { return e.getRendererName(); });
  if (copy.configured) {
    // The renderer makes the configuration, and the copied fields then replace its defaults.
    // Without a renderer, or when it makes no configuration, a plain one carries the fields and
    // restore() gets the effect's name in place of a renderer.
    TrovixLayerRendererAddOn* renderer = AddOnRegistry::instance().findRenderer(copy.effect);
    TrovixAddOnConfiguration* configuration =
        renderer != nullptr ? renderer->newConfigurationInstance() : nullptr;
    if (configuration == nullptr) {
      configuration = new TrovixAddOnConfiguration(copy.effect.c_str());
      renderer = nullptr;
    }
    static_cast<BMessage&>(*configuration) = copy.configuration;
    event.restore(renderer, renderer != nullptr ? nullptr : copy.effect.c_str(), configuration);
  }
  copy.start = event.startTime(); // where it is, to the last bit
  return copy.place();
}

// Takes all of `before` away before putting anything in, so that events can move onto time they
// held themselves: two at 0 to 2 s and 2 to 4 s can both move by 1 s.
std::vector<EventPlace> DocumentEditor::exchange(const std::vector<EventCopy>& before, std::vector<EventCopy>& after)
{
  // Each counter goes up after its call has succeeded, so the handler reverses just what was done.
  // If the second of two events cannot be put in, they stand at 2 and 1: after[0] is removed, then
  // before[1] and before[0] return.
  size_t takenAway = 0;
  size_t putInCount = 0;
  std::vector<EventPlace> places;
  try {
    for (; takenAway < before.size(); takenAway++)
      takeAway(before[takenAway]);
    for (; putInCount < after.size(); putInCount++)
      places.push_back(putIn(after[putInCount]));
  } catch (...) {
    // Back as it was: what was put in goes, what was taken away comes back where it was.
    for (size_t i = putInCount; i-- > 0;)
      takeAway(after[i]);
    for (size_t i = takenAway; i-- > 0;) {
      // putIn() writes the start into its argument, and `before` is const.
      EventCopy back = before[i];
      putIn(back);
    }
    throw;
  }
  return places;
}

std::vector<EventPlace> DocumentEditor::record(const std::string& what, std::vector<EventCopy> before,
                                               std::vector<EventCopy> after)
{
  // Comes first, so that no step is recorded when it throws. It also updates the starts in
  // `after`, which undo() uses to find the events.
  std::vector<EventPlace> places = exchange(before, after);
  push(Step{what, std::move(before), std::move(after), "", "", 0});
  // Set after push(), which clears it.
  fTouched = places;
  return places;
}

void DocumentEditor::push(Step step)
{
  // An id is not used again when its step is dropped, so modified() can tell a new step from a
  // saved one at the same position.
  step.id = fNextId++;
  fHistory.resize(fDone); // what was undone is no longer to be redone
  fHistory.push_back(std::move(step));
  fDone = fHistory.size();
  fRevision++;
  fTouched.clear();
}

EventPlace DocumentEditor::add(int layer, double at, double duration, const std::string& effect)
{
  TrovixLayerRendererAddOn* renderer = AddOnRegistry::instance().findRenderer(effect);
  if (renderer == nullptr)
    throw HostError(kExitAddOn, "no effect \"" + effect + "\" (available: " +
                                    AddOnRegistry::instance().rendererNames() + ")");
  EventCopy copy;
  copy.layer = layer;
  copy.start = at;
  copy.duration = duration;
  // The renderer's own name is kept, since putIn() looks the effect up again by it.
  copy.effect = renderer->getName();
  copy.configured = true;
  // Serves for its default fields and is deleted when add() returns; putIn() makes the instance
  // that the event gets.
  std::unique_ptr<TrovixAddOnConfiguration> fresh(renderer->newConfigurationInstance());
  if (fresh != nullptr)
    copy.configuration = *fresh;
  else
    copy.configured = false;
  return record("add " + copy.effect, {}, {copy}).front();
}

void DocumentEditor::remove(const std::vector<EventPlace>& events)
{
  std::vector<EventCopy> before = copiesOf(events);
  if (before.empty())
    return;
  // Worded while `before` still holds the events; the next call moves them away.
  const std::string what = "delete " + countOf(before.size(), "event");
  record(what, std::move(before), {});
}

std::vector<EventPlace> DocumentEditor::move(const std::vector<EventPlace>& events, double seconds, int layers)
{
  std::vector<EventCopy> before = copiesOf(events);
  std::vector<EventCopy> after = before;
  // Times and layers are not checked here: putIn() refuses a bad one, and exchange() then puts the
  // events back.
  for (EventCopy& copy : after) {
    copy.start += seconds;
    copy.layer += layers;
  }
  const std::string what = "move " + countOf(before.size(), "event");
  return record(what, std::move(before), std::move(after));
}

EventPlace DocumentEditor::setSpan(EventPlace event, double start, double end)
{
  EventCopy before = copyOf(event);
  // Refuses NaN as well, and does so before anything is taken away.
  if (!(end > start))
    throw refused("an event must end after it starts (" + formatNumber(start) + " to " + formatNumber(end) + " s)");
  EventCopy after = before;
  after.start = start;
  after.duration = end - start;
  return record("change the span of " + before.effect, {before}, {after}).front();
}

std::pair<EventPlace, EventPlace> DocumentEditor::split(EventPlace event, double at)
{
  EventCopy before = copyOf(event);
  // The time must lie strictly inside, so that both parts last longer than 0 s. An event from 2 to
  // 6 s split at 3 s gives one of 1 s and one of 3 s.
  if (!(at > before.start && at < before.start + before.duration))
    throw refused("the event (" + formatNumber(before.start) + " to " + formatNumber(before.start + before.duration) +
                  " s) does not go on at " + formatNumber(at) + " s: nothing to split there");
  EventCopy first = before;
  first.duration = at - before.start;
  EventCopy second = before;
  second.start = at;
  second.duration = before.start + before.duration - at;
  const std::vector<EventPlace> places = record("split " + before.effect, {before}, {first, second});
  // exchange() answers the places in the order of `after`, so the earlier part is first.
  return {places[0], places[1]};
}

std::vector<EventPlace> DocumentEditor::paste(const std::vector<EventCopy>& copies, double at, int layers)
{
  if (copies.empty())
    return {};
  double earliest = std::numeric_limits<double>::infinity();
  for (const EventCopy& copy : copies)
    earliest = std::min(earliest, copy.start);
  std::vector<EventCopy> after = copies;
  for (EventCopy& copy : after) {
    // The distances between the copies are kept: starts of 4 and 7 s pasted at 10 s become 10 and
    // 13 s.
    copy.start = at + (copy.start - earliest);
    copy.layer += layers;
  }
  return record("paste " + countOf(copies.size(), "event"), {}, std::move(after));
}

std::vector<EventPlace> DocumentEditor::duplicate(const std::vector<EventPlace>& events)
{
  std::vector<EventCopy> copies = copiesOf(events);
  if (copies.empty())
    return {};
  double earliest = std::numeric_limits<double>::infinity();
  double latest = -std::numeric_limits<double>::infinity();
  for (const EventCopy& copy : copies) {
    earliest = std::min(earliest, copy.start);
    latest = std::max(latest, copy.start + copy.duration);
  }
  // All move by one span, from the earliest start to the latest end across the layers. Events at 1
  // to 3 s and 4 to 6 s move by 5 s, to 6 to 8 s and 9 to 11 s.
  for (EventCopy& copy : copies)
    copy.start += latest - earliest;
  const std::string what = "duplicate " + countOf(copies.size(), "event");
  return record(what, {}, std::move(copies));
}

// Sets the field in a copy and then exchanges the event for it, so a refused text leaves the
// document alone and the change is undone like other event edits.
void DocumentEditor::setParameter(EventPlace event, const std::string& field, const std::string& text)
{
  EventCopy before = copyOf(event);
  if (!before.configured)
    throw refused("the event has no parameters");
  EventCopy after = before;
  if (!after.configuration.HasField(field.c_str()))
    throw refused(before.effect + " has no parameter " + field);
  // Checked with the words of the event's document (its tempo, tracks, sound).
  ::setParameter(after.configuration, field, text, find(event)->getConfiguration()->getFormulaContext());
  record("set " + field, {before}, {after});
}

// The bytes taken first serve twice: to put the document back when `change` throws, and to undo
// the step later. Such a step holds the whole document two times, so its memory grows with the
// document.
void DocumentEditor::changeDocument(const std::string& what, const std::function<void(DemoProject&)>& change)
{
  const std::string before = bytes();
  try {
    change(*fDocument);
  } catch (...) {
    restoreDocument(before);
    throw;
  }
  push(Step{what, {}, {}, before, bytes(), 0});
}

void DocumentEditor::replaceDocument(std::unique_ptr<DemoProject> document, const std::string& what)
{
  // Must be taken before the assignment, which destroys the old document.
  const std::string before = bytes();
  fDocument = std::move(document);
  push(Step{what, {}, {}, before, bytes(), 0});
}

// Reads into a new document and swaps it in last, so bytes that cannot be read leave the current
// one in place. The swap destroys the old document, and pointers to its layers and events with it.
void DocumentEditor::restoreDocument(const std::string& stored)
{
  BMessage message;
  if (message.Unflatten(stored.data(), static_cast<ssize_t>(stored.size())) != B_OK)
    throw HostError(kExitIo, "cannot read the document back");
  auto document = std::make_unique<DemoProject>();
  document->setRendererLookup([](const char* name) { return AddOnRegistry::instance().findRenderer(name); });
  if (!document->readFrom(&message))
    throw HostError(kExitIo, "cannot read the document back");
  fDocument = std::move(document);
}

// fDone splits the history: the step before it is the next to undo, the step at it the next to
// redo. With 3 steps and fDone at 2, these are fHistory[1] and fHistory[2].
std::string DocumentEditor::undoName() const { return canUndo() ? fHistory[fDone - 1].what : ""; }

std::string DocumentEditor::redoName() const { return canRedo() ? fHistory[fDone].what : ""; }

// Makes the step (forward) or takes it back; the events put in keep the places they got.
void DocumentEditor::replay(Step& step, bool forward)
{
  const std::string& document = forward ? step.documentAfter : step.documentBefore;
  if (!document.empty()) {
    restoreDocument(document);
    fTouched.clear();
    return;
  }
  // Undoing swaps the roles: what the step put in is taken away, and what it took away returns.
  std::vector<EventCopy>& takenAway = forward ? step.before : step.after;
  std::vector<EventCopy>& putIn = forward ? step.after : step.before;
  // The copy receives the new starts, so the step stays unchanged when exchange() throws.
  std::vector<EventCopy> placed = putIn;
  fTouched = exchange(takenAway, placed);
  putIn = std::move(placed);
}

std::string DocumentEditor::undo()
{
  if (!canUndo())
    return "";
  Step& step = fHistory[fDone - 1];
  // Runs before fDone changes: when it throws, the step still counts as applied.
  replay(step, false);
  fDone--;
  fRevision++;
  return step.what;
}

std::string DocumentEditor::redo()
{
  if (!canRedo())
    return "";
  Step& step = fHistory[fDone];
  replay(step, true);
  fDone++;
  fRevision++;
  return step.what;
}

// Notes an id, not a position. Saved at id 2 and undone to id 1, the document counts as modified;
// redo brings id 2 back and it no longer does. A new step made instead takes the same position
// with id 3, so the document stays modified.
void DocumentEditor::markSaved() { fSavedId = fDone > 0 ? fHistory[fDone - 1].id : 0; }

bool DocumentEditor::modified() const { return (fDone > 0 ? fHistory[fDone - 1].id : 0) != fSavedId; }

std::string DocumentEditor::bytes() const { return flattened(*fDocument); }
