/*
 * Keeps an add-on's parameters as message fields and evaluates the string fields as formulas in
 * two ways. FindFormular uses the compiled formulas and the document's context, and needs no
 * preparation. The cache path needs startRendering first, then refreshCache for each new time, and
 * endRendering to free the array, which is indexed by position among the string fields.
 */
#include "TrovixAddOnConfiguration.h"

#include "ColorMessage.h"
#include "parser.h"

#include <cstring>

TrovixAddOnConfiguration::TrovixAddOnConfiguration(const char* addOnName) : BMessage(0)
{
  // Added empty first because ReplaceString changes a field that exists and adds none.
  AddString("ADDONNAME", "");
  setAddOnName(addOnName);
}

// A copy is a copy of the message; the rendering cache stays with the original.
TrovixAddOnConfiguration::TrovixAddOnConfiguration(const TrovixAddOnConfiguration& other)
    : BMessage(other)
{
}

TrovixAddOnConfiguration& TrovixAddOnConfiguration::operator=(const TrovixAddOnConfiguration& other)
{
  if (this != &other) {
    BMessage::operator=(other);
    // The cached values came from the fields just replaced; the formula context stays the target's
    // own.
    releaseCache();
  }
  return *this;
}

TrovixAddOnConfiguration::~TrovixAddOnConfiguration() { releaseCache(); }

void TrovixAddOnConfiguration::startRendering()
{
  releaseCache();
  // One slot for each string field, ADDONNAME included, so no string field may be added before
  // endRendering.
  formulaCache = new double[getNumberOfFormulars()];
  cachedTime = -1.0;
}

void TrovixAddOnConfiguration::endRendering() { releaseCache(); }

void TrovixAddOnConfiguration::releaseCache()
{
  delete[] formulaCache;
  formulaCache = nullptr;
  cachedTime = -1.0;
}

void TrovixAddOnConfiguration::setAddOnName(const char* name)
{
  ReplaceString("ADDONNAME", name ? name : "");
}

const char* TrovixAddOnConfiguration::getAddOnName() const { return FindString("ADDONNAME", 0); }

int32 TrovixAddOnConfiguration::getNumberOfFormulars() const { return CountNames(B_STRING_TYPE); }

int32 TrovixAddOnConfiguration::getIndexOf(const char* name) const
{
  const int32 count = getNumberOfFormulars();
  for (int32 i = 0; i < count; i++) {
    const char* fieldName = nullptr;
    type_code type;
    // The position is also the slot in getCache(): with ADDONNAME first, the next string field
    // gives 1.
    if (GetInfo(B_STRING_TYPE, i, &fieldName, &type) == B_OK && std::strcmp(fieldName, name) == 0)
      return i;
  }
  return -1;
}

double TrovixAddOnConfiguration::FindFormular(const char* name, double time) const
{
  const trovix_formula::FormulaField* field = name != nullptr ? formulas.find(*this, formulaContext, name) : nullptr;
  return field != nullptr ? field->valueLikeParse(time, formulaContext) : 0.0;
}

Color TrovixAddOnConfiguration::FindColor(const char* name) const
{
  ColorMessage colour;
  FindMessage(name, &colour);
  Color result;
  colour.fill(result);
  return result;
}

void TrovixAddOnConfiguration::refreshCache(double time)
{
  if (time == cachedTime)
    return;
  if (formulaCache == nullptr) // not started: there is nowhere to keep values
    return;
  const int32 count = getNumberOfFormulars();
  cachedTime = time;
  for (int32 i = 0; i < count; i++) {
    const char* fieldName = nullptr;
    type_code type;
    if (GetInfo(B_STRING_TYPE, i, &fieldName, &type) != B_OK)
      continue;
    // Parsed anew and without the formula context, unlike FindFormular.
    formulaCache[i] = parse(FindString(fieldName, 0), time);
  }
}

void TrovixAddOnConfiguration::AddFormular(const char* name)
{
  BMessage formula(0);
  formula.AddString("CLASSTYPE", "FORMULAR");
  BMessage configuration(0);
  formula.AddMessage("CONFIGURATION", &configuration);
  // The entry is a message, not a string, so getNumberOfFormulars does not count it.
  AddMessage(name, &formula);
}

void TrovixAddOnConfiguration::UpdateFormular(const char*, BMessage*) {}
void TrovixAddOnConfiguration::FindFormular(const char*, BMessage*) const {}
