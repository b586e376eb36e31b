// addons: the list of add-ons, and one add-on's identity and parameters.
#include "AddOnNames.h"
#include "AddOnRegistry.h"
#include "Commands.h"
#include "HostError.h"
#include "JsonScene.h"
#include "Parameters.h"
#include "Table.h"
#include "TrovixAddOn.h"
#include "TrovixAddOnConfiguration.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

using json = nlohmann::ordered_json;

// The strings of an add-on come as C pointers that may be null, and building a std::string from a
// null pointer is undefined.
std::string text(const char* s) { return s != nullptr ? s : ""; }

// Both listAddOns and showAddOn get the registry here, so an empty one ends either command with
// the directories that were searched rather than with an empty list or an unknown name.
const AddOnRegistry& registryWithAddOns()
{
  const AddOnRegistry& registry = AddOnRegistry::instance();
  if (registry.addOns().empty()) {
    std::string dirs;
    for (const std::string& d : registry.directories())
      dirs += (dirs.empty() ? "" : ":") + d;
    throw HostError(kExitAddOn, "no add-ons found in " + dirs + " (use --addons DIR or TROVIX_ADDON_PATH)");
  }
  return registry;
}

// The parameters of a fresh configuration of the add-on, each with what its metadata
// says of it (nothing when the add-on has no metadata or does not describe it).
struct Parameter {
  // parametersOf fills this struct by position, so the order of the members matters. The default
  // value is held twice: text goes into the table, value into the JSON.
  std::string name, kind, text;
  json value;
  const ParameterMetadata* metadata = nullptr;
};

// Makes a configuration just to read the defaults out of it; the unique_ptr deletes it on return.
// The metadata pointers in the result are borrowed and never freed here, so the loaded add-on has
// to outlive the list.
std::vector<Parameter> parametersOf(const LoadedAddOn& a)
{
  std::unique_ptr<TrovixAddOnConfiguration> configuration(a.addOn->newConfigurationInstance());
  std::vector<Parameter> parameters;
  if (!configuration)
    return parameters;
  const std::string place = std::string("add-on \"") + text(a.addOn->getName()) + "\"";
  const AddOnMetadata* metadata = a.metadata();
  for (const std::string& field : parameterNames(*configuration))
    parameters.push_back(Parameter{field, parameterKind(*configuration, field).name(),
                                   formatParameter(*configuration, field),
                                   parameterJson(*configuration, field, place),
                                   metadata != nullptr ? metadata->parameter(field) : nullptr});
  return parameters;
}

// What a list shows of an add-on: its metadata's summary, else what the add-on says.
std::string summaryOf(const LoadedAddOn& a)
{
  return a.metadata() != nullptr ? a.metadata()->summary : text(a.addOn->getDescription());
}

std::string rangeText(const ParameterMetadata& p)
{
  if (!p.range)
    return "";
  // A lower bound that is absent compares unequal to 0.0, so this wording is used only when 0 is
  // stated and the upper end is open. Other kinds with the same bounds get the plain text of the
  // range.
  if (p.kind == ParameterKind::Layer && p.range->low == 0.0 && !p.range->high)
    return "0 to the document's top layer";
  return p.range->text();
}

std::string meaningText(const ParameterMetadata& p)
{
  // For the meaning "Direction" with the choices 0 "left" and 1 "right" this builds "0: left, 1:
  // right", and the result is "Direction (0: left, 1: right)".
  std::string choices;
  for (const ParameterChoice& c : p.choices)
    choices += (choices.empty() ? "" : ", ") + std::to_string(c.value) + ": " + c.label;
  if (!p.otherChoices.empty())
    choices += ", other: " + p.otherChoices;
  return choices.empty() ? p.meaning : p.meaning + " (" + choices + ")";
}

json parameterItem(const Parameter& p)
{
  // Name, kind and default are present for each parameter. What follows comes from the metadata,
  // and a key is left out when there is nothing to say, so readers of the JSON must expect it to
  // be absent.
  json item = {{"name", p.name}, {"kind", p.kind}, {"default", p.value}};
  const ParameterMetadata* m = p.metadata;
  if (m == nullptr)
    return item;
  if (m->range) {
    // Starting from an explicit object keeps a range without bounds as {}; a default json value
    // would be written as null. A range open above has "min" and no "max".
    json range = json::object();
    if (m->range->low)
      range["min"] = *m->range->low;
    if (m->range->high)
      range["max"] = *m->range->high;
    if (!m->range->outside.empty())
      range["outside"] = m->range->outside;
    item["range"] = std::move(range);
  }
  if (!m->unit.empty())
    item["unit"] = m->unit;
  item["meaning"] = m->meaning;
  if (!m->choices.empty()) {
    json choices = json::array();
    for (const ParameterChoice& c : m->choices)
      choices.push_back({{"value", c.value}, {"label", c.label}});
    item["choices"] = std::move(choices);
    if (!m->otherChoices.empty())
      item["other"] = m->otherChoices;
  }
  return item;
}

json addOnJson(const LoadedAddOn& a, bool withParameters)
{
  const AddOnMetadata* metadata = a.metadata();
  // ordered_json keeps the order of insertion, so the order of these lines is the order in the
  // output.
  json item = {{"name", text(a.addOn->getName())},
               {"kind", a.isRenderer ? "renderer" : "output"},
               {"category", text(a.addOn->getCategory())},
               {"version", text(a.addOn->getVersion())},
               {"file", a.fileName},
               {"path", a.path},
               {"summary", summaryOf(a)},
               {"description", metadata != nullptr ? metadata->description : text(a.addOn->getDescription())}};
  if (withParameters) {
    item["developer"] = text(a.addOn->getDeveloper());
    item["copyright"] = text(a.addOn->getCopyright());
    // Without metadata the key stays and its value is null.
    item["metadata"] = metadata != nullptr ? json(AddOnMetadata::pathFor(a.path)) : json();
  }
  json parameters = json::array();
  for (const Parameter& p : parametersOf(a))
    parameters.push_back(parameterItem(p));
  item["parameters"] = std::move(parameters);
  // An output add-on gets an empty array, so the key exists for both kinds.
  item["aliases"] = a.isRenderer ? effectAliases(a.addOn->getName()) : std::vector<std::string>();
  return item;
}

// "\"Add noise\", \"AddNoise\"": the names the effect is also found by.
std::string aliasList(const char* addOnName)
{
  std::string list;
  for (const std::string& alias : effectAliases(addOnName))
    list += (list.empty() ? "\"" : ", \"") + alias + "\"";
  return list;
}

// A paragraph broken into lines of at most `width` columns.
std::string wrapped(const std::string& paragraph, size_t width)
{
  std::string out, line, word;
  std::istringstream words(paragraph);
  while (words >> word) {
    // The 1 counts the space before the word. With width 10, "one two three" breaks after "one
    // two", since 7 + 1 + 5 is 13. A word wider than the width is not cut: it stands alone on a
    // line that is too long.
    if (!line.empty() && textWidth(line) + 1 + textWidth(word) > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return line.empty() ? out : out + line + "\n";
}

} // namespace

// Has to run before listAddOns and showAddOn, which read the registry filled here and fail when it
// is empty.
void loadAddOns(const std::string& addonsOption)
{
  AddOnRegistry::instance().loadFrom(addOnDirectories(addonsOption));
}

void listAddOns(const AddOnsOptions& options)
{
  const bool asJson = options.json;
  const AddOnRegistry& registry = registryWithAddOns();
  // Tested before JSON, so when both flags are given the plain names are printed.
  if (options.names) {
    for (const LoadedAddOn& a : registry.addOns()) {
      std::vector<std::string> names{text(a.addOn->getName()), a.fileName};
      if (a.isRenderer) {
        for (const std::string& alias : effectAliases(a.addOn->getName()))
          names.push_back(alias);
      }
      for (size_t i = 0; i < names.size(); i++) {
        // Looks for the name among those before it and prints it only when it is not there. For A,
        // B, A the third is found at 0 and left out. The check covers one add-on, so a name that
        // two add-ons share appears for both.
        if (std::find(names.begin(), names.begin() + i, names[i]) == names.begin() + i)
          std::cout << (a.isRenderer ? "renderer\t" : "output\t") << names[i] << "\n";
      }
    }
    return;
  }
  if (asJson) {
    json list = json::array();
    for (const LoadedAddOn& a : registry.addOns())
      list.push_back(addOnJson(a, false));
    printJson(json{{"version", TROVIX_VERSION}, {"addons", std::move(list)}}, "add-ons");
    return;
  }
  Table table;
  table.add({"NAME", "KIND", "CATEGORY", "VERSION", "FILE", "DESCRIPTION"});
  for (const LoadedAddOn& a : registry.addOns())
    table.add({text(a.addOn->getName()), a.isRenderer ? "renderer" : "output", text(a.addOn->getCategory()),
               text(a.addOn->getVersion()), a.fileName, summaryOf(a)});
  table.print(std::cout);
  // The effects whose names are misspelt are also found by the usual spelling.
  Table aliases;
  for (const LoadedAddOn& a : registry.addOns()) {
    if (a.isRenderer && !effectAliases(a.addOn->getName()).empty())
      aliases.add({text(a.addOn->getName()), aliasList(a.addOn->getName())});
  }
  if (!aliases.isEmpty()) {
    std::cout << "\nEffects also found by the usual spelling:\n";
    aliases.print(std::cout, "  ");
  }
}

void showAddOn(const ShowAddOnOptions& options)
{
  const std::string& name = options.name;
  const bool asJson = options.json;
  const AddOnRegistry& registry = registryWithAddOns();
  // Renderers are searched first, so a name that a renderer and an output share shows the
  // renderer.
  const LoadedAddOn* a = registry.find(name, true);
  if (a == nullptr)
    a = registry.find(name, false);
  if (a == nullptr)
    throw HostError(kExitAddOn, noAddOnText(name));
  if (asJson) {
    printJson(addOnJson(*a, true), "add-on \"" + name + "\"");
    return;
  }
  const AddOnMetadata* metadata = a->metadata();
  Table identity;
  identity.add({"name:", text(a->addOn->getName())});
  if (a->isRenderer && !effectAliases(a->addOn->getName()).empty())
    identity.add({"aliases:", aliasList(a->addOn->getName())});
  identity.add({"kind:", a->isRenderer ? "renderer" : "output"});
  identity.add({"category:", text(a->addOn->getCategory())});
  identity.add({"version:", text(a->addOn->getVersion())});
  identity.add({"developer:", text(a->addOn->getDeveloper())});
  identity.add({"copyright:", text(a->addOn->getCopyright())});
  identity.add({"description:", summaryOf(*a)});
  identity.add({"file:", a->path});
  // There are three outcomes: the metadata was read and its path is shown, there is none and no
  // problem was noted, or the noted problem is shown in place of the path.
  identity.add({"metadata:", metadata != nullptr              ? AddOnMetadata::pathFor(a->path)
                             : a->metadataProblem().empty() ? "none (parameters shown by their types)"
                                                            : a->metadataProblem()});
  identity.print(std::cout);
  if (metadata != nullptr)
    std::cout << '\n' << wrapped(metadata->description, 90);
  const std::vector<Parameter> parameters = parametersOf(*a);
  if (parameters.empty()) {
    std::cout << "no parameters\n";
    return;
  }
  Table table;
  table.add({"PARAMETER", "KIND", "DEFAULT", "RANGE", "UNIT", "MEANING"});
  // The table has no column for what happens outside a range, so these texts are gathered while
  // its rows are built and printed below it under the names of their parameters.
  std::vector<std::string> outside;
  for (const Parameter& p : parameters) {
    const ParameterMetadata* m = p.metadata;
    // Without metadata the last three cells are empty strings, so the row still has the six cells
    // of the heading.
    table.add({p.name, p.kind, p.text, m ? rangeText(*m) : "", m ? m->unit : "", m ? meaningText(*m) : ""});
    if (m != nullptr && m->range && !m->range->outside.empty())
      outside.push_back(p.name + ": " + m->range->outside);
  }
  std::cout << '\n';
  table.print(std::cout);
  if (!outside.empty()) {
    std::cout << "\nOutside the range:\n";
    for (const std::string& line : outside)
      std::cout << "  " << line << '\n';
  }
}
