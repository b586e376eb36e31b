// addons: the list of add-ons, and one add-on's identity and parameters.
#include "AddOnRegistry.h"
#include "Commands.h"
#include "HostError.h"
#include "JsonScene.h"
#include "Parameters.h"
#include "Table.h"
#include "TrovixAddOn.h"
#include "TrovixAddOnConfiguration.h"

#include <iostream>
#include <memory>

namespace {

using json = nlohmann::ordered_json;

std::string text(const char* s) { return s != nullptr ? s : ""; }

const char* kindName(ParameterKind kind)
{
  switch (kind) {
  case ParameterKind::Formula: return "formula";
  case ParameterKind::Path: return "path";
  case ParameterKind::Integer: return "integer";
  case ParameterKind::Number: return "number";
  case ParameterKind::Colour: return "colour";
  case ParameterKind::Other: break;
  }
  return "message";
}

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

// The parameters of a fresh configuration of the add-on: name, kind, default.
struct Parameter {
  std::string name, kind, text;
  json value;
};

std::vector<Parameter> parametersOf(const LoadedAddOn& a)
{
  std::unique_ptr<TrovixAddOnConfiguration> configuration(a.addOn->newConfigurationInstance());
  std::vector<Parameter> parameters;
  if (!configuration)
    return parameters;
  const std::string place = std::string("add-on \"") + text(a.addOn->getName()) + "\"";
  for (const std::string& field : parameterNames(*configuration))
    parameters.push_back(Parameter{field, kindName(parameterKind(*configuration, field)),
                                   formatParameter(*configuration, field),
                                   parameterJson(*configuration, field, place)});
  return parameters;
}

json addOnJson(const LoadedAddOn& a, bool withParameters)
{
  json item = {{"name", text(a.addOn->getName())},
               {"kind", a.isRenderer ? "renderer" : "output"},
               {"category", text(a.addOn->getCategory())},
               {"version", text(a.addOn->getVersion())},
               {"file", a.fileName},
               {"path", a.path},
               {"description", text(a.addOn->getDescription())}};
  if (withParameters) {
    item["developer"] = text(a.addOn->getDeveloper());
    item["copyright"] = text(a.addOn->getCopyright());
  }
  json parameters = json::array();
  for (const Parameter& p : parametersOf(a))
    parameters.push_back({{"name", p.name}, {"kind", p.kind}, {"default", p.value}});
  item["parameters"] = std::move(parameters);
  return item;
}

} // namespace

void loadAddOns(const std::string& addonsOption)
{
  AddOnRegistry::instance().loadFrom(addOnDirectories(addonsOption));
}

void listAddOns(const AddOnsOptions& options)
{
  const bool asJson = options.json;
  const AddOnRegistry& registry = registryWithAddOns();
  if (asJson) {
    json list = json::array();
    for (const LoadedAddOn& a : registry.addOns())
      list.push_back(addOnJson(a, false));
    printJson(json{{"addons", std::move(list)}}, "add-ons");
    return;
  }
  Table table;
  table.add({"NAME", "KIND", "CATEGORY", "VERSION", "FILE", "DESCRIPTION"});
  for (const LoadedAddOn& a : registry.addOns())
    table.add({text(a.addOn->getName()), a.isRenderer ? "renderer" : "output", text(a.addOn->getCategory()),
               text(a.addOn->getVersion()), a.fileName, text(a.addOn->getDescription())});
  table.print(std::cout);
}

void showAddOn(const ShowAddOnOptions& options)
{
  const std::string& name = options.name;
  const bool asJson = options.json;
  const AddOnRegistry& registry = registryWithAddOns();
  const LoadedAddOn* a = registry.find(name, true);
  if (a == nullptr)
    a = registry.find(name, false);
  if (a == nullptr)
    throw HostError(kExitAddOn, "no add-on \"" + name + "\" (renderers: " + registry.rendererNames() +
                                    "; outputs: " + registry.outputNames() + ")");
  if (asJson) {
    printJson(addOnJson(*a, true), "add-on \"" + name + "\"");
    return;
  }
  Table identity;
  identity.add({"name:", text(a->addOn->getName())});
  identity.add({"kind:", a->isRenderer ? "renderer" : "output"});
  identity.add({"category:", text(a->addOn->getCategory())});
  identity.add({"version:", text(a->addOn->getVersion())});
  identity.add({"developer:", text(a->addOn->getDeveloper())});
  identity.add({"copyright:", text(a->addOn->getCopyright())});
  identity.add({"description:", text(a->addOn->getDescription())});
  identity.add({"file:", a->path});
  identity.print(std::cout);
  const std::vector<Parameter> parameters = parametersOf(*a);
  if (parameters.empty()) {
    std::cout << "no parameters\n";
    return;
  }
  Table table;
  table.add({"PARAMETER", "KIND", "DEFAULT"});
  for (const Parameter& p : parameters)
    table.add({p.name, p.kind, p.text});
  std::cout << '\n';
  table.print(std::cout);
}
