// The editing commands of the real trovix binary on real document files.
#include "HostTestSupport.h"

namespace {

// Runs the editing commands one after another on a document file and checks their messages, their
// exit codes and the file they leave. The fixture gives every test a fresh a.demo of four layers
// with two events: event 0, One color, on layer 0 from 0 to 2 s, and event 1, Probe gradient, on
// layer 2 from 1 to 2 s. Commands share nothing but that file, so a test usually edits it and
// reads the result back with info. The expected texts spell out these numbers, layers and default
// parameters, so a change to SetUp reaches nearly all of them.
class CliEdit : public ::testing::Test {
protected:
  void SetUp() override
  {
    trovixOk({"new", "a.demo", "--layers", "4"}, dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "2", "--effect", "One color", "--set",
              "FILLCOLOR=1,0.5,0,0"},
             dir.path(""));
    // No parameters are set, so the event keeps its defaults BLUE="x/4", LAYER=-1 and GAIN=1; the
    // -1 is what draws the warning in info.
    trovixOk({"add", "a.demo", "--layer", "2", "--at", "1", "--duration", "1", "--effect", "ProbeGradient"},
             dir.path(""));
  }
  // For commands that are expected to fail: it hands back the result whatever the exit code.
  RunResult run(const std::vector<std::string>& args) { return trovix(args, dir.path("")); }
  TempDir dir;
};

TEST_F(CliEdit, InfoShowsTheTimeline)
{
  const RunResult r = trovixOk({"info", "a.demo"}, dir.path(""));
  // END is start plus duration (1 + 1 = 2), and the length of the document is the latest END. The
  // warning belongs to the report and goes to stdout, so stderr stays empty.
  EXPECT_EQ(r.out,
            "a.demo: 4 layers, 2 events, 2 s\n"
            "#  REF  LAYER  START  END  EFFECT          PARAMETERS\n"
            "0  0@0  0      0      2    One color       FILLCOLOR=1,0.5,0,0\n"
            "1  2@1  2      1      2    Probe gradient  BLUE=\"x/4\" LAYER=-1 GAIN=1\n"
            "warning: event 1 (layer 2, Probe gradient): LAYER = -1 names no layer (layers are 0 to 3): it "
            "shows the placeholder colour\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CliEdit, SetChangesParametersByTheirType)
{
  // One command changes a formula, a whole number and a decimal number, each read by the type of
  // its field.
  trovixOk({"set", "a.demo", "--event", "1", "BLUE=sin(x)*0.5", "LAYER=1", "GAIN=0.25"}, dir.path(""));
  trovixOk({"set", "a.demo", "--event", "0", "FILLCOLOR=0, 0.25, 1, 0.5"}, dir.path(""));
  const RunResult r = trovixOk({"info", "a.demo"}, dir.path(""));
  // The spaces typed after the commas are gone: info prints the stored value, not the text that
  // was given.
  EXPECT_NE(r.out.find("FILLCOLOR=0,0.25,1,0.5"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("BLUE=\"sin(x)*0.5\" LAYER=1 GAIN=0.25"), std::string::npos) << r.out;
  // LAYER=1 names an existing layer below the event's own layer 2, so the warning of the default
  // -1 disappears.
  EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
}

TEST_F(CliEdit, LayerNumberNamingItsOwnLayerWarns)
{
  // The value is stored in spite of the warning. set reports it on stderr, while info puts its
  // warnings in the report on stdout.
  const RunResult set = trovixOk({"set", "a.demo", "--event", "1", "LAYER=2"}, dir.path(""));
  EXPECT_NE(set.err.find("warning: event 1 (layer 2, Probe gradient): LAYER = 2 names its own layer"),
            std::string::npos)
      << set.err;
  trovixOk({"set", "a.demo", "--event", "1", "LAYER=3"}, dir.path(""));
  const RunResult info = trovixOk({"info", "a.demo"}, dir.path(""));
  EXPECT_NE(info.out.find("LAYER = 3 names a layer above it"), std::string::npos) << info.out;
}

TEST_F(CliEdit, RemoveAndMove)
{
  // 1.5 lies inside the event from 1 to 2 s; --from need not be its start. The whole event moves
  // and keeps its length of 1 s, hence 3 to 4 s in the row below.
  trovixOk({"move", "a.demo", "--layer", "2", "--from", "1.5", "--to", "3"}, dir.path(""));
  EXPECT_NE(trovixOk({"info", "a.demo"}, dir.path("")).out.find("1  2@3  2      3      4"), std::string::npos);
  // 1.9 is still inside the event from 0 to 2 s.
  trovixOk({"remove", "a.demo", "--layer", "0", "--at", "1.9"}, dir.path(""));
  const RunResult r = trovixOk({"info", "a.demo"}, dir.path(""));
  // The event left over ends at 4 s, which now sets the length; the count also switches to the
  // singular "1 event".
  EXPECT_EQ(r.out.rfind("a.demo: 4 layers, 1 event, 4 s\n", 0), 0u) << r.out;
}

// LAYER@TIME names the event on that layer at that time, and keeps naming it while the
// numbers of events shift.
TEST_F(CliEdit, EventsByLayerAndTime)
{
  trovixOk({"set", "a.demo", "--event", "2@1.5", "GAIN=0.5"}, dir.path(""));
  // Without --duration an event lasts 0.5 s. The new event becomes number 1 and pushes the Probe
  // gradient from 1 to 2.
  const RunResult added = trovixOk({"add", "a.demo", "--layer", "1", "--at", "0", "--effect", "OneColor"}, dir.path(""));
  EXPECT_EQ(added.out, "a.demo: added event 1 (1@0): layer 1, 0 to 0.5 s, One color\n");
  // The reference 2@1 still finds the Probe gradient, and the answer gives its new number.
  const RunResult set = trovixOk({"set", "a.demo", "--event", "2@1", "GAIN=0.25"}, dir.path(""));
  EXPECT_EQ(set.out, "a.demo: event 2: BLUE=\"x/4\" LAYER=-1 GAIN=0.25\n");
  const RunResult info = trovixOk({"info", "a.demo"}, dir.path(""));
  EXPECT_NE(info.out.find("\n2  2@1  2      1      2    Probe gradient  BLUE=\"x/4\" LAYER=-1 GAIN=0.25\n"),
            std::string::npos)
      << info.out;

  struct Case {
    std::string reference, message;
  };
  // An event covers its start but not its end, so 2@2 finds nothing although the event runs from 1
  // to 2 s. The next two cases tell an empty layer from one that does not exist, and the last two
  // do not parse as a reference.
  for (const Case& c : {Case{"2@2", "trovix: a.demo: layer 2 has no event at 2 s (its events: 1 to 2 s)\n"},
                        Case{"3@0", "trovix: a.demo: layer 3 has no event at 0 s (it has none)\n"},
                        Case{"7@1", "trovix: a.demo: layer 7 is out of range (the document has 4 layers: 0 to 3)\n"},
                        Case{"2@", "trovix: --event: '2@' is neither an event number nor LAYER@TIME (such as 1@2.5)\n"},
                        Case{"two", "trovix: --event: 'two' is neither an event number nor LAYER@TIME (such as 1@2.5)\n"}}) {
    // GAIN=1 is valid for the Probe gradient, so the reference alone can cause the failure.
    const RunResult r = run({"set", "a.demo", "--event", c.reference, "GAIN=1"});
    EXPECT_EQ(r.code, 1) << c.reference;
    EXPECT_EQ(r.err, c.message) << c.reference;
  }
}

TEST_F(CliEdit, MoveNamesTheEventInTheWay)
{
  trovixOk({"add", "a.demo", "--layer", "2", "--at", "3", "--duration", "2", "--effect", "Solarize"}, dir.path(""));
  // The event is 1 s long: from 2.5 it would reach 3.5 s and run into the one that starts at 3.
  const RunResult r = run({"move", "a.demo", "--layer", "2", "--from", "1", "--to", "2.5"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "trovix: a.demo: the event does not fit at 2.5 s: it would overlap event 2 (2@3, Solarize, 3 to 5 s) "
                   "on layer 2\n");
  // Starting at 5, exactly where the other event ends, is no overlap. The moved event now comes
  // after Solarize, so the two exchange their numbers.
  const RunResult moved = trovixOk({"move", "a.demo", "--layer", "2", "--from", "1", "--to", "5"}, dir.path(""));
  EXPECT_EQ(moved.out, "a.demo: moved the event on layer 2 to 5 to 6 s: now event 2 (2@5)\n");
}

// Every failure: one line on stderr, the exit code of its kind, and the file as it was.
TEST_F(CliEdit, BadInputIsOneLineAndLeavesTheFileUntouched)
{
  // Each entry holds the arguments, the exit code and the text on stderr. Bad input gives 1, an
  // effect that no add-on provides gives 2. The numbers follow from SetUp: on layer 2 the next
  // event begins at 1 s, so from 0 "at most 1 s fit". Character positions count from 1, so the "/"
  // of "1/0" is at 2. The Sparkle text is just the beginning of its line, and import of a document
  // as a scene fixes no text.
  const std::vector<FailingCommand> cases = {
      {{"add", "a.demo", "--layer", "4", "--at", "5", "--effect", "OneColor"}, 1,
       "trovix: a.demo: layer 4 is out of range (the document has 4 layers: 0 to 3)\n"},
      {{"add", "a.demo", "--layer", "-1", "--at", "5", "--effect", "OneColor"}, 1,
       "trovix: a.demo: layer -1 is out of range (the document has 4 layers: 0 to 3)\n"},
      {{"add", "a.demo", "--layer", "0", "--at", "1", "--effect", "OneColor"}, 1,
       "trovix: a.demo: layer 0 already has an event at 1 s: event 0 (0@0, One color, 0 to 2 s)\n"},
      {{"add", "a.demo", "--layer", "0", "--at", "nan", "--effect", "OneColor"}, 1,
       "trovix: --at: 'nan' is not a number\n"},
      {{"add", "a.demo", "--layer", "0", "--at", "3", "--duration", "0", "--effect", "OneColor"}, 1,
       "trovix: --duration: must be more than 0\n"},
      {{"add", "a.demo", "--layer", "2", "--at", "0", "--duration", "3", "--effect", "OneColor"}, 1,
       "trovix: a.demo: an event of 3 s at 0 s would overlap the next event on layer 2 (2@1, Probe gradient, 1 to 2 s; "
       "at most 1 s fit)\n"},
      {{"add", "a.demo", "--layer", "0", "--at", "3", "--effect", "Sparkle"}, 2,
       "trovix: --effect: no effect \"Sparkle\" (available: \"Add noice\""},
      {{"add", "a.demo", "--layer", "0", "--at", "3", "--effect", "OneColor", "--set", "COLOR=1,1,1,0"}, 1,
       "trovix: a.demo: One color: COLOR: no such parameter; did you mean FILLCOLOR? (parameters: FILLCOLOR)\n"},
      {{"add", "a.demo", "--layer", "0", "--at", "3", "--effect", "OneColor", "--set", "FILLCOLOR=red"}, 1,
       "trovix: a.demo: One color: FILLCOLOR: 'red' is not a colour (give red,green,blue,transparency, e.g. "
       "1,0.5,0,0; each may be a formula: 0.5+0.5*Pulse BEAT,0,0,0)\n"},
      {{"set", "a.demo", "--event", "1", "BLUE=(x+"}, 1,
       "trovix: a.demo: Probe gradient: BLUE: formula \"(x+\" rejected: brackets do not match: the ( at character 1 is "
       "never closed\n"},
      {{"set", "a.demo", "--event", "1", "BLUE=1/0"}, 1,
       "trovix: a.demo: Probe gradient: BLUE: formula \"1/0\" rejected: division by zero (at character 2, \"/\")\n"},
      {{"set", "a.demo", "--event", "1", "LAYER=1.5"}, 1,
       "trovix: a.demo: Probe gradient: LAYER: '1.5' is not a whole number\n"},
      {{"set", "a.demo", "--event", "1", "LAYER=99999999999"}, 1,
       "trovix: a.demo: Probe gradient: LAYER: '99999999999' is not a whole number\n"},
      {{"set", "a.demo", "--event", "1", "GAIN=inf"}, 1, "trovix: a.demo: Probe gradient: GAIN: 'inf' is not a number\n"},
      {{"set", "a.demo", "--event", "1", "ADDONNAME=x"}, 1,
       "trovix: a.demo: Probe gradient: ADDONNAME: no such parameter (parameters: BLUE, LAYER, GAIN)\n"},
      {{"set", "a.demo", "--event", "1", "GAIN"}, 1, "trovix: a.demo: Probe gradient: 'GAIN' is not FIELD=VALUE\n"},
      {{"set", "a.demo", "--event", "2", "GAIN=1"}, 1, "trovix: a.demo: no event 2 (events are 0 to 1)\n"},
      {{"remove", "a.demo", "--layer", "1", "--at", "0"}, 1, "trovix: a.demo: layer 1 has no event at 0 s\n"},
      {{"move", "a.demo", "--layer", "2", "--from", "1", "--to", "1.5e6"}, 1,
       "trovix: --to: 1.5e6 s is out of range (at most 1000000 s)\n"},
      {{"new", "a.demo"}, 1, "trovix: a.demo: already exists (use --force to replace it)\n"},
      {{"import", "a.demo", "a.demo"}, 1, ""},
      {{"info", "missing.demo"}, 1, "trovix: missing.demo: no such file\n"},
      {{"info", "."}, 1, "trovix: .: is a directory\n"},
      {{"frobnicate", "a.demo"}, 1,
       "trovix: unknown command 'frobnicate' (commands: addons, new, add, set, edit, remove, move, info, soundtrack, "
       "tempo, track, render, frame, join, play, studio, import, export)\n"},
      {{"add", "a.demo", "--layer", "0"}, 1, "trovix: --at is required (see trovix add --help)\n"},
  };
  // All cases use the same a.demo, so a message such as "events are 0 to 1" holds only as long as
  // the cases before it left the file alone.
  expectFailures(cases, dir.path(""), "a.demo");
}

TEST_F(CliEdit, CorruptDocumentIsAClearError)
{
  std::string bytes = fileText(dir.path("a.demo"));
  // The first half of a real document: it begins correctly and breaks off, unlike the other two,
  // which are no documents from the first byte.
  writeText(dir.path("cut.demo"), bytes.substr(0, bytes.size() / 2));
  writeText(dir.path("text.demo"), "layers: 16\n");
  writeText(dir.path("empty.demo"), "");
  for (const char* name : {"cut.demo", "text.demo", "empty.demo"}) {
    const RunResult r = run({"info", name});
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_EQ(r.err, std::string("trovix: ") + name + ": not a Trovix document, or damaged\n");
    // A command that saves must refuse as well; otherwise it could replace a damaged file by a new
    // document and destroy what is left of it.
    const RunResult add = run({"add", name, "--layer", "0", "--at", "9", "--effect", "OneColor"});
    EXPECT_EQ(add.code, 1);
  }
  EXPECT_EQ(fileText(dir.path("cut.demo")), bytes.substr(0, bytes.size() / 2));
}

TEST_F(CliEdit, MissingAddOnWarnsAndKeepsTheEvents)
{
  const std::string before = fileText(dir.path("a.demo"));
  // Without the tests' add-on directory the Probe gradient event has no add-on.
  const RunResult info = trovix({"info", "a.demo"}, dir.path(""), TROVIX_ADDON_DIR);
  // A missing add-on is a warning, not a failure: the document can still be read and listed.
  EXPECT_EQ(info.code, 0);
  EXPECT_EQ(info.err, "trovix: a.demo: warning: add-on \"Probe gradient\" is not available; its events are "
                      "kept but render the placeholder colour\n");
  // The parameters are still listed with their values although the add-on that defines them is
  // absent.
  EXPECT_NE(info.out.find("Probe gradient (missing)  BLUE=\"x/4\" LAYER=-1 GAIN=1"), std::string::npos) << info.out;

  // Editing and saving without the add-on loses nothing of the event.
  const RunResult add = trovix({"add", "a.demo", "--layer", "1", "--at", "0", "--effect", "OneColor"}, dir.path(""),
                               TROVIX_ADDON_DIR);
  EXPECT_EQ(add.code, 0) << add.err;
  // Takes the added event away again, this time with all add-ons found. The file must then equal
  // the original byte for byte, which shows that the Probe gradient came through a save without
  // its add-on.
  trovixOk({"remove", "a.demo", "--layer", "1", "--at", "0"}, dir.path(""));
  EXPECT_EQ(fileText(dir.path("a.demo")), before);
}

TEST_F(CliEdit, NewWithForceReplacesAndLayersAreChecked)
{
  // The number is checked before anything is written, so the next line finds no b.demo.
  EXPECT_EQ(run({"new", "b.demo", "--layers", "0"}).err, "trovix: --layers: 0 is out of range (1 to 1024)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path("b.demo")));
  trovixOk({"new", "a.demo", "--force"}, dir.path(""));
  // Without --layers a document has 16 layers; the four layers and two events of the old one are
  // gone.
  EXPECT_EQ(trovixOk({"info", "a.demo"}, dir.path("")).out, "a.demo: 16 layers, 0 events, 0 s\n");
}

TEST_F(CliEdit, UnwritableDirectoryIsAnInputOutputFailure)
{
  // Permissions do not stop root, so the write below would succeed and the test would fail for no
  // fault of the program.
  if (geteuid() == 0)
    GTEST_SKIP() << "root may write anywhere";
  std::filesystem::create_directory(dir.path("ro"));
  std::filesystem::copy_file(dir.path("a.demo"), dir.path("ro/a.demo"));
  // Set after the copy, which needs a writable directory. Read and execute remain so that the
  // document can still be opened; what is refused is creating an entry in the directory, and a
  // save needs that.
  std::filesystem::permissions(dir.path("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const RunResult r = run({"add", "ro/a.demo", "--layer", "1", "--at", "0", "--effect", "OneColor"});
  // Given back before the checks, so that the directory can be removed again whatever they find.
  std::filesystem::permissions(dir.path("ro"), std::filesystem::perms::owner_all);
  // 3 stands for a failed input or output, apart from 1 for bad arguments.
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.err, "trovix: ro/a.demo: cannot write: Permission denied\n");
  EXPECT_EQ(fileText(dir.path("ro/a.demo")), fileText(dir.path("a.demo")));
}

TEST_F(CliEdit, DocumentSymlinkIsKept)
{
  // The target is relative and is resolved from the directory of the link, not from the working
  // directory.
  std::filesystem::create_symlink("a.demo", dir.path("link.demo"));
  trovixOk({"add", "link.demo", "--layer", "1", "--at", "0", "--effect", "OneColor"}, dir.path(""));
  // A save that renamed a new file over the given path would turn the link into a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.demo")));
  // The third event is in a.demo, so the save went through the link to its target.
  EXPECT_EQ(trovixOk({"info", "a.demo"}, dir.path("")).out.rfind("a.demo: 4 layers, 3 events", 0), 0u);
}

} // namespace
