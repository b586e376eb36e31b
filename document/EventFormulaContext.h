#ifndef TROVIX_EVENT_FORMULA_CONTEXT_H
#define TROVIX_EVENT_FORMULA_CONTEXT_H

#include "FormulaContext.h"

class DemoScriptEvent;

// The words of a document that the formulas of one event read: the document time of the
// event's local times, the tempo, the tracks and the sound of its document. The event
// sets it on its configuration; its stamps are renewed when the event moves (values) and
// when the document's tempo, tracks or sound change (values, and names for the tracks).
class EventFormulaContext final : public FormulaContext {
public:
  explicit EventFormulaContext(const DemoScriptEvent& event) : event(event) {}

  double documentTime(double localTime) const override;
  double beats(double documentTime) const override;
  double bars(double documentTime) const override;
  double level(double documentTime) const override;
  double band(int band, double documentTime) const override;
  int trackIndex(std::string_view name) const override;
  double track(int index, double documentTime) const override;
  std::vector<std::string> trackNames() const override;

  void valuesChanged() { values++; }
  void namesChanged()
  {
    names++;
    values++;
  }

private:
  const DemoScriptEvent& event;
};

#endif
