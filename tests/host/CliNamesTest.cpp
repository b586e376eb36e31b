// Names a user types: what is said for a misspelt one, the usual spellings of the
// effects whose names are misspelt, and parameter names in any case.
#include "NameSuggestions.h"

#include "HostTestSupport.h"

#include <nlohmann/json.hpp>

namespace {

// The first two tests call the suggestion functions directly, checking the distance between two
// names, the choice of likely candidates and the wording of the hint. The tests on the CliNames
// fixture then run the trovix program and look for those hints, the alternative effect spellings
// and the case-blind parameter names in its output, its exit codes and the documents it writes.
// Each fixture test starts from a new document, so event numbers and layers do not carry over from
// one to the next.
TEST(NameSuggestions, EditsCountWithoutCaseAndSwapsAreOne)
{
  EXPECT_EQ(nameDistance("Fade inn", "Fade in"), 1u);
  EXPECT_EQ(nameDistance("solarise", "Solarize"), 1u);
  EXPECT_EQ(nameDistance("LEVELS", "levels"), 0u);
  EXPECT_EQ(nameDistance("efect", "effect"), 1u);
  // Counted in single-letter edits alone this pair would cost 3 (drop the d, turn the second r
  // into d, add an r at the end), so a result of 2 shows that each swap of neighbours counts once.
  EXPECT_EQ(nameDistance("rednre", "render"), 2u); // two swaps
  // An empty name is as far away as the other name is long: three insertions here.
  EXPECT_EQ(nameDistance("", "abc"), 3u);
}

// Two different rules are at work: a small edit distance, and a typed word that occurs whole in a
// longer name. Several matches come back in the order of the list passed in.
TEST(NameSuggestions, CloseNamesOrWholeWords)
{
  const std::vector<std::string> names = {"Fade in", "Fade out", "Cross fade", "Add noise", "Solarize"};
  // "Fade out" is three substitutions from "Fade inn" (i, n, n to o, u, t), too far to be offered
  // beside "Fade in", which is one deletion away.
  EXPECT_EQ(likelyMeant("Fade inn", names), std::vector<std::string>{"Fade in"});
  // "fade" is three edits from "Fade in" and six from "Cross fade", so it is the whole-word rule
  // that finds these.
  EXPECT_EQ(likelyMeant("fade", names), (std::vector<std::string>{"Fade in", "Fade out", "Cross fade"}));
  EXPECT_EQ(likelyMeant("noise", names), std::vector<std::string>{"Add noise"});
  EXPECT_TRUE(likelyMeant("Glow", names).empty());
  EXPECT_TRUE(likelyMeant("Fade in", names).empty()); // that is a name: nothing to guess
  // The distance is 0 here, yet a suggestion is still made: only a name equal in case as well
  // counts as already right.
  EXPECT_EQ(likelyMeant("Layer", {"layer", "start"}), std::vector<std::string>{"layer"}); // JSON keys keep their case
  // A single character is one edit from any other: no guess.
  EXPECT_TRUE(likelyMeant("Z", {"X", "Y"}).empty());
  EXPECT_EQ(didYouMean("solarise", names), "did you mean \"Solarize\"?");
  // The third argument replaces the double quotes around each name, and the last two names are
  // joined by "or" instead of a comma.
  EXPECT_EQ(didYouMean("fade", names, "'"), "did you mean 'Fade in', 'Fade out' or 'Cross fade'?");
}

class CliNames : public ::testing::Test {
protected:
  void SetUp() override { trovixOk({"new", "a.demo", "--layers", "4"}, dir.path("")); }
  // Gives back the exit code and both streams unjudged, so it serves for commands that are
  // expected to fail.
  RunResult run(const std::vector<std::string>& args) { return trovix(args, dir.path("")); }
  TempDir dir;
};

// Each misspelling gets one line that names what was likely meant, with the exit code of
// its kind, and leaves the document as it was.
TEST_F(CliNames, MisspeltNamesSayWhatWasMeant)
{
  // The misspelt key also leaves the event without an "effect"; the message expected below is
  // about the unknown key, not about the absent one.
  writeText(dir.path("key.json"), R"({"events": [{"layer": 0, "start": 0, "duration": 1, "efect": "OneColor"}]})");
  writeText(dir.path("top.json"), R"({"layer": 2})");
  writeText(dir.path("sound.json"), R"({"soundtrack": {"flie": "a.ogg"}})");
  writeText(dir.path("field.json"),
            R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "Solarize", "parameters": {"LEVEL": "2"}}]})");
  writeText(dir.path("effect.json"), R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "Fade inn"}]})");
  // An effect, add-on or output name that is not found exits with 2; a wrong command, option,
  // parameter or JSON key exits with 1. The texts that stop in the middle of a list cover just the
  // start of the message, so the rest of that list may grow. For "noise" the hint is "Add noise",
  // the usual spelling, although the effect itself is called "Add noice".
  const std::vector<FailingCommand> cases = {
      {{"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "Fade inn"}, 2,
       "trovix: --effect: no effect \"Fade inn\"; did you mean \"Fade in\"? (trovix addons lists every effect)\n"},
      {{"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "solarise"}, 2,
       "trovix: --effect: no effect \"solarise\"; did you mean \"Solarize\"? (trovix addons lists every effect)\n"},
      {{"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "noise"}, 2,
       "trovix: --effect: no effect \"noise\"; did you mean \"Add noise\"? (trovix addons lists every effect)\n"},
      // Nothing close: every effect is named, as before.
      {{"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "Glow"}, 2,
       "trovix: --effect: no effect \"Glow\" (available: \"Add noice\", "},
      {{"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "Solarize", "--set", "LEVEL=2"}, 1,
       "trovix: a.demo: Solarize: LEVEL: no such parameter; did you mean LEVELS? (parameters: LEVELS)\n"},
      {{"addons", "show", "Windw"}, 2, "trovix: no add-on \"Windw\"; did you mean \"Window\"? (trovix addons lists them all)\n"},
      {{"render", "a.demo", "--output", "mvie"}, 2,
       "trovix: --output: no output \"mvie\"; did you mean \"movie\"? (png, crc, null, window, movie, y4m, or an output "
       "add-on: "},
      {{"rendr", "a.demo"}, 1, "trovix: unknown command 'rendr'; did you mean 'render'? (commands: addons, new, add, "},
      // A misspelt option, even where CLI11 would first miss a required one.
      {{"add", "a.demo", "--layer", "0", "--at", "0", "--efect", "Solarize"}, 1,
       "trovix: add: unknown option --efect; did you mean --effect? (see trovix add --help)\n"},
      {{"--adons", "x", "info", "a.demo"}, 1, "trovix: unknown option --adons; did you mean --addons? (see trovix --help)\n"},
      {{"info", "key.json"}, 1,
       "trovix: key.json: events[0].efect: unknown key; did you mean \"effect\"? (keys: layer, start, duration, effect, "
       "parameters)\n"},
      {{"info", "top.json"}, 1,
       "trovix: top.json: layer: unknown key; did you mean \"layers\"? (keys: layers, soundtrack, tempo, tracks, events)\n"},
      {{"info", "sound.json"}, 1, "trovix: sound.json: soundtrack.flie: unknown key; did you mean \"file\"? (keys: file, offset)\n"},
      {{"info", "field.json"}, 1,
       "trovix: field.json: events[0].parameters.LEVEL: no such parameter of \"Solarize\"; did you mean LEVELS? "
       "(parameters: LEVELS)\n"},
      {{"info", "effect.json"}, 2,
       "trovix: effect.json: events[0].effect: no effect \"Fade inn\"; did you mean \"Fade in\"? (trovix addons lists "
       "every effect)\n"},
  };
  expectFailures(cases, dir.path(""), "a.demo");
}

// The usual spellings find the effects whose names are misspelt, on the command line and
// in scenes; what is stored is the effect's own name.
TEST_F(CliNames, UsualSpellingsFindTheMisspeltEffects)
{
  // Each pair is what is typed and what must be stored. Case and missing spaces are varied too, as
  // in "addnoise" and "make gradient".
  const std::vector<std::pair<std::string, std::string>> aliases = {
      {"Add noise", "Add noice"},       {"addnoise", "Add noice"},         {"Fill gradient circle", "Fill gradiant circle"},
      {"FillGradientCircle", "Fill gradiant circle"}, {"make gradient", "Make gradiant"}, {"Transparency", "Transparicy"}};
  for (size_t i = 0; i < aliases.size(); i++) {
    // The index is also the start time, so the events lie in the order of the table and event i in
    // the JSON read back below belongs to alias i.
    const RunResult r = run({"add", "a.demo", "--layer", "0", "--at", std::to_string(i), "--effect", aliases[i].first});
    EXPECT_EQ(r.code, 0) << aliases[i].first << ": " << r.err;
    // The comma before and the newline after pin the whole name, so output that echoed the typed
    // spelling would not match.
    EXPECT_NE(r.out.find(", " + aliases[i].second + "\n"), std::string::npos) << r.out;
  }
  const nlohmann::json info = nlohmann::json::parse(trovixOk({"info", "a.demo", "--json"}, dir.path("")).out);
  for (size_t i = 0; i < aliases.size(); i++)
    EXPECT_EQ(info["events"][i]["effect"], aliases[i].second);

  // Two lookups in one scene: the effect by its usual spelling and its parameter in lower case.
  // The export must show both under their own names.
  writeText(dir.path("scene.json"),
            R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "Transparency", "parameters": {"gradiant": "0.25"}}]})");
  trovixOk({"import", "scene.json", "b.demo"}, dir.path(""));
  const std::string exported = trovixOk({"export", "b.demo"}, dir.path("")).out;
  EXPECT_NE(exported.find("\"effect\": \"Transparicy\""), std::string::npos) << exported;
  EXPECT_NE(exported.find("\"GRADIANT\": \"0.25\""), std::string::npos) << exported;
}

TEST_F(CliNames, AddOnsListTheUsualSpellings)
{
  const RunResult list = trovixOk({"addons"}, dir.path(""));
  // The names are padded to the longest one, "Fill gradiant circle", plus two spaces; a longer
  // name in this table would shift every row. "Transparency" has no space to leave out, hence its
  // single spelling.
  EXPECT_NE(list.out.find("\nEffects also found by the usual spelling:\n"
                          "  Add noice             \"Add noise\", \"AddNoise\"\n"
                          "  Fill gradiant circle  \"Fill gradient circle\", \"FillGradientCircle\"\n"
                          "  Make gradiant         \"Make gradient\", \"MakeGradient\"\n"
                          "  Transparicy           \"Transparency\"\n"),
            std::string::npos)
      << list.out;
  const nlohmann::json json = nlohmann::json::parse(trovixOk({"addons", "--json"}, dir.path("")).out);
  for (const nlohmann::json& a : json["addons"]) {
    // The key must be present on every add-on, even with nothing to list, so that a reader of the
    // JSON need not test for it.
    ASSERT_TRUE(a.contains("aliases")) << a["name"];
    if (a["name"] == "Add noice") {
      EXPECT_EQ(a["aliases"], nlohmann::json({"Add noise", "AddNoise"}));
    } else if (a["name"] == "Transparicy") {
      EXPECT_EQ(a["aliases"], nlohmann::json({"Transparency"}));
    } else if (a["name"] == "One color" || a["kind"] == "output") {
      // Without aliases the value is an empty array, not null.
      EXPECT_EQ(a["aliases"], nlohmann::json::array());
    }
  }
  const RunResult show = trovixOk({"addons", "show", "Add noise"}, dir.path(""));
  // Searching backwards from position 0 can match only at the start, so this checks how the output
  // begins. The add-on was asked for by an alias and is shown under its own name.
  EXPECT_EQ(show.out.rfind("name:         Add noice\naliases:      \"Add noise\", \"AddNoise\"\nkind:", 0), 0u) << show.out;
}

// Parameter names typed by a user are taken in any case, and stored as the effect names
// them.
TEST_F(CliNames, ParameterNamesInAnyCase)
{
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "solarize", "--set", "levels=3"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "1", "--at", "0", "--effect", "One color", "--set", "FillColor=1,0,0,0"},
           dir.path(""));
  // A third casing of the same parameter. It must replace the 3 stored above: were it kept as a
  // separate entry, LEVELS would still read 3.
  trovixOk({"set", "a.demo", "--event", "0", "Levels=5"}, dir.path(""));
  const std::string info = trovixOk({"info", "a.demo"}, dir.path("")).out;
  // The newline right after the value shows that no second spelling of the parameter follows it.
  EXPECT_NE(info.find("Solarize   LEVELS=\"5\"\n"), std::string::npos) << info;
  EXPECT_NE(info.find("One color  FILLCOLOR=1,0,0,0\n"), std::string::npos) << info;

  writeText(dir.path("scene.json"),
            R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "Solarize", "parameters": {"levels": "4"}}]})");
  // Here info reads the scene file itself, so the name is matched without case while the JSON is
  // read, with no import first.
  EXPECT_NE(trovixOk({"info", "scene.json"}, dir.path("")).out.find("LEVELS=\"4\""), std::string::npos);
  // One field named twice, in two cases: one of the two values would be lost.
  writeText(dir.path("twice.json"), R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "Solarize",
                                        "parameters": {"LEVELS": "4", "levels": "5"}}]})");
  // To JSON these are two different keys, so the clash appears only once case is ignored. The
  // scene is refused instead of one value being picked, and the message quotes both spellings as
  // they were written.
  const RunResult twice = run({"info", "twice.json"});
  EXPECT_EQ(twice.code, 1);
  EXPECT_EQ(twice.err, "trovix: twice.json: events[0].parameters.levels: LEVELS is given twice (as \"LEVELS\" and "
                       "\"levels\")\n");
}

} // namespace
