#ifndef TROVIX_DOCUMENT_MUSIC_H
#define TROVIX_DOCUMENT_MUSIC_H

// A document's tempo and tracks of keys as the front ends show them, and the checks of
// the formulas that read them.

#include "DemoProject.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// "120 BPM, beat 0 at 0 s, 4 beats a bar".
std::string tempoText(const Tempo& tempo);
// "cam: 0=0.2:linear 1=0.8:step".
std::string trackText(const KeyTrack& track);

// The JSON form of the scene and of `info --json`: {"bpm": ..., "offset": ...,
// "beatsPerBar": ...} and {"NAME": [{"time" or "beat": ..., "value": ...,
// "interpolation": ...}], ...}.
nlohmann::ordered_json tempoJson(const Tempo& tempo);
nlohmann::ordered_json tracksJson(const std::vector<KeyTrack>& tracks);

// The formula fields of events that read the track `name` ("event 3 (layer 1, Zoomer):
// START"); a track in use is not removed.
std::vector<std::string> formulasReadingTrack(const DemoProject& document, const std::string& name);

// Formulas of the document's events that its words reject (a track that is not there):
// one warning each. They give 0, as any rejected formula.
std::vector<std::string> formulaWordWarnings(const DemoProject& document);

// The document reads the sound in a formula (LEVEL or Band).
bool formulasReadTheSound(const DemoProject& document);

#endif
