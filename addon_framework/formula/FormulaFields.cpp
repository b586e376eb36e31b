#include "FormulaFields.h"

#include "FormulaCore.h"
#include "Message.h"
#include "parser.h"

#include <cstring>

namespace trovix_formula {

double FormulaField::valueLikeParse(double time) const
{
  FormulaTerm value;
  if (formula.evaluate(time, &value) != 0)
    return parse(text.c_str(), time);
  timeThenResult = value;
  termCount = formula.termsAfterBrackets();
  return termValue(value);
}

FormulaFields::~FormulaFields() { delete table.load(std::memory_order_relaxed); }

const FormulaFields::Table* FormulaFields::tableFor(const BMessage& message) const
{
  const uint64 stamp = message.FieldsStamp();
  if (tableStamp.load(std::memory_order_acquire) == stamp)
    return table.load(std::memory_order_acquire);

  std::lock_guard<std::mutex> lock(making);
  if (tableStamp.load(std::memory_order_relaxed) == stamp)
    return table.load(std::memory_order_relaxed);
  auto* made = new Table{stamp, {}};
  const int32 count = message.CountNames(B_STRING_TYPE);
  made->fields.reserve(static_cast<size_t>(count));
  for (int32 i = 0; i < count; i++) {
    const char* name = nullptr;
    type_code type = 0;
    if (message.GetInfo(B_STRING_TYPE, i, &name, &type) != B_OK)
      continue;
    const char* text = message.FindString(name, 0);
    made->fields.push_back(FormulaField{name, text != nullptr ? text : "", CompiledFormula(text)});
  }
  const Table* former = table.exchange(made, std::memory_order_release);
  tableStamp.store(stamp, std::memory_order_release);
  delete former;
  return made;
}

const FormulaField* FormulaFields::find(const BMessage& message, const char* name) const
{
  for (const FormulaField& field : tableFor(message)->fields) {
    if (std::strcmp(field.name.c_str(), name) == 0)
      return &field;
  }
  return nullptr;
}

} // namespace trovix_formula
