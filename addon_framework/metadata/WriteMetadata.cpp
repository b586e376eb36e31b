// The metadata writer of an effect add-on: built beside the add-on from the same objects
// (cmake/TrovixAddOn.cmake), it writes the metadata file of docs/metadata.md from the
// effect's declarations, reads it back as the host does and holds it against the
// configuration the add-on makes; a file that would not agree fails the build.
//
//   NAME_metadata OUTPUT.json
#include "AddOnMetadata.h"
#include "EffectDeclaration.h"
#include "TrovixAddOn.h"
#include "TrovixAddOnConfiguration.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using json = nlohmann::ordered_json;

// Whole numbers as JSON integers (10, not 10.0), as people write them.
json numberJson(double value)
{
  if (std::trunc(value) == value && std::fabs(value) < 1e15)
    return static_cast<int64_t>(value);
  return value;
}

json parameterJson(const ParameterDeclaration& p)
{
  json item = {{"name", p.name}, {"kind", p.kind.name()}};
  item["default"] = std::visit(EachForm{[&](const std::string&) { return json(p.defaultText); },
                                        [&](int32) { return numberJson(p.defaultNumber); },
                                        [&](double) { return numberJson(p.defaultNumber); },
                                        [&](const Color&) {
                                          json channels = json::array();
                                          for (double channel : p.defaultColour)
                                            channels.push_back(numberJson(channel));
                                          return channels;
                                        }},
                               *p.kind.neutral());
  if (p.hasLow || p.hasHigh) {
    json range = json::object();
    if (p.hasLow)
      range["min"] = numberJson(p.low);
    if (p.hasHigh)
      range["max"] = numberJson(p.high);
    if (p.outside[0] != '\0')
      range["outside"] = p.outside;
    item["range"] = std::move(range);
  }
  if (p.unit[0] != '\0')
    item["unit"] = p.unit;
  item["meaning"] = p.meaning;
  return item;
}

std::string metadataText(const EffectDescription& d)
{
  json file = {{"name", d.info.name},
               {"kind", "renderer"},
               {"summary", d.info.summary},
               {"description", d.info.description},
               {"inputs", d.inputs},
               {"parameters", json::array()}};
  for (size_t i = 0; i < d.parameters.count; i++)
    file["parameters"].push_back(parameterJson(d.parameters.at(i)));
  return file.dump(2) + "\n";
}

int fail(const std::string& problem)
{
  std::fprintf(stderr, "metadata: %s\n", problem.c_str());
  return 1;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
    return fail("usage: NAME_metadata OUTPUT.json");
  const std::string path = argv[1];
  const std::string text = metadataText(trovixEffectDescription());

  // Never released: add-on objects are not destroyed (and the leak checker sees it kept).
  static TrovixAddOn* const addOn = getInstance();
  std::string problem;
  const auto read = AddOnMetadata::fromJsonText(text, path, problem);
  if (!read)
    return fail(problem);
  if (read->name != addOn->getName())
    return fail(path + ": named \"" + read->name + "\", the add-on is \"" + addOn->getName() + "\"");
  const std::unique_ptr<TrovixAddOnConfiguration> configuration(addOn->newConfigurationInstance());
  if (configuration == nullptr)
    return fail(path + ": the add-on makes no configuration");
  const std::vector<std::string> differences = read->differences(*configuration);
  for (const std::string& d : differences)
    fail(path + ": " + d);
  if (!differences.empty())
    return 1;

  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
      return fail(temporary + ": cannot be written");
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0)
    return fail(path + ": cannot be written");
  return 0;
}
