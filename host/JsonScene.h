#ifndef TROVIX_JSON_SCENE_H
#define TROVIX_JSON_SCENE_H

#include <memory>
#include <string>

class DemoProject;

// The JSON text form of a document (docs/json-format.md):
//   {"layers": N, "events": [{"layer": L, "start": S, "duration": D,
//                             "effect": "<add-on name>", "parameters": {...}}]}
// Formulas and paths are strings, int32 fields integers, double fields numbers and
// colours [red, green, blue, transparency]. Times are written in their shortest exact
// form, so export followed by import gives the same start times and durations.

// Throws HostError naming the place (events[i].parameters.FIELD) when the scene is not
// valid; `source` names the scene in the message.
std::unique_ptr<DemoProject> sceneToDocument(const std::string& jsonText, const std::string& source);

// Throws HostError when a value cannot be written (a number that is not finite).
std::string documentToScene(const DemoProject& document, const std::string& source);

#endif
