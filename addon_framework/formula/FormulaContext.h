#ifndef TROVIX_FORMULA_CONTEXT_H
#define TROVIX_FORMULA_CONTEXT_H

// What a formula may read besides the local time when it is evaluated for an event of a
// document: the words T, BEAT, BAR, LEVEL, Band and @track. A configuration that has no
// context (outside a document) knows the words of the language alone.
//
// The document implements it; configurations of any add-on read it (the calls are
// virtual, so the document's code answers). Two stamps tell readers what changed: the
// values stamp whenever any value of the words may be another (the event moved, the
// tempo, a track, the sound), the names stamp when the names that can be read change (a
// track added or removed), which compiled formulas depend on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FormulaContext {
public:
  // T: the document time of a local time of the event.
  virtual double documentTime(double localTime) const = 0;
  // BEAT and BAR at a document time.
  virtual double beats(double documentTime) const = 0;
  virtual double bars(double documentTime) const = 0;
  // LEVEL and Band n of the soundtrack (0 to 1; 0 without one, or for a band not 0 to 7).
  virtual double level(double documentTime) const = 0;
  virtual double band(int band, double documentTime) const = 0;
  // The track called `name` (as written after @), -1 when there is none; its value.
  virtual int trackIndex(std::string_view name) const = 0;
  virtual double track(int index, double documentTime) const = 0;
  // The names of the tracks, for saying which exist.
  virtual std::vector<std::string> trackNames() const = 0;

  uint64_t valuesStamp() const { return values; }
  uint64_t namesStamp() const { return names; }

protected:
  FormulaContext() = default;
  FormulaContext(const FormulaContext&) = default;
  FormulaContext& operator=(const FormulaContext&) = default;
  ~FormulaContext() = default;

  // Renewed by the implementation: starting at 1, one more on each change.
  uint64_t values = 1;
  uint64_t names = 1;
};

#endif
