/*
 * Keeps a document's stack of layers, answers colour requests for it, and stores and loads it as a
 * message. A request goes through getPixel or getRun to answeringEvent, which walks down the
 * layers to one event; that event's renderer may ask again for layers beneath. The per-thread
 * Requests object tells an outermost request from a nested one, so beginRun and endRun must
 * enclose each piece of a run. Loading builds new layers aside and swaps them in last. Changes to
 * tempo, tracks or sound end in formulaWordsChanged, which tells the formulas of every event.
 */
#include "DemoProject.h"

#include "DemoLayer.h"
#include "DemoScriptEvent.h"
#include "List.h"
#include "Message.h"
#include "RandomSequence.h"
#include "Requests.h"
#include "SoundEnvelope.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <strings.h>

namespace {

// readFrom accepts exactly this number, so raising it makes documents stored under the old number
// unreadable unless readFrom learns to take both.
constexpr int32 kFormatVersion = 1;

// Field names of the stored document.
constexpr const char* kVersionField = "TROVIXDOCUMENT";
constexpr const char* kLayersField = "LAYERS";
constexpr const char* kEventField = "EVENT";
constexpr const char* kEventLayer = "LAYER";
constexpr const char* kEventDistance = "DISTANCE";
constexpr const char* kEventDuration = "DURATION";
constexpr const char* kEventRenderer = "RENDERER";
constexpr const char* kEventConfiguration = "CONFIGURATION";
constexpr const char* kSoundtrackField = "SOUNDTRACK";
constexpr const char* kSoundtrackOffsetField = "SOUNDTRACKOFFSET";
constexpr const char* kTempoField = "TEMPO";
constexpr const char* kTempoBeatsPerMinute = "BPM";
constexpr const char* kTempoOffset = "OFFSET";
constexpr const char* kTempoBeatsPerBar = "BEATSPERBAR";
constexpr const char* kTrackField = "TRACK";
constexpr const char* kTrackName = "NAME";
constexpr const char* kKeyTime = "TIME";     // one value per key, as the next three
constexpr const char* kKeyInBeats = "BEATS"; // 1: the time is a beat
constexpr const char* kKeyValue = "VALUE";
constexpr const char* kKeyInterpolation = "INTERPOLATION"; // 0 step, 1 linear, 2 smooth, 3 ramp

// True only when the field exists with this type and holds at least one value. The unchecked Find
// calls below rely on it, since they have no other way to tell a missing field from a stored zero.
bool typeIs(const BMessage& m, const char* name, type_code expected)
{
  type_code type = 0;
  int32 count = 0;
  return m.GetInfo(name, &type, &count) == B_OK && type == expected && count >= 1;
}

// The tempo, when the document has one: valid numbers of the right types.
bool readTempo(const BMessage& message, std::optional<Tempo>& tempo)
{
  type_code type = 0;
  // A document without a tempo is valid: the caller's optional stays empty and the result is still
  // true.
  if (message.GetInfo(kTempoField, &type) != B_OK)
    return true;
  BMessage stored(0);
  if (type != B_MESSAGE_TYPE || message.FindMessage(kTempoField, &stored) != B_OK ||
      !typeIs(stored, kTempoBeatsPerMinute, B_DOUBLE_TYPE) || !typeIs(stored, kTempoOffset, B_DOUBLE_TYPE) ||
      !typeIs(stored, kTempoBeatsPerBar, B_INT32_TYPE))
    return false;
  Tempo read;
  read.beatsPerMinute = stored.FindDouble(kTempoBeatsPerMinute);
  read.offset = stored.FindDouble(kTempoOffset);
  read.beatsPerBar = stored.FindInt32(kTempoBeatsPerBar);
  // The caller's tempo is assigned only after this check, so a refused message leaves it as it
  // was.
  if (!read.valid())
    return false;
  tempo = read;
  return true;
}

// The tracks: valid, distinct names, each with as many times, units, values and
// interpolations as it has keys.
bool readTracks(const BMessage& message, const Tempo& tempo, std::vector<KeyTrack>& tracks)
{
  type_code type = 0;
  int32 count = 0;
  // A missing field means a document without tracks, not a broken one.
  if (message.GetInfo(kTrackField, &type, &count) != B_OK)
    return true;
  if (type != B_MESSAGE_TYPE || count > 10000)
    return false;
  for (int32 t = 0; t < count; t++) {
    BMessage stored(0);
    if (message.FindMessage(kTrackField, t, &stored) != B_OK || !typeIs(stored, kTrackName, B_STRING_TYPE))
      return false;
    const std::string name = stored.FindString(kTrackName);
    if (!KeyTrack::validName(name))
      return false;
    // Names that differ only in case count as duplicates, because trackIndex ignores case and
    // would never reach the second one: "Bass" followed by "BASS" refuses the document.
    for (const KeyTrack& other : tracks) {
      if (strcasecmp(other.name().c_str(), name.c_str()) == 0)
        return false;
    }
    // writeTo adds one TIME value per key, so a track without keys has no such field. A failed
    // GetInfo therefore means zero keys.
    int32 keys = 0;
    if (stored.GetInfo(kKeyTime, &type, &keys) != B_OK)
      keys = 0;
    else if (type != B_DOUBLE_TYPE || keys > static_cast<int32>(KeyTrack::kMaxKeys))
      return false;
    // The four key fields are parallel arrays. Each needs exactly as many values as TIME, because
    // the loop below reads index k from all of them without checking a status.
    for (const char* field : {kKeyInBeats, kKeyValue, kKeyInterpolation}) {
      int32 n = 0;
      if (keys > 0 && (stored.GetInfo(field, &type, &n) != B_OK || n != keys))
        return false;
    }
    if (keys > 0 && (!typeIs(stored, kKeyInBeats, B_INT32_TYPE) || !typeIs(stored, kKeyValue, B_DOUBLE_TYPE) ||
                     !typeIs(stored, kKeyInterpolation, B_INT32_TYPE)))
      return false;
    std::vector<TrackKey> read;
    for (int32 k = 0; k < keys; k++) {
      TrackKey key;
      key.time = stored.FindDouble(kKeyTime, k);
      key.inBeats = stored.FindInt32(kKeyInBeats, k) != 0;
      key.value = stored.FindDouble(kKeyValue, k);
      const int32 interpolation = stored.FindInt32(kKeyInterpolation, k);
      // The range of the interpolation must be checked before the cast below, which would turn any
      // number into an enum value. Times may be negative, down to -1e6.
      if (!std::isfinite(key.time) || std::fabs(key.time) > 1e6 || !std::isfinite(key.value) || interpolation < 0 ||
          interpolation > 3)
        return false;
      key.toNext = static_cast<Interpolation>(interpolation);
      read.push_back(key);
    }
    // The tempo goes along because keys may be given in beats, so the caller has to read it before
    // the tracks.
    tracks.emplace_back(name, std::move(read), tempo);
  }
  return true;
}

} // namespace

DemoProject::DemoProject() : DemoProject(16) {}

DemoProject::DemoProject(int n) { setNumberOfLayers(n); }

DemoProject::~DemoProject() { releaseLayers(); }

// Leaves a null array and a count of zero, so it can be called again, and also from the
// constructor before any layers exist.
void DemoProject::releaseLayers()
{
  for (int i = 0; i < numberOfLayers; i++)
    delete layers[i];
  delete[] layers;
  layers = nullptr;
  numberOfLayers = 0;
}

// A negative n counts as zero. The count is set last, after every slot holds a layer. A layer's
// number equals its index, which events rely on when they ask for the layer beneath them as their
// own number minus one.
void DemoProject::setNumberOfLayers(int n)
{
  releaseLayers();
  if (n < 0)
    n = 0;
  layers = new DemoLayer*[n];
  for (int i = 0; i < n; i++) {
    layers[i] = new DemoLayer(this);
    layers[i]->setNumber(i);
  }
  numberOfLayers = n;
}

DemoLayer* DemoProject::getLayer(int i) const
{
  if (i < 0 || i >= numberOfLayers)
    return nullptr;
  return layers[i];
}

// The longest of the layers' durations, not their sum; 0 when there are no layers.
double DemoProject::duration() const
{
  double longest = 0.0;
  for (int i = 0; i < numberOfLayers; i++)
    longest = std::max(longest, layers[i]->duration());
  return longest;
}

// The list is not emptied first: renderers already in it count as present and are not added again.
void DemoProject::getUsedRenderers(BList& renderers)
{
  for (int i = 0; i < numberOfLayers; i++) {
    for (DemoScriptEvent* e = layers[i]->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      TrovixLayerRendererAddOn* renderer = e->getRenderer();
      if (renderer != nullptr && !renderers.HasItem(renderer))
        renderers.AddItem(renderer);
    }
  }
}

const char* DemoProject::getDefaultExtension() const { return "demo"; }

// The topmost layer at or below the asked one that has an event at t wins. With layer 3 empty and
// an event from 5 to 8 on layer 2, asking layer 3 at t = 6 gives that event with local time 1. A
// layer number outside the stack gives a null event; this is how a request from layer 0 for the
// layer beneath it, number -1, ends.
DemoLayer::Found DemoProject::answeringEvent(double t, int layer) const
{
  if (layer >= 0 && layer < numberOfLayers) {
    DemoLayer* const* const bottom = layers;
    for (DemoLayer* const* l = bottom + layer; l >= bottom; --l) {
      if ((*l)->getFirstEvent() == nullptr) // most layers of a document are empty
        continue;
      const DemoLayer::Found found = (*l)->find(t);
      if (found.event != nullptr)
        return found;
    }
  }
  return {nullptr, 0.0};
}

void DemoProject::getPixel(double x, double y, double t, int layer, Color& out) const
{
  if (Requests::ofThisThread().runPoints() > 0) {
    out = placeholderColor(); // a run form asks for runs
    return;
  }
  askPoint(x, y, t, layer, out);
}

// Does the work of getPixel without its guard. getRun and askRun use it where they have already
// settled that points are to be asked singly.
void DemoProject::askPoint(double x, double y, double t, int layer, Color& out) const
{
  const DemoLayer::Found found = answeringEvent(t, layer);
  if (found.event != nullptr)
    found.event->answerPoint(x, y, t, found.local, out);
  else
    out = placeholderColor();
}

void DemoProject::getRun(const PointRun& run, double t, int layer, Color* out) const
{
  // Not idle means that a renderer is asking from within its own answer. Such a request joins the
  // one in progress instead of opening a new run.
  Requests& requests = Requests::ofThisThread();
  if (!requests.idle()) {
    askRun(requests, run, t, layer, out);
    return;
  }
  // Outermost: every point a pixel of its own, in pieces of at most kMaxRunPoints. Each
  // starts as Color(), as the runs effects ask for beneath them do: an effect that leaves
  // a point unchanged (Draw bitmap without its picture) gives the same colour in every
  // frame and at every thread count, not what the caller's buffer held before.
  for (int done = 0; done < run.count; done += kMaxRunPoints) {
    // The piece points into the caller's coordinate arrays and copies nothing. If kMaxRunPoints
    // were 4, a run of 10 points would be answered in pieces of 4, 4 and 2.
    const PointRun piece{run.x + done, run.y + done, std::min(kMaxRunPoints, run.count - done)};
    std::fill(out + done, out + done + piece.count, Color());
    // Between beginRun and endRun, runPoints() is the size of this piece; askRun compares nested
    // requests with it.
    requests.beginRun(piece.count);
    askRun(requests, piece, t, layer, out + done);
    requests.endRun();
    if (!requests.drawsInOrder()) {
      // Random numbers were drawn in another order than the points asked one by one
      // would draw them (effects that draw them on top of each other): the numbers go
      // back, and the points are asked one by one.
      RandomSequence::ofThisThread().rewind();
      // The first attempt has already written colours here, so the piece is cleared again before
      // its points are asked singly.
      std::fill(out + done, out + done + piece.count, Color());
      for (int i = 0; i < piece.count; i++)
        askPoint(piece.x[i], piece.y[i], t, layer, out[done + i]);
    }
  }
}

// Handles three cases: no run in progress, a run of another size, and the run being answered. In
// the last case the event is looked up once for all points, which works because they share the
// same time and layer.
void DemoProject::askRun(Requests& requests, const PointRun& run, double t, int layer, Color* out) const
{
  if (requests.runPoints() == 0) {
    // Asked while one point is being answered: the points one after another.
    for (int i = 0; i < run.count; i++)
      askPoint(run.x[i], run.y[i], t, layer, out[i]);
    return;
  }
  // For example, a renderer answering 100 points that asks for 50 gets 50 placeholder colours. The
  // size is all that is compared here, so a run form should pass on its points in full and in the
  // same order.
  if (run.count != requests.runPoints()) { // not the points of the run being answered
    fillPlaceholder(run.count, out);
    return;
  }
  const DemoLayer::Found found = answeringEvent(t, layer);
  if (found.event != nullptr)
    found.event->answerRun(run, t, found.local, out);
  else
    fillPlaceholder(run.count, out);
}

// Looks at the given layer first and then at those beneath it. A number outside the stack fails
// the loop condition at once and gives null.
DemoLayer* DemoProject::getFirstLayerWithEvent(double t, int layer) const
{
  for (int i = layer; i >= 0 && i < numberOfLayers; i--) {
    if (layers[i]->hasEventAt(t))
      return layers[i];
  }
  return nullptr;
}

// Each layer gets the whole span; its events decide for themselves whether they overlap it.
void DemoProject::initializeForRendering(double from, double to)
{
  for (int i = 0; i < numberOfLayers; i++)
    layers[i]->initializeForRendering(from, to);
}

void DemoProject::deinitializeRendering()
{
  for (int i = 0; i < numberOfLayers; i++)
    layers[i]->deinitializeRendering();
}

// Events are written layer by layer in time order, each with its distance from the one before.
// readFrom depends on that order to add the distances up into start times.
bool DemoProject::writeTo(BMessage* message)
{
  if (message == nullptr)
    return false;
  message->AddInt32(kVersionField, kFormatVersion);
  message->AddInt32(kLayersField, numberOfLayers);
  // The offset means nothing without a file, so the two are stored together or not at all.
  if (!soundtrackFile.empty()) {
    message->AddString(kSoundtrackField, soundtrackFile.c_str());
    message->AddDouble(kSoundtrackOffsetField, soundtrackOffset);
  }
  if (tempo) {
    BMessage stored(0);
    stored.AddDouble(kTempoBeatsPerMinute, tempo->beatsPerMinute);
    stored.AddDouble(kTempoOffset, tempo->offset);
    stored.AddInt32(kTempoBeatsPerBar, tempo->beatsPerBar);
    message->AddMessage(kTempoField, &stored);
  }
  for (const KeyTrack& track : tracks) {
    BMessage stored(0);
    stored.AddString(kTrackName, track.name().c_str());
    // Each key adds one value to all four fields, which gives the equal counts that readTracks
    // demands.
    for (const TrackKey& key : track.keys()) {
      stored.AddDouble(kKeyTime, key.time);
      stored.AddInt32(kKeyInBeats, key.inBeats ? 1 : 0);
      stored.AddDouble(kKeyValue, key.value);
      stored.AddInt32(kKeyInterpolation, static_cast<int32>(key.toNext));
    }
    if (message->AddMessage(kTrackField, &stored) != B_OK)
      return false;
  }
  for (int i = 0; i < numberOfLayers; i++) {
    for (DemoScriptEvent* e = layers[i]->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      BMessage event(0);
      event.AddInt32(kEventLayer, i);
      // For the first event of a layer the distance is its start time; for later ones it counts
      // from the start, not the end, of the previous event.
      event.AddDouble(kEventDistance, e->getDistance());
      event.AddDouble(kEventDuration, e->getDuration());
      // An event whose renderer could not be found still writes the name it was loaded with, so
      // saving does not lose it. An event with neither a renderer nor a configuration writes an
      // empty text, which keeps the display text "[None]" out of the document.
      event.AddString(kEventRenderer, e->isConfigured() || e->getRenderer() ? e->getRendererName() : "");
      if (e->getConfiguration() != nullptr)
        event.AddMessage(kEventConfiguration, e->getConfiguration());
      if (message->AddMessage(kEventField, &event) != B_OK)
        return false;
    }
  }
  return true;
}

// Reads soundtrack, tempo, tracks and events into local variables, any of which can still fail,
// and then replaces the members in one stretch that has no failing return.
bool DemoProject::readFrom(BMessage* message)
{
  if (message == nullptr || !typeIs(*message, kVersionField, B_INT32_TYPE) ||
      message->FindInt32(kVersionField) != kFormatVersion || !typeIs(*message, kLayersField, B_INT32_TYPE))
    return false;
  const int32 layerCount = message->FindInt32(kLayersField);
  if (layerCount < 1 || layerCount > kMaxLayers)
    return false;
  // The soundtrack, when there is one: a text and a finite time.
  type_code type = 0;
  std::string soundtrack;
  double offset = 0;
  if (message->GetInfo(kSoundtrackField, &type) == B_OK) {
    if (type != B_STRING_TYPE)
      return false;
    soundtrack = message->FindString(kSoundtrackField);
  }
  if (message->GetInfo(kSoundtrackOffsetField, &type) == B_OK) {
    if (type != B_DOUBLE_TYPE)
      return false;
    offset = message->FindDouble(kSoundtrackOffsetField);
    // Written as a negated comparison so that NaN is refused too: every comparison with NaN is
    // false. The checks on event times below use the same form.
    if (!(std::fabs(offset) <= kMaxTime))
      return false;
  }

  std::optional<Tempo> storedTempo;
  std::vector<KeyTrack> storedTracks;
  // Without a stored tempo, keys on beats are placed by the default one, as tempoOrDefault() does
  // later.
  if (!readTempo(*message, storedTempo) || !readTracks(*message, storedTempo.value_or(Tempo()), storedTracks))
    return false;

  int32 eventCount = 0;
  type_code eventType = 0;
  if (message->GetInfo(kEventField, &eventType, &eventCount) == B_OK) {
    if (eventType != B_MESSAGE_TYPE || eventCount > kMaxEvents)
      return false;
  } else {
    eventCount = 0;
  }

  // Build the new layers aside; the document changes only when all of it is valid.
  struct LayerSet {
    // The layers are held by unique_ptr, so each early return below destroys those built so far.
    std::vector<std::unique_ptr<DemoLayer>> layers;
  } loaded;
  for (int32 i = 0; i < layerCount; i++) {
    loaded.layers.emplace_back(new DemoLayer(this));
    loaded.layers.back()->setNumber(i);
  }
  // Kept per layer, so events of different layers may be mixed in the message; only those of one
  // layer must come in order.
  std::vector<DemoScriptEvent*> lastOnLayer(layerCount, nullptr);
  std::vector<double> lastStart(layerCount, 0.0);
  std::vector<std::string> missing;

  for (int32 k = 0; k < eventCount; k++) {
    BMessage stored(0);
    if (message->FindMessage(kEventField, k, &stored) != B_OK)
      return false;
    if (!typeIs(stored, kEventLayer, B_INT32_TYPE) || !typeIs(stored, kEventDistance, B_DOUBLE_TYPE) ||
        !typeIs(stored, kEventDuration, B_DOUBLE_TYPE) || !typeIs(stored, kEventRenderer, B_STRING_TYPE))
      return false;
    const int32 layer = stored.FindInt32(kEventLayer);
    const double distance = stored.FindDouble(kEventDistance);
    const double length = stored.FindDouble(kEventDuration);
    if (layer < 0 || layer >= layerCount || !std::isfinite(distance) || !std::isfinite(length) ||
        !(length > 0))
      return false;
    DemoScriptEvent* previous = lastOnLayer[layer];
    // A first event with distance 2 and duration 3 starts at 2. A second one with distance 4 then
    // starts at 6, one second after the first ends.
    const double start = previous != nullptr ? lastStart[layer] + distance : distance;
    // Events of a layer come in time order and never overlap.
    if (previous != nullptr && !(distance >= previous->getDuration()))
      return false;
    if (!(std::fabs(start) <= kMaxTime) || !(std::fabs(start + length) <= kMaxTime))
      return false;
    // An event lasts some time as its times are kept: a duration lost in the start time
    // (1e-11 s at 1e6 s) would give an event that covers no time, and a next event at
    // the same start.
    if (!(start + length > start))
      return false;

    const char* rendererName = stored.FindString(kEventRenderer);
    TrovixLayerRendererAddOn* renderer = nullptr;
    TrovixAddOnConfiguration* configuration = nullptr;
    // Without a stored configuration no renderer is looked up; the event keeps only the name.
    if (typeIs(stored, kEventConfiguration, B_MESSAGE_TYPE)) {
      if (rendererLookup && rendererName[0] != '\0')
        renderer = rendererLookup(rendererName);
      configuration = renderer != nullptr ? renderer->newConfigurationInstance() : nullptr;
      if (configuration == nullptr) {
        // A plain configuration takes the stored fields when the renderer is unknown or supplies
        // none of its own. It keeps the event's settings, so they are written again when the
        // document is saved.
        configuration = new TrovixAddOnConfiguration(rendererName);
        renderer = nullptr;
      }
      stored.FindMessage(kEventConfiguration, configuration);
      if (renderer == nullptr && rendererName[0] != '\0' &&
          std::find(missing.begin(), missing.end(), rendererName) == missing.end())
        missing.emplace_back(rendererName);
    }

    DemoLayer* target = loaded.layers[layer].get();
    DemoScriptEvent* event = new DemoScriptEvent(target);
    // linkAfter changes the head through a pointer, so the head is copied out and set back. It
    // only changes for the first event of a layer.
    DemoScriptEvent* head = target->getFirstEvent();
    event->linkAfter(previous, &head, distance, length);
    target->setFirstEvent(head);
    // Either the renderer or the name is passed: a bound renderer gives its own name.
    event->restore(renderer, renderer ? nullptr : rendererName, configuration);
    lastOnLayer[layer] = event;
    lastStart[layer] = start;
  }

  // All checks have passed. The old layers must go before the array is replaced, and release()
  // hands each new layer over so that the local set does not destroy it as well.
  releaseLayers();
  layers = new DemoLayer*[layerCount];
  for (int32 i = 0; i < layerCount; i++)
    layers[i] = loaded.layers[i].release();
  numberOfLayers = layerCount;
  missingRenderers = std::move(missing);
  setSoundtrack(soundtrack, offset);
  tempo = storedTempo;
  tracks = std::move(storedTracks);
  // Comes last because it walks the new layers, and their formulas must find the new tempo and
  // tracks in place.
  formulaWordsChanged(true);
  return true;
}

// Keys on beats move with the tempo: a beat takes 0.5 s at 120 per minute and 1 s at 60. The track
// names stay, so only values are reported as changed.
void DemoProject::setTempo(std::optional<Tempo> newTempo)
{
  tempo = newTempo;
  for (KeyTrack& track : tracks)
    track.placeKeys(tempoOrDefault());
  formulaWordsChanged(false);
}

// The lengths are compared first because strncasecmp looks at name.size() characters only: asking
// for "Bass" would otherwise match a track "Bassline". The bounded compare is needed because a
// string_view need not end in a null character.
int DemoProject::trackIndex(std::string_view name) const
{
  for (size_t i = 0; i < tracks.size(); i++) {
    const std::string& own = tracks[i].name();
    if (own.size() == name.size() && strncasecmp(own.data(), name.data(), name.size()) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

// Replacing keeps the track's position, so other indices stay valid and only values change. A new
// track goes to the end and adds a name.
void DemoProject::setTrack(KeyTrack track)
{
  track.placeKeys(tempoOrDefault());
  const int index = trackIndex(track.name());
  if (index >= 0) {
    tracks[static_cast<size_t>(index)] = std::move(track);
    formulaWordsChanged(false);
    return;
  }
  tracks.push_back(std::move(track));
  formulaWordsChanged(true);
}

// Erasing moves later tracks down by one, so an index taken from trackIndex before this call may
// now mean another track.
bool DemoProject::removeTrack(std::string_view name)
{
  const int index = trackIndex(name);
  if (index < 0)
    return false;
  tracks.erase(tracks.begin() + index);
  formulaWordsChanged(true);
  return true;
}

void DemoProject::setSoundEnvelope(std::shared_ptr<const SoundEnvelope> analysed)
{
  sound = std::move(analysed);
  formulaWordsChanged(false);
}

// Visits every event of every layer, so its cost grows with the whole document rather than with
// the size of the change.
void DemoProject::formulaWordsChanged(bool names)
{
  for (int i = 0; i < numberOfLayers; i++) {
    for (DemoScriptEvent* e = layers[i]->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      if (names)
        e->formulaWords.namesChanged();
      else
        e->formulaWords.valuesChanged();
    }
  }
}

// An empty file also resets the offset to 0, so a later file does not inherit the old one.
void DemoProject::setSoundtrack(const std::string& file, double offset)
{
  soundtrackFile = file;
  soundtrackOffset = file.empty() ? 0 : offset;
}
