#ifndef TROVIX_JSON_SCENE_H
#define TROVIX_JSON_SCENE_H

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class BMessage;
class DemoProject;

// The JSON text form of a document (docs/json-format.md):
//   {"layers": N, "soundtrack": {"file": F, "offset": S},
//    "events": [{"layer": L, "start": S, "duration": D,
//                "effect": "<add-on name>", "parameters": {...}}]}
// The soundtrack's file is as written (relative to the scene's directory when it is
// relative); the caller rebases it for a document elsewhere.
// Formulas and paths are strings, int32 fields integers, double fields numbers and
// colours [red, green, blue, transparency]. Times are written in their shortest exact
// form, so export followed by import gives the same start times and durations.

// Throws HostError naming the place (events[i].parameters.FIELD) when the scene is not
// valid; `source` names the scene in the message.
std::unique_ptr<DemoProject> sceneToDocument(const std::string& jsonText, const std::string& source);

// Throws HostError when a value cannot be written (a number that is not finite).
std::string documentToScene(const DemoProject& document, const std::string& source);

// A parameter field in the scene's form (null for a kind the scene has no form for);
// throws HostError naming `place` for a number that is not finite.
nlohmann::ordered_json parameterJson(const BMessage& configuration, const std::string& field, const std::string& place);

// Indented JSON text, colours on one line; throws HostError (bad input, naming `source`)
// for text that is not valid UTF-8. printJson writes it to standard output.
std::string jsonText(const nlohmann::ordered_json& value, const std::string& source);
void printJson(const nlohmann::ordered_json& value, const std::string& source);

#endif
