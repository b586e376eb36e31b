/*
 * Renders a document's tempo and key tracks as text and as JSON, and searches the formulas of its
 * events for uses of tracks and of the sound. The searches share one walk over layers, events and
 * formula fields. It compiles only the fields whose text passes a cheap filter, then hands the
 * event, the field name and the compiled formula to a callback. The filter may let too much
 * through, since the callback asks the compiled formula for the real answer.
 */
#include "DocumentMusic.h"

#include "CompiledFormula.h"
#include "DemoScriptEvent.h"
#include "Parameters.h"
#include "TextParse.h"
#include "TrovixAddOnConfiguration.h"

#include <cctype>
#include <functional>

namespace {

// Calls `each` with every formula field of every event whose text `worthReading` says
// may hold what is looked for, compiled with the event's words.
void eachFormula(const DemoProject& document, const std::function<bool(const std::string&)>& worthReading,
                 const std::function<void(const DemoScriptEvent&, const std::string&,
                                          const trovix_formula::CompiledFormula&)>& each)
{
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      const TrovixAddOnConfiguration* c = e->getConfiguration();
      if (c == nullptr)
        continue;
      for (const std::string& field : parameterNames(*c)) {
        if (parameterKind(*c, field) != ParameterKind::Formula)
          continue;
        const std::string text = textParameter(*c, field);
        // The text test comes before the compilation, so a document full of plain formulas costs
        // only string searches here.
        if (!worthReading(text))
          continue;
        // The compiled formula lives for one round of the loop: a callback may question it but
        // must not keep a reference to it.
        const trovix_formula::CompiledFormula compiled(text.c_str(), c->getFormulaContext());
        each(*e, field, compiled);
      }
    }
  }
}

bool namesATrack(const std::string& text) { return text.find('@') != std::string::npos; }

// Folds the case first, so "Level" and "BAND" are found too. A match inside a longer word also
// passes; readsTheSound then settles it.
bool mayReadTheSound(const std::string& text)
{
  std::string folded = text;
  for (char& c : folded)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded.find("level") != std::string::npos || folded.find("band") != std::string::npos;
}

std::string eventText(const DemoScriptEvent& e)
{
  return "event " + std::to_string(e.getNumber()) + " (layer " + std::to_string(e.layerNumber()) + ", " +
         e.getRendererName() + ")";
}

} // namespace

std::string tempoText(const Tempo& tempo)
{
  return formatNumber(tempo.beatsPerMinute) + " BPM, beat 0 at " + formatNumber(tempo.offset) + " s, " +
         std::to_string(tempo.beatsPerBar) + (tempo.beatsPerBar == 1 ? " beat" : " beats") + " a bar";
}

std::string trackText(const KeyTrack& track)
{
  std::string text = track.name() + ":";
  if (track.keys().empty())
    return text + " no keys";
  for (const TrackKey& key : track.keys())
    text += " " + trackKeyText(key);
  return text;
}

nlohmann::ordered_json tempoJson(const Tempo& tempo)
{
  return {{"bpm", tempo.beatsPerMinute}, {"offset", tempo.offset}, {"beatsPerBar", tempo.beatsPerBar}};
}

nlohmann::ordered_json tracksJson(const std::vector<KeyTrack>& tracks)
{
  // Starting from an explicit object makes a document without tracks give {} and not null; the
  // array below does the same for a track without keys, which gives [].
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (const KeyTrack& track : tracks) {
    nlohmann::ordered_json keys = nlohmann::ordered_json::array();
    for (const TrackKey& key : track.keys())
      keys.push_back({{key.inBeats ? "beat" : "time", key.time},
                      {"value", key.value},
                      {"interpolation", interpolationName(key.toNext)}});
    all[track.name()] = std::move(keys);
  }
  return all;
}

std::vector<std::string> formulasReadingTrack(const DemoProject& document, const std::string& name)
{
  std::vector<std::string> readers;
  // Compiled formulas are asked about tracks by index, so the name is looked up once, before the
  // walk.
  const int index = document.trackIndex(name);
  eachFormula(document, namesATrack, [&](const DemoScriptEvent& e, const std::string& field,
                                         const trovix_formula::CompiledFormula& compiled) {
    if (compiled.readsTrack(index))
      readers.push_back(eventText(e) + ": " + field);
  });
  return readers;
}

std::vector<std::string> formulaWordWarnings(const DemoProject& document)
{
  std::vector<std::string> warnings;
  eachFormula(document, namesATrack, [&](const DemoScriptEvent& e, const std::string& field,
                                         const trovix_formula::CompiledFormula& compiled) {
    // Formulas rejected for other reasons are passed over: this list is about unknown tracks only.
    if (compiled.error().code != trovix_formula::FormulaFailure::UnknownTrack)
      return;
    // Dereferencing is allowed because eachFormula skips events without a configuration before it
    // calls back.
    const TrovixAddOnConfiguration& c = *e.getConfiguration();
    warnings.push_back(eventText(e) + ": " + field + ": formula \"" + textParameter(c, field) + "\" " +
                       formulaProblem(textParameter(c, field), c.getFormulaContext()) + "; it gives 0");
  });
  return warnings;
}

bool formulasReadTheSound(const DemoProject& document)
{
  bool reads = false;
  eachFormula(document, mayReadTheSound,
              [&](const DemoScriptEvent&, const std::string&, const trovix_formula::CompiledFormula& compiled) {
                // The walk cannot be stopped early. Once one formula reads the sound, later ones
                // are still compiled but no longer asked.
                reads = reads || compiled.readsTheSound();
              });
  return reads;
}
