#ifndef TROVIX_FORMULA_FIELDS_H
#define TROVIX_FORMULA_FIELDS_H

// The string fields of a message compiled as formulas, for evaluating them many times:
// made on the first look-up after the fields change (the message's fields stamp tells),
// then shared by every thread that evaluates them.
//
// Threads: look-ups may run at the same time on any number of threads; they read an
// immutable table through two atomics (its stamp and the table itself) and take a lock
// only to make a new one. A table is released when a newer one replaces it: its readers
// were reading the message in its former state, which ended before the change that made
// the table stale (a message must not change while it is being read).

#include "CompiledFormula.h"

#include "SupportDefs.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class BMessage;
class FormulaContext;

namespace trovix_formula {

struct FormulaField {
  std::string name;
  std::string text;
  CompiledFormula formula;

  // What parse(text, time) returns, with the module state it leaves (var and terms on
  // success; on failure parse itself runs, so lasterror and lastpos are its own). With
  // the words of a document, their values read from context.
  double valueLikeParse(double time, const FormulaContext* context) const;
};

class FormulaFields {
public:
  FormulaFields() = default;
  // A copy starts without a table; it makes its own from its own message.
  FormulaFields(const FormulaFields&) : FormulaFields() {}
  FormulaFields& operator=(const FormulaFields&) { return *this; }
  ~FormulaFields();

  // The string field `name` of message, compiled (with the words of context when it is
  // not null); null when message has none.
  const FormulaField* find(const BMessage& message, const FormulaContext* context, const char* name) const;

private:
  struct Table {
    uint64 stamp;
    const FormulaContext* context;
    uint64_t names; // the context's names stamp
    std::vector<FormulaField> fields;
  };
  const Table* tableFor(const BMessage& message, const FormulaContext* context) const;

  mutable std::atomic<uint64> tableStamp{0}; // stamps start at 1
  mutable std::atomic<const Table*> table{nullptr};
  mutable std::mutex making;
};

} // namespace trovix_formula

#endif
