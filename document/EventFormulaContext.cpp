/*
 * Answers what the formulas of one event ask about their document: its tempo, tracks and sound.
 * Nothing is kept here; questions about the document look it up again through the event, so they
 * see its present state. An event without a document still gets an answer: beats of a default
 * Tempo, 0 for sound and tracks, and no track names.
 */
#include "EventFormulaContext.h"

#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "SoundEnvelope.h"

double EventFormulaContext::documentTime(double localTime) const { return event.startTime() + localTime; }

double EventFormulaContext::beats(double documentTime) const
{
  const DemoProject* document = event.getDocument();
  return (document != nullptr ? document->tempoOrDefault() : Tempo()).beatsAt(documentTime);
}

double EventFormulaContext::bars(double documentTime) const
{
  const DemoProject* document = event.getDocument();
  return (document != nullptr ? document->tempoOrDefault() : Tempo()).barsAt(documentTime);
}

double EventFormulaContext::level(double documentTime) const
{
  const DemoProject* document = event.getDocument();
  const SoundEnvelope* sound = document != nullptr ? document->getSoundEnvelope() : nullptr;
  // A document without a sound reads 0, just as a missing document does.
  return sound != nullptr ? sound->levelAt(documentTime) : 0.0;
}

double EventFormulaContext::band(int band, double documentTime) const
{
  const DemoProject* document = event.getDocument();
  const SoundEnvelope* sound = document != nullptr ? document->getSoundEnvelope() : nullptr;
  return sound != nullptr ? sound->bandAt(band, documentTime) : 0.0;
}

int EventFormulaContext::trackIndex(std::string_view name) const
{
  const DemoProject* document = event.getDocument();
  return document != nullptr ? document->trackIndex(name) : -1;
}

double EventFormulaContext::track(int index, double documentTime) const
{
  const DemoProject* document = event.getDocument();
  // The check comes before the cast to size_t, which would turn the -1 of trackIndex into a huge
  // index.
  if (document == nullptr || index < 0 || index >= static_cast<int>(document->getTracks().size()))
    return 0.0;
  return document->getTracks()[static_cast<size_t>(index)].valueAt(documentTime);
}

// The position of a name in the result is the index that track takes.
std::vector<std::string> EventFormulaContext::trackNames() const
{
  std::vector<std::string> names;
  if (const DemoProject* document = event.getDocument()) {
    for (const KeyTrack& track : document->getTracks())
      names.push_back(track.name());
  }
  return names;
}
