#ifndef TROVIX_JSON_SCENE_H
#define TROVIX_JSON_SCENE_H

#include "DemoProject.h"
#include "StrictJson.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class BMessage;
class DemoScriptEvent;

// The JSON text form of a document (docs/json-format.md):
//   {"layers": N, "soundtrack": {"file": F, "offset": S},
//    "events": [{"layer": L, "start": S, "duration": D,
//                "effect": "<add-on name>", "parameters": {...}}]}
// The soundtrack's file is as written (relative to the scene's directory when it is
// relative); the caller rebases it for a document elsewhere.
// Formulas and paths are strings, int32 fields integers, double fields numbers and
// colours [red, green, blue, transparency]. Times are written in their shortest exact
// form, so export followed by import gives the same start times and durations.

// Largest JSON scene file that is read; more is refused by its size, before anything is
// parsed. 100000 events of ordinary effects take about 25 MB.
inline constexpr size_t kMaxSceneBytes = size_t(64) << 20;
// What a scene may hold: no list or object longer than the events of a document, and
// values enough for 64 an event. Parsing a scene takes at most about 0.5 GB.
inline constexpr JsonLimits kSceneJsonLimits{size_t(DemoProject::kMaxEvents), size_t(DemoProject::kMaxEvents) * 64};

// Throws HostError naming the place (events[i].parameters.FIELD) when the scene is not
// valid, or naming the line when it is no valid JSON or breaks the limits above (also a
// key given twice in one object, a text with a NUL character); `source` names the scene
// in the message.
std::unique_ptr<DemoProject> sceneToDocument(const std::string& jsonText, const std::string& source);

// Writes what import takes: a field whose stored value import would refuse (of another
// kind than the effect's own configuration gives it, a formula the evaluator rejects, a
// number that is not finite, a field the effect does not have) is written as the
// neutral value of its kind, or left out, with a warning on stderr naming the field.
std::string documentToScene(const DemoProject& document, const std::string& source);
// The parameters of one event as documentToScene writes them.
nlohmann::ordered_json exportedParameters(const DemoScriptEvent& event, const std::string& source);

// A parameter field in the scene's form (null for a kind the scene has no form for);
// throws HostError naming `place` for a number that is not finite, or answers null for
// it (a colour's channel alone) with NonFinite::asNull.
enum class NonFinite { refused, asNull };
nlohmann::ordered_json parameterJson(const BMessage& configuration, const std::string& field, const std::string& place,
                                     NonFinite nonFinite = NonFinite::refused);

// Indented JSON text, colours on one line; throws HostError (bad input, naming `source`)
// for text that is not valid UTF-8. printJson writes it to standard output.
std::string jsonText(const nlohmann::ordered_json& value, const std::string& source);
void printJson(const nlohmann::ordered_json& value, const std::string& source);

#endif
