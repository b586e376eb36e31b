#include "FormulaFields.h"

#include "FormulaContext.h"
#include "FormulaCore.h"
#include "Message.h"
#include "parser.h"

#include <cstring>

namespace trovix_formula {

double FormulaField::valueLikeParse(double time, const FormulaContext* context) const
{
  FormulaTerm value;
  if (formula.evaluate(time, context, &value) != 0)
    return parse(text.c_str(), time);
  timeThenResult = value;
  termCount = formula.termsAfterBrackets();
  return termValue(value);
}

FormulaFields::~FormulaFields() { delete table.load(std::memory_order_relaxed); }

// A table is made for the fields, the context and the context's track names it holds.
// The fields stamp is read first and published last: a reader that finds it current
// finds the table made for it (or a later one, after a change of the context's names).
const FormulaFields::Table* FormulaFields::tableFor(const BMessage& message, const FormulaContext* context) const
{
  const uint64 stamp = message.FieldsStamp();
  const uint64_t names = context != nullptr ? context->namesStamp() : 0;
  auto current = [&](const Table* t) { return t != nullptr && t->context == context && t->names == names; };
  if (tableStamp.load(std::memory_order_acquire) == stamp) {
    const Table* t = table.load(std::memory_order_acquire);
    if (current(t))
      return t;
  }

  std::lock_guard<std::mutex> lock(making);
  if (tableStamp.load(std::memory_order_relaxed) == stamp && current(table.load(std::memory_order_relaxed)))
    return table.load(std::memory_order_relaxed);
  auto* made = new Table{stamp, context, names, {}};
  const int32 count = message.CountNames(B_STRING_TYPE);
  made->fields.reserve(static_cast<size_t>(count));
  for (int32 i = 0; i < count; i++) {
    const char* name = nullptr;
    type_code type = 0;
    if (message.GetInfo(B_STRING_TYPE, i, &name, &type) != B_OK)
      continue;
    const char* text = message.FindString(name, 0);
    made->fields.push_back(FormulaField{name, text != nullptr ? text : "", CompiledFormula(text, context)});
  }
  const Table* former = table.exchange(made, std::memory_order_release);
  tableStamp.store(stamp, std::memory_order_release);
  delete former;
  return made;
}

const FormulaField* FormulaFields::find(const BMessage& message, const FormulaContext* context,
                                        const char* name) const
{
  for (const FormulaField& field : tableFor(message, context)->fields) {
    if (std::strcmp(field.name.c_str(), name) == 0)
      return &field;
  }
  return nullptr;
}

} // namespace trovix_formula
