// The JSON text form: export and import through the real binary, and scene errors.
#include "HostTestSupport.h"

namespace {

// The events are listed out of order, layer 2 before layer 0, and the effects are spelled with
// different case and spacing, so an import has to sort and match names. The starts touch the
// previous ends exactly: in doubles 0.1 + 0.2 is 0.30000000000000004, the start of the second
// event on layer 2, and 1.5 is both the end and the start on layer 0. Rounding either time would
// open a gap or an overlap. The last two events give no parameters, so theirs must come from the
// defaults.
const char* const kScene = R"({
  "layers": 4,
  "events": [
    {"layer": 2, "start": 0.1, "duration": 0.2, "effect": "Probe gradient",
     "parameters": {"BLUE": "0.5*x", "LAYER": 0, "GAIN": 0.30000000000000004}},
    {"layer": 0, "start": 0, "duration": 1.5, "effect": "One color",
     "parameters": {"FILLCOLOR": [0.1, 0.2, 0.3, 0]}},
    {"layer": 2, "start": 0.30000000000000004, "duration": 1e-3, "effect": "ProbeGradient"},
    {"layer": 0, "start": 1.5, "duration": 0.7, "effect": "one COLOR"}
  ]
}
)";

// Gives each test its own directory holding the scene. File names in commands are relative because
// trovix runs with that directory as its working directory.
class JsonScene : public ::testing::Test {
protected:
  void SetUp() override { writeText(dir.path("scene.json"), kScene); }
  // Hands back the result without checking the exit code, for commands that are expected to fail;
  // steps that must succeed go through trovixOk instead.
  RunResult run(const std::vector<std::string>& args) { return trovix(args, dir.path("")); }
  TempDir dir;
};

// Goes round twice, scene to document to text to document. The first import may normalise what the
// scene says, so the comparisons are between the two documents and the two exports, not with
// kScene itself.
TEST_F(JsonScene, ExportThenImportGivesTheSameDocument)
{
  trovixOk({"import", "scene.json", "a.demo"}, dir.path(""));
  const std::string exported = trovixOk({"export", "a.demo"}, dir.path("")).out;
  writeText(dir.path("again.json"), exported);
  trovixOk({"import", "again.json", "b.demo"}, dir.path(""));
  EXPECT_EQ(fileText(dir.path("b.demo")), fileText(dir.path("a.demo")));
  // With an output name export writes a file, without one it writes to stdout; both must give the
  // same bytes.
  trovixOk({"export", "b.demo", "b.json"}, dir.path(""));
  EXPECT_EQ(fileText(dir.path("b.json")), exported);

  // Exact times and values, in event order (layer, then time); defaults filled in.
  EXPECT_NE(exported.find(R"("start": 0.30000000000000004,)"), std::string::npos) << exported;
  EXPECT_NE(exported.find(R"("GAIN": 0.30000000000000004)"), std::string::npos) << exported;
  // Whole-number components come out with a decimal point, so the 0 of the scene is expected as
  // 0.0.
  EXPECT_NE(exported.find(R"("FILLCOLOR": [0.1, 0.2, 0.3, 0.0])"), std::string::npos) << exported;
  // No event in the scene asks for this colour: it is the default of the second event on layer 0.
  EXPECT_NE(exported.find(R"("FILLCOLOR": [0.0, 0.0, 0.0, 0.0])"), std::string::npos) << exported;
  // Likewise a default, from the ProbeGradient event without parameters; the scene's own BLUE is
  // 0.5*x.
  EXPECT_NE(exported.find(R"("BLUE": "x/4")"), std::string::npos) << exported;
  // Each of these durations occurs once in the scene, so its position in the text marks its event:
  // 1.5 and 0.7 are layer 0 by time, 0.2 is the first event of layer 2, though the scene lists it
  // first.
  EXPECT_LT(exported.find(R"("duration": 1.5)"), exported.find(R"("duration": 0.7)"));
  EXPECT_LT(exported.find(R"("duration": 0.7)"), exported.find(R"("duration": 0.2)"));
}

TEST_F(JsonScene, ExportOfAnEditedDocumentRoundTrips)
{
  trovixOk({"new", "e.demo"}, dir.path(""));
  trovixOk({"add", "e.demo", "--layer", "3", "--at", "0.1", "--duration", "0.2", "--effect", "OneColor"}, dir.path(""));
  trovixOk({"add", "e.demo", "--layer", "3", "--at", "0.35", "--duration", "0.7", "--effect", "OneColor"}, dir.path(""));
  const std::string exported = trovixOk({"export", "e.demo"}, dir.path("")).out;
  writeText(dir.path("e.json"), exported);
  trovixOk({"import", "e.json", "f.demo"}, dir.path(""));
  EXPECT_EQ(trovixOk({"export", "f.demo"}, dir.path("")).out, exported);
  // The info text starts with the document's name, so changing its first letter turns e.demo into
  // f.demo; all the rest must agree.
  EXPECT_EQ(trovixOk({"info", "f.demo"}, dir.path("")).out, trovixOk({"info", "e.demo"}, dir.path("")).out.replace(0, 1, "f"));
}

TEST_F(JsonScene, BadScenesNameThePlace)
{
  struct Case {
    const char* scene;
    int code;
    // Only the beginning of the text after the file name, so a case can stop before a part that
    // varies, such as the list of available effects.
    const char* message;
  };
  // Most scenes hold a single mistake, so the message shows which check caught it. Layer 16 is
  // refused with the range 0 to 15 because a scene without "layers" gets 16 of them. Near 999999 s
  // neighbouring doubles lie about 1.2e-10 s apart, so adding 1e-11 s changes nothing, which is
  // what the last two cases rely on.
  const Case cases[] = {
      {"", 1, "not valid JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"{\"layers\": 4,", 1, "not valid JSON: parse error at line 1, column 14: syntax error while parsing object key - unexpected end of input; expected string literal"},
      {R"({"layers": 1e999})", 1, "not valid JSON: a number is out of range"},
      {"[]", 1, "a JSON object {\"layers\": ..., \"events\": [...]} is expected"},
      {R"({"layers": 0})", 1, "layers: must be 1 to 1024"},
      {R"({"layers": 2.5})", 1, "layers: a whole number is expected"},
      {R"({"layer": 2})", 1, "layer: unknown key"},
      {R"({"events": {}})", 1, "events: a list is expected"},
      {R"({"events": [7]})", 1, "events[0]: an object is expected"},
      {R"({"events": [{"start": 0, "duration": 1, "effect": "OneColor"}]})", 1, "events[0]: \"layer\" is missing"},
      {R"({"events": [{"layer": 16, "start": 0, "duration": 1, "effect": "OneColor"}]})", 1,
       "events[0].layer: layer 16 is out of range (0 to 15)"},
      {R"({"events": [{"layer": 0, "start": "0", "duration": 1, "effect": "OneColor"}]})", 1,
       "events[0].start: a number is expected"},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 0, "effect": "OneColor"}]})", 1,
       "events[0].duration: must be more than 0"},
      {R"({"events": [{"layer": 0, "start": 2e6, "duration": 1, "effect": "OneColor"}]})", 1,
       "events[0]: times must lie within 1000000 s"},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "Glow"}]})", 2,
       "events[0].effect: no effect \"Glow\" (available: "},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "OneColor", "colour": 1}]})", 1,
       "events[0].colour: unknown key"},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "OneColor", "parameters": {"FILL": 1}}]})", 1,
       "events[0].parameters.FILL: no such parameter of \"One color\""},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "OneColor", "parameters": {"FILLCOLOR": [1, 0, 0]}}]})",
       1, "events[0].parameters.FILLCOLOR: a colour [red, green, blue, transparency] is expected"},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "ProbeGradient", "parameters": {"BLUE": "x+*2"}}]})",
       1, "events[0].parameters.BLUE: BLUE: formula \"x+*2\" rejected: operator not allowed here / values side by side (at character 2, \"+\")"},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "ProbeGradient", "parameters": {"BLUE": 0.5}}]})",
       1, "events[0].parameters.BLUE: a string is expected"},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "ProbeGradient", "parameters": {"LAYER": 1.0}}]})",
       1, "events[0].parameters.LAYER: a whole number is expected"},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "ProbeGradient", "parameters": {"LAYER": 3000000000}}]})",
       1, "events[0].parameters.LAYER: the number is out of range"},
      {R"({"events": [{"layer": 1, "start": 0, "duration": 1, "effect": "OneColor"},
                      {"layer": 1, "start": 0.5, "duration": 1, "effect": "OneColor"}]})",
       1, "events[1]: overlaps events[0] on layer 1 (which ends at 1 s)"},
      // Where one of two values would be lost, or a text cut short, without a word.
      {"{\"layers\": 2,\n \"layers\": 3}", 1, "line 2: the key \"layers\" is given twice in one object"},
      {"{\"events\": [{\"layer\": 0, \"start\": 0, \"duration\": 1,\n\n \"effect\": \"OneColor\", \"start\": 2}]}", 1,
       "line 3: the key \"start\" is given twice in one object"},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "OneColor", "parameters": {"FILLCOLOR": [1, 0, 0, 0], "FILLCOLOR": [0, 0, 1, 0]}}]})",
       1, "line 1: the key \"FILLCOLOR\" is given twice in one object"},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "ProbeGradient", "parameters": {"BLUE": "1\u0000+x"}}]})",
       1, "line 1: a text holds a NUL character (\\u0000)"},
      {R"({"events": [{"layer": 0, "start": 0, "duration": 1, "effect": "DrawBitmap", "parameters": {"FILENAME": "\u0000"}}]})",
       1, "line 1: a text holds a NUL character (\\u0000)"},
      {R"({"layers\u0000": 2})", 1, "line 1: a key holds a NUL character (\\u0000)"},
      // Starts and durations finer than the stored times can tell apart.
      {R"({"events": [{"layer": 0, "start": 999999, "duration": 1e-11, "effect": "OneColor"},
                      {"layer": 0, "start": 999999.00000000001, "duration": 1, "effect": "OneColor"}]})",
       1, "events[1]: starts less than the stored precision after events[0] (both would start at 999999 s)"},
      {R"({"events": [{"layer": 3, "start": 999999, "duration": 1e-11, "effect": "OneColor"}]})", 1,
       "events[0].duration: 1e-11 s is less than the stored precision of a time at 999999 s (the event would last no time)"},
  };
  for (const Case& c : cases) {
    writeText(dir.path("bad.json"), c.scene);
    const RunResult r = run({"import", "bad.json", "bad.demo"});
    EXPECT_EQ(r.code, c.code) << c.scene;
    const std::string expected = std::string("trovix: bad.json: ") + c.message;
    EXPECT_EQ(r.err.substr(0, expected.size()), expected) << c.scene;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Together with the count of one newline above, this makes the error exactly one complete
    // line.
    EXPECT_EQ(r.err.back(), '\n');
    // All cases share this output name, so a document left by any failed import would show here.
    EXPECT_FALSE(std::filesystem::exists(dir.path("bad.demo"))) << c.scene;
  }
}

// Scenes too large to hold a document are refused before they are parsed whole: by
// their size, and by lists, objects and values beyond what 100000 events need.
TEST_F(JsonScene, OversizedScenesAreRefusedEarly)
{
  // Left open, to be closed where the cases are built: one zero here and 100000 more make 100001
  // items, one over the limit.
  std::string list = "[0";
  for (int i = 0; i < 100000; i++)
    list += ",0";
  // The keys k0 to k100000 all differ, so the limit on keys is met and not the error for a
  // repeated key.
  std::string object = "{\"k0\": 0";
  for (int i = 1; i <= 100000; i++)
    object += ", \"k" + std::to_string(i) + "\": 0";
  // Skips the bracket and takes 199997 characters, which are 99999 zeros and the 99998 commas
  // between them. Each such list stays below the limit on items.
  const std::string values = "[" + list.substr(1, 2 * 99999 - 1) + "]"; // 99999 zeros
  std::string lists = "[" + values;
  // 64 lists hold 6399936 zeros, still within 6400000; the 65th brings them to 6499935, so only
  // the total count can refuse this scene.
  for (int i = 1; i < 65; i++)
    lists += "," + values;
  const std::pair<std::string, std::string> cases[] = {
      {"{\"events\": " + list + "]}", "line 1: a list of more than 100000 items"},
      {"{\"x\": " + object + "}}", "line 1: an object of more than 100000 keys"},
      {"{\"x\": " + lists + "]}", "line 1: more than 6400000 values"},
  };
  for (const auto& [scene, message] : cases) {
    writeText(dir.path("big.json"), scene);
    // The whole of stderr is compared. The key "x" would be unknown in a scene, so these messages
    // also show that the limits are applied before the keys are judged.
    EXPECT_EQ(run({"import", "big.json", "big.demo"}).err, "trovix: big.json: " + message + "\n");
  }
  // One byte beyond the size limit: refused by its size alone.
  writeText(dir.path("huge.json"), std::string(size_t(64) << 20, ' ') + "{");
  const RunResult r = run({"import", "huge.json", "big.demo"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "trovix: huge.json: too large (more than 64 MiB)\n");
  // Covers the three scenes above as well, since they were imported to the same name.
  EXPECT_FALSE(std::filesystem::exists(dir.path("big.demo")));
}

TEST_F(JsonScene, ImportRefusesToReplaceADocument)
{
  trovixOk({"new", "a.demo"}, dir.path(""));
  const std::string before = fileText(dir.path("a.demo"));
  EXPECT_EQ(run({"import", "scene.json", "a.demo"}).err, "trovix: a.demo: already exists (use --force to replace it)\n");
  EXPECT_EQ(fileText(dir.path("a.demo")), before);
  trovixOk({"import", "scene.json", "a.demo", "--force"}, dir.path(""));
  // The forced import puts the scene's events in place of the new document, so the bytes must
  // differ.
  EXPECT_NE(fileText(dir.path("a.demo")), before);
}

} // namespace
