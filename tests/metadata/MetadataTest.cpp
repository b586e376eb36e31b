// The metadata file of every add-on of the build, held against the configuration its
// plug-in makes; and the reader and the comparison on files and configurations that
// are wrong in one way each.
#include "AddOnLoader.h"
#include "AddOnMetadata.h"
#include "ColorMessage.h"
#include "Message.h"
#include "TrovixAddOn.h"
#include "TrovixAddOnConfiguration.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits the comma-separated list of built add-ons into names, and each name drives one case that
// loads the plug-in, reads the JSON beside it and expects differences() to find nothing. The
// reader cases need no plug-in: they give fromJsonText() the text of kValid, whole or edited, and
// look at the result or at the message left in problem. The comparison cases start from a
// Described, whose two halves agree, change one half and expect exact sentences back. The wording
// of those messages is therefore fixed here as well as in the code that writes them.
std::vector<std::string> builtAddOns()
{
  std::vector<std::string> names;
  std::stringstream list(TROVIX_ADDON_NAMES);
  // "A,B" gives two names and a trailing comma adds none, but "A,,B" would add an empty name
  // between them.
  for (std::string name; std::getline(list, name, ',');)
    names.push_back(name);
  return names;
}

// The parameter is an add-on's name, from which the test derives the plug-in's path; the fixture
// holds no state.
class EveryAddOn : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryAddOn, MetadataDescribesItsConfiguration)
{
  const std::string plugin = std::string(TROVIX_ADDON_DIR) + "/" + GetParam() + ".so";
  // Both load results are asserted before use, so a plug-in or metadata file that fails to load
  // ends the case with its own problem text.
  const AddOnFile file = loadAddOnFile(plugin);
  ASSERT_TRUE(file) << plugin << ": " << file.problem;
  std::string problem;
  const auto metadata = AddOnMetadata::readFile(AddOnMetadata::pathFor(plugin), problem);
  ASSERT_TRUE(metadata) << problem << "\nEvery add-on needs a metadata file " << GetParam()
                        << ".json in its directory (format: docs/metadata.md); the build copies it "
                           "beside the plug-in.";
  EXPECT_EQ(metadata->name, file.addOn->getName());
  EXPECT_EQ(metadata->kind, file.isRenderer() ? "renderer" : "output");
  EXPECT_FALSE(metadata->summary.empty());
  EXPECT_FALSE(metadata->description.empty());
  for (const ParameterMetadata& p : metadata->parameters)
    EXPECT_FALSE(p.meaning.empty()) << p.name;

  // The caller owns the new configuration. It is declared after file, so it is destroyed while
  // file still exists.
  std::unique_ptr<TrovixAddOnConfiguration> configuration(file.addOn->newConfigurationInstance());
  ASSERT_NE(configuration, nullptr);
  // Joined into one string so that a single failure lists every difference, not just the first.
  std::string differences;
  for (const std::string& d : metadata->differences(*configuration))
    differences += "\n  " + d;
  EXPECT_EQ(differences, "") << GetParam() << ".json and the configuration differ:" << differences;
}

// The add-on's name becomes the test's name. GoogleTest takes only letters, digits and underscores
// there and wants each name once, so the names in the build list must keep to that.
INSTANTIATE_TEST_SUITE_P(Built, EveryAddOn, ::testing::ValuesIn(builtAddOns()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A small valid file; each case below breaks one thing of it.
const std::string kValid = R"({"name": "Probe", "kind": "renderer", "summary": "s", "description": "d",
  "parameters": [{"name": "AMOUNT", "kind": "formula", "default": "0.5", "range": {"min": 0, "max": 1},
                  "unit": "0-1", "meaning": "how much"}]})";

// Changes the first match only, so from must be long enough to hit the intended place: "name"
// alone would hit the add-on's name, not the parameter's. Text that is not found fails the test
// and comes back unchanged; EXPECT is used because ASSERT cannot return from a function with a
// result.
std::string replaced(const std::string& from, const std::string& to)
{
  std::string text = kValid;
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(MetadataReader, ReadsAValidFile)
{
  std::string problem;
  const auto m = AddOnMetadata::fromJsonText(kValid, "probe.json", problem);
  ASSERT_TRUE(m) << problem;
  const ParameterMetadata* p = m->parameter("AMOUNT");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, ParameterKind::Formula);
  EXPECT_EQ(p->defaultText, "0.5");
  ASSERT_TRUE(p->range);
  EXPECT_EQ(p->range->text(), "0 to 1");
  // The upper bound belongs to the range: 1 lies within 0 to 1, 1.5 does not.
  EXPECT_TRUE(p->range->contains(1));
  EXPECT_FALSE(p->range->contains(1.5));
  // Only the file's own extension is exchanged; the dot in the directory b.c stays.
  EXPECT_EQ(AddOnMetadata::pathFor("/a/b.c/OneColor.so"), "/a/b.c/OneColor.json");
}

TEST(MetadataReader, NamesWhatIsWrongInAFile)
{
  // The problem is the start of the expected message, not all of it.
  struct Case {
    std::string text;
    std::string problem;
  };
  // Some edits break two rules and so fix which one is reported: "sumary" is an unknown key and
  // also leaves "summary" missing, and the unknown key wins. The integer default 3000000000 is
  // whole but above 2147483647, the largest 32-bit value. Parameters are counted from 0, so the
  // repeated AMOUNT is reported at parameters[1].
  const std::vector<Case> cases = {
      {"{", "probe.json: not valid JSON: "},
      {replaced(R"("kind": "renderer")", R"("kind": "effect")"), "probe.json: kind: \"renderer\" or \"output\" is expected"},
      {replaced(R"("summary": "s", )", ""), "probe.json: \"summary\" is missing"},
      {replaced(R"("summary")", R"("sumary")"), "probe.json: sumary: unknown key"},
      {replaced(R"("kind": "formula")", R"("kind": "path")"), "probe.json: parameters[0].kind: unknown kind \"path\""},
      {replaced(R"("default": "0.5")", R"("default": 0.5)"), "probe.json: parameters[0].default: a string is expected"},
      {replaced(R"("min": 0, "max": 1)", R"("min": 2, "max": 1)"), "probe.json: parameters[0].range: \"min\" is above \"max\""},
      {replaced(R"("meaning": "how much")", R"("meaning": "how much", "choices": [])"),
       "probe.json: parameters[0]: \"choices\" are for enums only"},
      {replaced(R"("kind": "formula", "default": "0.5")", R"("kind": "enum", "default": 0)"),
       "probe.json: parameters[0]: an enum needs \"choices\""},
      {replaced(R"("kind": "formula", "default": "0.5")", R"("kind": "integer", "default": 3000000000)"),
       "probe.json: parameters[0].default: a whole number (32-bit) is expected"},
      {replaced(R"("meaning": "how much"}])", R"("meaning": "how much"}, {"name": "AMOUNT", "kind": "number", "default": 1, "meaning": "m"}])"),
       "probe.json: parameters[1]: \"AMOUNT\" is described twice"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(AddOnMetadata::fromJsonText(c.text, "probe.json", problem)) << c.text;
    // Compares only the beginning, because the JSON parser's own words follow "not valid JSON: ".
    // A shorter message than expected still fails.
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.text;
  }
}

// The configuration of a made-up add-on, and metadata that describes it exactly.
struct Described {
  BMessage configuration;
  AddOnMetadata metadata;
  // Fields are added in the order in which the metadata lists its parameters, since the comparison
  // checks order too. ADDONNAME has no parameter entry and must not count as a difference.
  Described()
  {
    configuration.AddString("ADDONNAME", "Probe");
    configuration.AddString("SPEED", "x*2");
    configuration.AddInt32("LAYER", 1);
    configuration.AddDouble("SCALE", 0.5);
    ColorMessage colour(Color(1, 0.5, 0, 0));
    configuration.AddMessage("TINT", &colour);
    // An enum is a nested message: labels are numbered from 1, the selected index from 0. Index 1
    // therefore means POSSIBILITY2, "large", which the metadata writes as the choice with value 1.
    BMessage choices;
    choices.AddString("POSSIBILITY1", "small");
    choices.AddString("POSSIBILITY2", "large");
    choices.AddInt32("SELECTEDINDEX", 1);
    choices.AddString("CLASSTYPE", "ENUM");
    configuration.AddMessage("SIZE", &choices);
    configuration.AddString("CODEC", "");
    std::string problem;
    metadata = *AddOnMetadata::fromJsonText(R"({"name": "Probe", "kind": "renderer", "summary": "s",
      "description": "d", "parameters": [
        {"name": "SPEED", "kind": "formula", "default": "x*2", "meaning": "m"},
        {"name": "LAYER", "kind": "layer", "default": 1, "meaning": "m"},
        {"name": "SCALE", "kind": "number", "default": 0.5, "meaning": "m"},
        {"name": "TINT", "kind": "colour", "default": [1, 0.5, 0, 0], "meaning": "m"},
        {"name": "SIZE", "kind": "enum", "default": 1, "meaning": "m",
         "choices": [{"value": 0, "label": "small"}, {"value": 1, "label": "large"}]},
        {"name": "CODEC", "kind": "text", "default": "", "meaning": "m"}]})",
                                            "probe.json", problem);
  }
};

TEST(MetadataCheck, AgreesWithTheConfigurationItDescribes)
{
  Described d;
  EXPECT_EQ(d.metadata.differences(d.configuration), std::vector<std::string>());
}

TEST(MetadataCheck, NamesEachDifference)
{
  // Each change is a lambda without captures, so it fits a plain function pointer and can touch
  // only the Described it is given.
  struct Case {
    const char* what;
    void (*change)(Described&);
    std::vector<std::string> differences;
  };
  // Parameter indices follow the constructor's list: 2 is SCALE, 3 is TINT, 4 is SIZE. Each change
  // must yield exactly one sentence: swapping SPEED and LAYER reports the order but no wrong
  // defaults, and a missing field does not also count as another order.
  const std::vector<Case> cases = {
      {"a field the metadata lacks", [](Described& d) { d.configuration.AddInt32("EXTRA", 0); },
       {"EXTRA: in the configuration, not in the metadata"}},
      {"a described field the configuration lacks", [](Described& d) { d.configuration.RemoveName("SCALE"); },
       {"SCALE: in the metadata, not in the configuration"}},
      {"another order", [](Described& d) { std::swap(d.metadata.parameters[0], d.metadata.parameters[1]); },
       {"the order differs: the configuration adds SPEED, LAYER, SCALE, TINT, SIZE, CODEC; the metadata lists LAYER, "
        "SPEED, SCALE, TINT, SIZE, CODEC"}},
      {"another default", [](Described& d) { d.configuration.ReplaceString("SPEED", "x"); },
       {"SPEED: default \"x*2\" in the metadata, \"x\" in the configuration"}},
      {"another type", [](Described& d) { d.metadata.parameters[2].kind = ParameterKind::Integer; },
       {"SCALE: the metadata says integer (an int32), the configuration holds a double"}},
      {"another colour", [](Described& d) { d.metadata.parameters[3].defaultColour[3] = 0.5; },
       {"TINT: default 1,0.5,0,0.5 in the metadata, 1,0.5,0,0 in the configuration"}},
      {"another choice", [](Described& d) { d.metadata.parameters[4].choices[1].label = "huge"; },
       {"SIZE: choice 1 is \"huge\" in the metadata, \"large\" in the configuration"}},
  };
  for (const Case& c : cases) {
    // A fresh pair for each case, so that changes do not add up.
    Described d;
    c.change(d);
    EXPECT_EQ(d.metadata.differences(d.configuration), c.differences) << c.what;
  }
}

} // namespace
