/*
 * Converts between scene JSON and a DemoProject, in both directions. On import, sceneToDocument
 * parses the text, lets a SceneReader check the values and collect the events, sorts these by
 * layer and start, and links them into the layers once soundtrack, tempo and tracks are set. On
 * export, documentToScene walks the layers while exportedParameters compares each stored parameter
 * with what import would accept, and replaces or leaves out the rest with a warning. SceneReader
 * reports bad input by throwing a HostError that names the place in the scene.
 */
#include "JsonScene.h"

#include "AddOnNames.h"
#include "AddOnRegistry.h"
#include "ColorMessage.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "DocumentMusic.h"
#include "HostError.h"
#include "NameSuggestions.h"
#include "Parameters.h"
#include "StrictJson.h"
#include "TextParse.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>

using json = nlohmann::ordered_json;

namespace {

// An entry of "events" that has passed its checks but is not yet a DemoScriptEvent. The index is
// kept because sorting moves the entries, while messages must still name the one the user wrote.
struct SceneEvent {
  size_t index;  // place in "events"
  int layer;
  double start;
  double duration;
  TrovixLayerRendererAddOn* renderer;
  // Points into the parsed scene, so that JSON must outlive this struct; null when the entry has
  // no "parameters".
  const json* parameters;
};

// Reads and checks single values. It holds nothing but the source name, so its methods can be
// called in any order; each failed check leaves through fail(), so a method that returns has
// accepted its value. `place` is the path shown to the user, such as "events[2].start".
class SceneReader {
public:
  explicit SceneReader(std::string source) : source(std::move(source)) {}

  // Being [[noreturn]], it lets callers go on without an else after a failed check. With source
  // "a.json" and place "layers" the text starts "a.json: layers: "; an empty place stands for the
  // scene as a whole and drops the second part.
  [[noreturn]] void fail(const std::string& place, const std::string& what, int code = kExitBadInput) const
  {
    throw HostError(code, aboutFile(source, (place.empty() ? "" : place + ": ") + what));
  }

  // The result refers into `object` and is not a copy, so `object` has to outlive it.
  const json& member(const json& object, const char* key, const std::string& place) const
  {
    const auto found = object.find(key);
    if (found == object.end())
      fail(place, std::string("\"") + key + "\" is missing");
    return *found;
  }

  double number(const json& value, const std::string& place) const
  {
    // Whole numbers count as numbers too: 3 and 3.0 are both accepted here, unlike in whole().
    if (!value.is_number())
      fail(place, "a number is expected");
    const double d = value.get<double>();
    // Callers test ranges with comparisons such as fabs(x) > limit, which are false for NaN and
    // would let it pass.
    if (!std::isfinite(d))
      fail(place, "a finite number is expected");
    return d;
  }

  int64_t whole(const json& value, const std::string& place) const
  {
    if (!value.is_number_integer())
      fail(place, "a whole number is expected");
    // An unsigned value above INT64_MAX would turn negative in the conversion. Clamped to
    // INT64_MAX it stays huge, and the caller's own range check refuses it.
    return value.is_number_unsigned() && value.get<uint64_t>() > INT64_MAX ? INT64_MAX : value.get<int64_t>();
  }

  // Only the keys of `allowed` may appear in the object: another is named with the keys
  // there are, and the one most likely meant.
  void checkKeys(const json& object, const std::vector<std::string>& allowed, const std::string& place) const
  {
    for (const auto& [key, value] : object.items()) {
      (void)value;
      if (std::find(allowed.begin(), allowed.end(), key) != allowed.end())
        continue;
      std::string keys;
      for (const std::string& k : allowed)
        keys += (keys.empty() ? "" : ", ") + k;
      const std::string meant = didYouMean(key, allowed);
      // A misspelt "ofset" in the soundtrack is reported at "soundtrack.ofset", with the list
      // "(keys: file, offset)" at the end. At the top level the place is empty and the key stands
      // alone.
      fail((place.empty() ? "" : place + ".") + key, "unknown key" + (meant.empty() ? "" : "; " + meant) +
                                                         " (keys: " + keys + ")");
    }
  }

  // Sets the field that `given` names, in any case ("levels" for "LEVELS").
  void setField(TrovixAddOnConfiguration& configuration, const std::string& given, const json& value,
                const std::string& place) const
  {
    // From here on the field goes by the name the configuration uses; `given` is kept only for the
    // message about an unknown name.
    const std::string field = parameterNamed(configuration, given);
    if (field.empty()) {
      const char* addOnName = configuration.getAddOnName(); // an add-on made elsewhere may set none
      fail(place, noParameterText(configuration, given, std::string("\"") + (addOnName ? addOnName : "") + "\""));
    }
    const ParameterKind kind = parameterKind(configuration, field);
    // The neutral value is not stored here. It serves std::visit below, which picks the branch by
    // the type it holds, so the effect and not the scene decides which JSON type is expected.
    const std::optional<ParameterValue> neutral = kind.neutral();
    if (!neutral)
      fail(place, "this parameter cannot be set");
    // Texts and whole numbers are set as --set sets them, with its checks.
    const auto setFromText = [&](const std::string& text) {
      // The HostError from setParameter does not know the place in the scene. It is caught and
      // thrown again through fail(), which puts source and place in front and uses the exit code
      // kExitBadInput.
      try {
        setParameter(configuration, field, text);
      } catch (const HostError& e) {
        fail(place, e.what());
      }
    };
    std::visit(EachForm{[&](const std::string&) {
                          if (!value.is_string())
                            fail(place, "a string is expected");
                          setFromText(value.get<std::string>());
                        },
                        [&](int32) {
                          // Tested as 64 bits before the value is handed on as int32: 2147483648
                          // is refused here instead of wrapping to a negative number.
                          const int64_t n = whole(value, place);
                          if (n < INT32_MIN || n > INT32_MAX)
                            fail(place, "the number is out of range");
                          setFromText(std::to_string(n));
                        },
                        [&](double) { configuration.ReplaceDouble(field.c_str(), number(value, place)); },
                        [&](const Color&) {
                          if (!value.is_array() || value.size() != 4)
                            fail(place, "a colour [red, green, blue, transparency] is expected");
                          // Each channel a number, or inside a document a formula:
                          // ["0.5+0.5*Pulse BEAT", 0, 0, 0].
                          const FormulaContext* context = configuration.getFormulaContext();
                          // The colour is put together in full and replaces the field in one step
                          // at the end, so a rejected channel leaves the field as it was.
                          BMessage message(0);
                          message.AddString("CLASSTYPE", "COLOR");
                          for (int k = 0; k < 4; k++) {
                            const std::string at = place + "[" + std::to_string(k) + "]";
                            // Without a formula context a string also goes to number(), which
                            // refuses it. Numbers are stored as doubles and formulas as strings;
                            // parameterJson later tells the two apart by that type.
                            if (!value[k].is_string() || context == nullptr) {
                              message.AddDouble(kColourChannels[k], number(value[k], at));
                              continue;
                            }
                            const std::string text = value[k].get<std::string>();
                            // Checked before it is stored, so the user learns of a bad formula at
                            // import, with the channel's index in the place.
                            const std::string problem = formulaProblem(text, context);
                            if (!problem.empty())
                              fail(at, "formula \"" + text + "\" rejected: " + problem);
                            message.AddString(kColourChannels[k], text.c_str());
                          }
                          configuration.ReplaceMessage(field.c_str(), &message);
                        }},
               *neutral);
  }

  // Checks one entry without touching any document. `layers` is the number of layers, so the valid
  // values are 0 to layers - 1. The contents of "parameters" are not looked at yet: they can only
  // be judged against the configuration of the finished event.
  SceneEvent event(const json& item, size_t index, int layers) const
  {
    const std::string place = "events[" + std::to_string(index) + "]";
    if (!item.is_object())
      fail(place, "an object is expected");
    checkKeys(item, {"layer", "start", "duration", "effect", "parameters"}, place);
    SceneEvent e{index, 0, 0, 0, nullptr, nullptr};
    const int64_t layer = whole(member(item, "layer", place), place + ".layer");
    // The range is tested on the 64-bit value, before the cast to int could cut it down to a
    // valid-looking layer.
    if (layer < 0 || layer >= layers)
      fail(place + ".layer", "layer " + std::to_string(layer) + " is out of range (0 to " +
                                 std::to_string(layers - 1) + ")");
    e.layer = static_cast<int>(layer);
    e.start = number(member(item, "start", place), place + ".start");
    e.duration = number(member(item, "duration", place), place + ".duration");
    if (!(e.duration > 0))
      fail(place + ".duration", "must be more than 0");
    // Both ends are tested, because a start inside the limit can still have an end beyond it. The
    // limit applies on both sides of zero, so negative starts are accepted.
    if (std::fabs(e.start) > DemoProject::kMaxTime || std::fabs(e.start + e.duration) > DemoProject::kMaxTime)
      fail(place, "times must lie within " + formatNumber(DemoProject::kMaxTime) + " s");
    const json& effect = member(item, "effect", place);
    if (!effect.is_string())
      fail(place + ".effect", "a string is expected");
    // An unknown effect ends with kExitAddOn instead of kExitBadInput: the scene may be in order
    // and only the add-on missing.
    e.renderer = AddOnRegistry::instance().findRenderer(effect.get<std::string>());
    if (e.renderer == nullptr)
      fail(place + ".effect", noEffectText(effect.get<std::string>()), kExitAddOn);
    const auto parameters = item.find("parameters");
    if (parameters != item.end()) {
      if (!parameters->is_object())
        fail(place + ".parameters", "an object is expected");
      e.parameters = &*parameters;
    }
    return e;
  }

  // "soundtrack": {"file": "music.ogg", "offset": 1.5}, the offset 0 when left out.
  void soundtrack(const json& value, DemoProject& document) const
  {
    const std::string place = "soundtrack";
    if (!value.is_object())
      fail(place, "an object {\"file\": ..., \"offset\": ...} is expected");
    checkKeys(value, {"file", "offset"}, place);
    const json& file = member(value, "file", place);
    // documentToScene takes an empty file name to mean that there is no soundtrack, so an empty
    // one is refused here.
    if (!file.is_string() || file.get<std::string>().empty())
      fail(place + ".file", "a file name is expected");
    double offset = 0;
    if (value.contains("offset")) {
      offset = number(value["offset"], place + ".offset");
      if (std::fabs(offset) > DemoProject::kMaxTime)
        fail(place + ".offset", "must lie within " + formatNumber(DemoProject::kMaxTime) + " s");
    }
    document.setSoundtrack(file.get<std::string>(), offset);
  }

  // "tempo": {"bpm": 120, "offset": 0.5, "beatsPerBar": 4}, offset 0 and 4 beats a bar
  // when left out.
  void tempo(const json& value, DemoProject& document) const
  {
    const std::string place = "tempo";
    if (!value.is_object())
      fail(place, "an object {\"bpm\": ..., \"offset\": ..., \"beatsPerBar\": ...} is expected");
    checkKeys(value, {"bpm", "offset", "beatsPerBar"}, place);
    // Starts with the defaults of Tempo; the offset and the beats per bar are overwritten only
    // when the scene gives them. The document gets the tempo at the end, after all checks.
    Tempo tempo;
    tempo.beatsPerMinute = number(member(value, "bpm", place), place + ".bpm");
    // Both bounds are themselves allowed.
    if (!(tempo.beatsPerMinute >= Tempo::kMinBeatsPerMinute && tempo.beatsPerMinute <= Tempo::kMaxBeatsPerMinute))
      fail(place + ".bpm", "must be " + formatNumber(Tempo::kMinBeatsPerMinute) + " to " +
                               formatNumber(Tempo::kMaxBeatsPerMinute));
    if (value.contains("offset")) {
      tempo.offset = number(value["offset"], place + ".offset");
      if (std::fabs(tempo.offset) > DemoProject::kMaxTime)
        fail(place + ".offset", "must lie within " + formatNumber(DemoProject::kMaxTime) + " s");
    }
    if (value.contains("beatsPerBar")) {
      const int64_t n = whole(value["beatsPerBar"], place + ".beatsPerBar");
      if (n < 1 || n > Tempo::kMaxBeatsPerBar)
        fail(place + ".beatsPerBar", "must be 1 to " + std::to_string(Tempo::kMaxBeatsPerBar));
      tempo.beatsPerBar = static_cast<int>(n);
    }
    document.setTempo(tempo);
  }

  // "tracks": {"cam": [{"time": 0, "value": 0.2, "interpolation": "linear"},
  //                    {"beat": 4, "value": 1}]}: each key at a time in seconds or at a
  // beat, the interpolation to the next key step when left out.
  void tracks(const json& value, DemoProject& document) const
  {
    if (!value.is_object())
      fail("tracks", "an object of tracks {\"NAME\": [keys], ...} is expected");
    for (const auto& [name, keys] : value.items()) {
      const std::string place = "tracks." + name;
      if (!KeyTrack::validName(name))
        fail(place, "a track's name is letters, digits and _, not starting with a digit, at most 40");
      // Each finished track is put into the document before the next one is read, so this lookup
      // also finds the earlier tracks of the same scene.
      if (document.trackIndex(name) >= 0)
        fail(place, "another track has this name (names do not tell case apart)");
      if (!keys.is_array())
        fail(place, "a list of keys is expected");
      std::vector<TrackKey> read;
      for (size_t k = 0; k < keys.size(); k++) {
        const std::string at = place + "[" + std::to_string(k) + "]";
        const json& item = keys[k];
        if (!item.is_object())
          fail(at, "a key {\"time\" or \"beat\": ..., \"value\": ..., \"interpolation\": ...} is expected");
        checkKeys(item, {"time", "beat", "value", "interpolation"}, at);
        TrackKey key;
        key.inBeats = item.contains("beat");
        // The two flags must differ. Equal flags mean that both keys are there (true and true) or
        // neither is (false and false), and one message covers both cases.
        if (key.inBeats == item.contains("time"))
          fail(at, "give either \"time\" (seconds) or \"beat\"");
        key.time = number(item[key.inBeats ? "beat" : "time"], at + (key.inBeats ? ".beat" : ".time"));
        // The same limit holds for seconds and for beats, which is why this message names no unit.
        if (std::fabs(key.time) > DemoProject::kMaxTime)
          fail(at, "times must lie within " + formatNumber(DemoProject::kMaxTime));
        key.value = number(member(item, "value", at), at + ".value");
        if (item.contains("interpolation")) {
          const json& way = item["interpolation"];
          // Anything but a string becomes nullopt as well, so a number and an unknown word lead to
          // the same message.
          const auto interpolation = way.is_string() ? interpolationNamed(way.get<std::string>()) : std::nullopt;
          if (!interpolation)
            fail(at + ".interpolation", "one of \"step\", \"linear\", \"smooth\", \"ramp\" is expected");
          // Without an "interpolation" the key keeps the default that TrackKey sets.
          key.toNext = *interpolation;
        }
        read.push_back(key);
      }
      document.setTrack(KeyTrack(name, std::move(read), document.tempoOrDefault()));
    }
  }

  std::string source;
};

// The distance after an event starting at `previousStart` that makes the summed start
// time come out exactly at `start`, and at least `least`.
double distanceTo(double previousStart, double start, double least)
{
  double d = start - previousStart;
  // Because of rounding, previousStart + (start - previousStart) can miss `start` by a little.
  // Each pass moves d to the next double in the direction that closes the gap. The limit of 8 ends
  // the loop when no d gives the exact sum.
  for (int i = 0; i < 8 && previousStart + d != start; i++)
    d = std::nextafter(d, previousStart + d < start ? INFINITY : -INFINITY);
  // Below `least` only when start is exactly previousStart + least.
  return std::max(d, least);
}

// An event whose duration is lost in its start time (1e-11 s at 1e6 s) would last no time.
void checkLasts(const SceneReader& reader, const DemoScriptEvent& event, const SceneEvent& e)
{
  // Compares the end with the start, since a positive duration can vanish in the addition. Doubles
  // near 1e6 lie about 1.2e-10 apart, so 1e6 + 1e-11 rounds back to 1e6.
  if (!(event.endTime() > event.startTime()))
    reader.fail("events[" + std::to_string(e.index) + "].duration",
                formatNumber(e.duration) + " s is less than the stored precision of a time at " +
                    formatNumber(event.startTime()) + " s (the event would last no time)");
}

} // namespace

std::unique_ptr<DemoProject> sceneToDocument(const std::string& jsonText, const std::string& source)
{
  const SceneReader reader(source);
  // Must stay alive until the last event has its parameters, because the SceneEvents point into
  // it.
  const json scene = parseStrictJson(jsonText, source, kSceneJsonLimits);
  if (!scene.is_object())
    reader.fail("", "a JSON object {\"layers\": ..., \"events\": [...]} is expected");
  reader.checkKeys(scene, {"layers", "soundtrack", "tempo", "tracks", "events"}, "");
  // Used when "layers" is left out, so that events may then name layers 0 to 15.
  int layers = 16;
  // On a const json, operator[] with a key that does not exist is undefined behaviour. Each
  // optional part is therefore looked up with contains() first.
  if (scene.contains("layers")) {
    const int64_t n = reader.whole(scene["layers"], "layers");
    if (n < 1 || n > DemoProject::kMaxLayers)
      reader.fail("layers", "must be 1 to " + std::to_string(DemoProject::kMaxLayers));
    layers = static_cast<int>(n);
  }
  std::vector<SceneEvent> events;
  if (scene.contains("events")) {
    const json& list = scene["events"];
    if (!list.is_array())
      reader.fail("events", "a list is expected");
    // The size is tested before the entries are read, so a list that is too long fails without the
    // work of checking them.
    if (list.size() > static_cast<size_t>(DemoProject::kMaxEvents))
      reader.fail("events", "more than " + std::to_string(DemoProject::kMaxEvents) + " events");
    for (size_t i = 0; i < list.size(); i++)
      events.push_back(reader.event(list[i], i, layers));
  }
  // Linking needs the events of a layer together and in order of time, while the scene may list
  // them freely. For example (layer 1, start 0), (layer 0, start 5), (layer 0, start 2) become the
  // indexes 2, 1, 0. The sort is stable, so events with equal starts keep the order of the file.
  std::stable_sort(events.begin(), events.end(), [](const SceneEvent& a, const SceneEvent& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.start < b.start;
  });

  auto document = std::make_unique<DemoProject>(layers);
  if (scene.contains("soundtrack"))
    reader.soundtrack(scene["soundtrack"], *document);
  // Before the events: their formulas may read the tempo and the tracks.
  if (scene.contains("tempo"))
    reader.tempo(scene["tempo"], *document);
  // Has to follow the tempo, because tracks() passes the document's current tempo to each
  // KeyTrack.
  if (scene.contains("tracks"))
    reader.tracks(scene["tracks"], *document);
  const SceneEvent* previous = nullptr;
  double previousStart = 0;
  DemoScriptEvent* previousEvent = nullptr;
  // Holds pointers into `events`, which must not grow or be reordered from here on.
  std::vector<std::pair<const DemoScriptEvent*, const SceneEvent*>> placed;
  for (const SceneEvent& e : events) {
    const std::string place = "events[" + std::to_string(e.index) + "]";
    // A new layer begins: its first event has no predecessor to be linked to or measured from.
    if (previous == nullptr || previous->layer != e.layer)
      previousEvent = nullptr;
    DemoLayer* layer = document->getLayer(e.layer);
    // The first event of a layer is placed by its start, the later ones by the distance from start
    // to start. Starts at 2 and 7 give the distances 2 and 5.
    double distance = e.start;
    if (previousEvent != nullptr) {
      // Events may touch but not overlap: after one that starts at 2 and lasts 3, a start at 5
      // passes and 4.9 fails. previousStart is the start the linked event reports, not the number
      // from the scene, as the two can differ by rounding.
      if (e.start < previousStart + previous->duration)
        reader.fail(place, "overlaps events[" + std::to_string(previous->index) + "] on layer " +
                               std::to_string(e.layer) + " (which ends at " +
                               formatNumber(previousStart + previous->duration) + " s)");
      // The duration of the previous event is the lower bound, so rounding cannot pull this event
      // back into it.
      distance = distanceTo(previousStart, e.start, previous->duration);
    }
    auto* event = new DemoScriptEvent(layer);
    // linkAfter takes the address of the head since it may change it, as for the first event of a
    // layer; setFirstEvent then stores the result. The event is linked before the checks below, so
    // it already belongs to the layer's list if one of them throws.
    DemoScriptEvent* head = layer->getFirstEvent();
    event->linkAfter(previousEvent, &head, distance, e.duration);
    layer->setFirstEvent(head);
    // Times are stored as the distance from the event before and a duration; where the
    // start times come out closer than that can tell apart, two events would share one
    // start and the first would last no time at all.
    if (previousEvent != nullptr && !(event->startTime() > previousStart))
      reader.fail(place, "starts less than the stored precision after events[" + std::to_string(previous->index) +
                             "] (both would start at " + formatNumber(previousStart) + " s)");
    placed.emplace_back(event, &e);
    // Must come before the parameters: the fields that setField can fill are those of this
    // effect's configuration.
    event->changeLayerRenderer(e.renderer);
    if (e.parameters != nullptr) {
      std::map<std::string, std::string> given; // each field by the key that set it
      for (const auto& [key, value] : e.parameters->items()) {
        const std::string keyPlace = place + ".parameters." + key;
        // Duplicates are compared by field and not by key, so "levels" and "LEVELS" count as the
        // same parameter given twice.
        const std::string field = parameterNamed(*event->getConfiguration(), key);
        // On a duplicate, emplace leaves the first entry in place, so earlier->second is the key
        // that came first. An unknown name gives an empty field and goes on to setField, which
        // reports it.
        const auto [earlier, first] = given.emplace(field, key);
        if (!field.empty() && !first)
          reader.fail(keyPlace, field + " is given twice (as \"" + earlier->second + "\" and \"" + key + "\")");
        reader.setField(*event->getConfiguration(), key, value, keyPlace);
      }
    }
    previous = &e;
    previousEvent = event;
    // Read back from the event, because the summed start may differ from e.start in the last
    // digits; the next distance has to build on the stored one.
    previousStart = event->startTime();
  }
  // After the check of neighbours, which names both events where two starts come closer.
  for (const auto& [event, e] : placed)
    checkLasts(reader, *event, *e);
  return document;
}

// Gives JSON null when the field has no readable value, or when a plain number is not finite and
// the caller chose asNull. JSON has no notation for infinity or NaN, so otherwise such a number
// throws.
json parameterJson(const BMessage& configuration, const std::string& field, const std::string& place,
                   NonFinite nonFinite)
{
  auto finite = [&](double d) {
    if (std::isfinite(d))
      return json(d);
    if (nonFinite == NonFinite::asNull)
      return json();
    throw HostError(kExitBadInput, place + ": " + field + " is not a finite number and cannot be written");
  };
  const std::optional<ParameterValue> value = parameterKind(configuration, field).read(configuration, field.c_str());
  if (!value)
    return json();
  return std::visit(EachForm{[](const std::string& text) { return json(text); },
                             [](int32 whole) { return json(whole); },
                             [&](double number) { return finite(number); },
                             [&](const Color&) {
                               // The Color handed to the visitor is ignored. A channel may hold a
                               // formula, and its text can only be taken from the stored message.
                               ColorMessage message;
                               configuration.FindMessage(field.c_str(), &message);
                               json channels = json::array();
                               for (const char* channel : kColourChannels) {
                                 type_code type = 0;
                                 if (message.GetInfo(channel, &type) == B_OK && type == B_STRING_TYPE)
                                   channels.push_back(textParameter(message, channel)); // a formula
                                 else
                                   channels.push_back(finite(message.FindDouble(channel)));
                               }
                               return channels;
                             }},
                    *value);
}

namespace {

// The type a field is stored in, for a message.
std::string storedTypeName(const BMessage& configuration, const std::string& field)
{
  // Starts at 0, which matches none of the cases, so a field that cannot be found ends in the
  // default.
  type_code type = 0;
  configuration.GetInfo(field.c_str(), &type);
  switch (type) {
  case B_STRING_TYPE: return "a text";
  case B_INT32_TYPE: return "a whole number";
  case B_DOUBLE_TYPE: return "a number";
  // A colour is itself stored as a message, so the type code alone cannot tell it from any other
  // message.
  case B_MESSAGE_TYPE: return holdsItsKind(configuration, field, ParameterKind::Colour) ? "a colour" : "a message";
  default: return "a value of another type";
  }
}

// "a formula", "an integer".
std::string withArticle(const std::string& noun)
{
  return (std::string("aeiou").find(noun[0]) != std::string::npos ? "an " : "a ") + noun;
}

// What import takes for a field of that kind when the stored value cannot be written:
// the value the effect reads from such a field, null for a kind import sets no value of
// (the field is then left out and takes its default on import).
json neutralValue(ParameterKind kind)
{
  if (kind.isFormula())
    return "0"; // what the evaluator makes of a rejected text
  const std::optional<ParameterValue> neutral = kind.neutral();
  // There is no neutral file name: refusedValue objects to an empty one, so the field is left out
  // instead.
  if (kind.needsFileName() || !neutral)
    return json();
  return std::visit(EachForm{[](const std::string& text) { return json(text); },
                             [](int32 whole) { return json(whole); },
                             [](double number) { return json(number); },
                             [](const Color& c) { return json::array({c.red, c.green, c.blue, c.transparency}); }},
                    *neutral);
}

// Why import would refuse the stored value of a field that holds its kind, or "".
std::string refusedValue(const TrovixAddOnConfiguration& stored, const std::string& field, ParameterKind kind)
{
  // Formulas and file names are texts too, and the branch for texts further down accepts whatever
  // it gets. These two kinds therefore have to be dealt with first.
  if (kind.isFormula()) {
    const std::string problem = formulaProblem(textParameter(stored, field), stored.getFormulaContext());
    return problem.empty() ? "" : "holds a formula the evaluator rejects (" + problem + ")";
  }
  if (kind.needsFileName())
    return textParameter(stored, field).empty() ? "names no file" : "";
  const std::optional<ParameterValue> value = kind.read(stored, field.c_str());
  // No readable value is not reported as a problem; exportedParameters leaves the field out if
  // parameterJson then gives null.
  if (!value)
    return "";
  return std::visit(
      EachForm{[](const std::string&) { return std::string(); }, [](int32) { return std::string(); },
               [](double number) {
                 return std::string(std::isfinite(number) ? "" : "holds a number that is not finite");
               },
               [&](const Color& c) {
                 // One channel is enough to refuse the whole colour, and the field then gets the
                 // neutral colour, not a mix of stored and replaced channels.
                 const bool finite = std::isfinite(c.red) && std::isfinite(c.green) && std::isfinite(c.blue) &&
                                     std::isfinite(c.transparency);
                 if (!finite)
                   return std::string("holds a colour of numbers that are not all finite");
                 ColorMessage message;
                 stored.FindMessage(field.c_str(), &message);
                 for (const char* channel : kColourChannels) {
                   type_code type = 0;
                   if (message.GetInfo(channel, &type) != B_OK || type != B_STRING_TYPE)
                     continue;
                   // Follows setField, which also takes a text as a channel only when there is a
                   // formula context.
                   const std::string problem =
                       stored.getFormulaContext() != nullptr
                           ? formulaProblem(textParameter(message, channel), stored.getFormulaContext())
                           : "formulas are known only inside a document";
                   if (!problem.empty())
                     return std::string("holds a colour whose ") + channel + " is a formula the evaluator rejects (" +
                            problem + ")";
                 }
                 return std::string();
               }},
      *value);
}

} // namespace

// The result is meant to be accepted by import, so it can differ from what is stored. A field is
// written as it stands, replaced by a neutral value, or left out; the last two come with a warning
// where the effect's own configuration shows a mismatch. An event without a configuration gives an
// empty object.
json exportedParameters(const DemoScriptEvent& event, const std::string& source)
{
  json parameters = json::object();
  const TrovixAddOnConfiguration* stored = event.getConfiguration();
  if (stored == nullptr)
    return parameters;
  const std::string place = aboutFile(source, "event " + std::to_string(event.getNumber()));
  // The kinds import expects are those of the effect's own configuration; without the
  // effect, the stored ones.
  std::unique_ptr<TrovixAddOnConfiguration> own(
      event.getRenderer() != nullptr ? event.getRenderer()->newConfigurationInstance() : nullptr);
  // Goes to stderr, which keeps warnings out of the JSON that printJson writes to standard output.
  const auto warn = [&](const std::string& field, const std::string& what) {
    std::fprintf(stderr, "trovix: %s: warning: event %d (%s): %s %s\n", source.c_str(), event.getNumber(),
                 event.getRendererName(), field.c_str(), what.c_str());
  };
  for (const std::string& field : parameterNames(*stored)) {
    // Without the effect there is nothing to compare with, so the stored values are written
    // unchecked, apart from those that come out as null.
    if (own == nullptr) {
      json value = parameterJson(*stored, field, place);
      if (!value.is_null())
        parameters[field] = std::move(value);
      continue;
    }
    // setField fails on a name the effect does not know, so a single leftover field would make
    // import refuse the whole scene.
    if (!own->HasField(field.c_str())) {
      warn(field, std::string("is no parameter of \"") + event.getRendererName() + "\"; left out");
      continue;
    }
    const ParameterKind wanted = parameterKind(*own, field);
    // The kind is asked first because refusedValue relies on the field holding it. A text in a
    // field for another kind gives "holds a text where the effect takes ...".
    const std::string problem = holdsItsKind(*stored, field, wanted)
                                    ? refusedValue(*stored, field, wanted)
                                    : "holds " + storedTypeName(*stored, field) + " where the effect takes " +
                                          withArticle(wanted.name());
    if (problem.empty()) {
      json value = parameterJson(*stored, field, place);
      if (!value.is_null())
        parameters[field] = std::move(value);
      continue;
    }
    json neutral = neutralValue(wanted);
    // Has to come before the move below, as the message still needs the content of `neutral`.
    warn(field, problem + (neutral.is_null() ? "; left out (import gives it its default)"
                                             : "; exported as " + neutral.dump()));
    if (!neutral.is_null())
      parameters[field] = std::move(neutral);
  }
  return parameters;
}

namespace {

// Indented JSON in which lists of plain values (the colours) stay on one line.
void writeJson(const json& value, std::string& out, int depth)
{
  // The caller has already indented the opening bracket, so only the inner lines and the closing
  // bracket are indented here, by two spaces a level. At depth 1 that is 4 spaces for the members
  // and 2 for the bracket.
  const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
  const std::string closing(static_cast<size_t>(depth) * 2, ' ');
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    size_t i = 0;
    for (const auto& [key, item] : value.items()) {
      // Dumping the key as JSON adds the quotes and escapes special characters in it.
      out += indent + json(key).dump() + ": ";
      writeJson(item, out, depth + 1);
      // The counter goes up before the comparison. With two members the first gives 1 < 2 and a
      // comma, the second 2 < 2 and only the line break.
      out += ++i < value.size() ? ",\n" : "\n";
    }
    out += closing + "}";
  } else if (value.is_array() && !value.empty() && (value[0].is_object() || value[0].is_array())) {
    out += "[\n";
    for (size_t i = 0; i < value.size(); i++) {
      out += indent;
      writeJson(value[i], out, depth + 1);
      out += i + 1 < value.size() ? ",\n" : "\n";
    }
    out += closing + "]";
  } else if (value.is_array()) {
    // Reached by empty lists and by those whose first element is a plain value, for example [0.5,
    // 1.0, 0.0, 0.0]. The first element alone decides the layout.
    out += "[";
    for (size_t i = 0; i < value.size(); i++)
      out += (i ? ", " : "") + value[i].dump();
    out += "]";
  } else {
    // Plain values, and also empty objects, which come out as {}.
    out += value.dump();
  }
}

} // namespace

std::string documentToScene(const DemoProject& document, const std::string& source)
{
  json events = json::array();
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    // Follows the links of the layer, so the events come out layer by layer in linked order.
    // startTime() gives times from the start of the demo, not the stored distances, which is what
    // import expects.
    for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      json item = {{"layer", i}, {"start", e->startTime()}, {"duration", e->getDuration()},
                   {"effect", e->getRendererName()}};
      item["parameters"] = exportedParameters(*e, source);
      events.push_back(std::move(item));
    }
  }
  // The double braces matter: a list of pairs that begin with a string becomes an object, here one
  // with the single member "layers".
  json scene = {{"layers", document.getNumberOfLayers()}};
  // The optional parts are written only when the document has them; import copes without them.
  if (!document.getSoundtrackFile().empty())
    scene["soundtrack"] = {{"file", document.getSoundtrackFile()}, {"offset", document.getSoundtrackOffset()}};
  if (const auto& tempo = document.getTempo())
    scene["tempo"] = tempoJson(*tempo);
  if (!document.getTracks().empty())
    scene["tracks"] = tracksJson(document.getTracks());
  // Members are written in the order they were added, so the long list of events ends up last.
  scene["events"] = std::move(events);
  return jsonText(scene, source);
}

std::string jsonText(const json& value, const std::string& source)
{
  // dump() throws a type_error for a string that is not valid UTF-8, which a stored text or name
  // can be. It becomes a HostError here, so the user gets one line and an exit code.
  try {
    std::string text;
    writeJson(value, text, 0);
    return text + "\n";
  } catch (const json::type_error&) {
    throw HostError(kExitBadInput, aboutFile(source, "holds text that is not valid UTF-8; it cannot be written as JSON"));
  }
}

void printJson(const json& value, const std::string& source)
{
  // The text is complete before the first byte is written, so a failure in jsonText leaves no half
  // scene on standard output.
  std::cout << jsonText(value, source);
  // A full disk may show only when the buffer is written out, so the stream is flushed before its
  // state is tested.
  std::cout.flush();
  if (!std::cout)
    throw HostError(kExitIo, "cannot write to standard output");
}
