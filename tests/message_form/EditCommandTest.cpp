// `trovix edit`: the real binary on a real document, the form worked with xdotool under
// the test run's X display; and the clear refusal without a display.
#include "FormScreen.h"
#include "FormUser.h"
#include "HostTestSupport.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Sets DISPLAY (or removes it, for null) for the trovix runs of one test.
class DisplayFor {
public:
  explicit DisplayFor(const char* value)
  {
    const char* old = std::getenv("DISPLAY");
    fHad = old != nullptr;
    if (fHad)
      fOld = old;
    if (value == nullptr)
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", value, 1);
  }
  ~DisplayFor()
  {
    if (fHad)
      setenv("DISPLAY", fOld.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }

private:
  bool fHad = false;
  std::string fOld;
};

class EditCommand : public ::testing::Test {
protected:
  void SetUp() override
  {
    trovixOk({"new", "a.demo", "--layers", "4"}, dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "2", "--effect", "One color", "--set",
              "FILLCOLOR=1,0.5,0,0"},
             dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "2", "--at", "1", "--duration", "1", "--effect", "ProbeGradient"},
             dir.path(""));
  }
  TempDir dir;
};

} // namespace

TEST_F(EditCommand, WithoutDisplayIsOneClearLineAndTheFileStaysAsItWas)
{
  const std::string before = fileText(dir.path("a.demo"));
  struct Case {
    const char* display; // null: not set
    const char* why;
  };
  for (const Case& c : {Case{nullptr, "DISPLAY is not set"}, Case{":987", "cannot open display \":987\""}}) {
    DisplayFor display(c.display);
    const RunResult r = trovix({"edit", "a.demo", "--event", "0"}, dir.path(""));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("trovix: edit: no display to show the parameter form on (") + c.why + ")\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(fileText(dir.path("a.demo")), before);
  }
  DisplayFor none(nullptr);
  const RunResult missing = trovix({"edit", "a.demo", "--event", "7"}, dir.path(""));
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "trovix: a.demo: no event 7 (events are 0 to 1)\n");
}

TEST_F(EditCommand, UserEditsTheParametersAndTheDocumentIsSavedOnClose)
{
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0')
    GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to test the form's window";
  FormScreen screen;
  ASSERT_TRUE(screen.ok());

  // Probe gradient: ADDONNAME, BLUE (formula), LAYER (whole number), GAIN (number).
  {
    RunResult r;
    auto run = std::make_unique<UserThread>([&] { r = trovix({"edit", "a.demo", "--event", "1"}, dir.path("")); });
    ASSERT_TRUE(eventually([&] { return screen.forms().size() == 1; }));
    typeInto(0, "Renamed");
    typeInto(1, "sin(x)");
    typeInto(2, "1");
    typeInto(3, "0.5");
    EXPECT_FALSE(run->done());
    xdotool("mousemove " + kClose + " click 1");
    ASSERT_TRUE(eventually([&] { return run->done(); }));
    run.reset();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "a.demo: event 1: BLUE=\"sin(x)\" LAYER=1 GAIN=0.5\n");
  }
  // One color: FILLCOLOR is a colour, edited in a nested form.
  {
    RunResult r;
    auto run = std::make_unique<UserThread>([&] { r = trovix({"edit", "a.demo", "--event", "0"}, dir.path("")); });
    ASSERT_TRUE(eventually([&] { return screen.forms().size() == 1; }));
    xdotool("mousemove " + fieldAt(1) + " click 1");
    ASSERT_TRUE(eventually([&] { return screen.forms().size() == 2; }));
    typeInto(3, "0.25", kNestedLeft); // BLUE
    xdotool("mousemove " + closeOf(kNestedLeft) + " click 1");
    ASSERT_TRUE(eventually([&] { return screen.forms().size() == 1; }));
    xdotool("mousemove " + kClose + " click 1");
    ASSERT_TRUE(eventually([&] { return run->done(); }));
    run.reset();
    EXPECT_EQ(r.code, 0) << r.err;
  }
  const RunResult info = trovixOk({"info", "a.demo"}, dir.path(""));
  EXPECT_NE(info.out.find("One color       FILLCOLOR=1,0.5,0.25,0"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Probe gradient  BLUE=\"sin(x)\" LAYER=1 GAIN=0.5"), std::string::npos) << info.out;
}

// A formula that every other command would refuse is not saved: the field keeps its
// value, the refusal is one line with the reason, the other values are saved, exit 1.
TEST_F(EditCommand, RejectedFormulasAreNotSaved)
{
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0')
    GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to test the form's window";
  FormScreen screen;
  ASSERT_TRUE(screen.ok());
  RunResult r;
  auto run = std::make_unique<UserThread>([&] { r = trovix({"edit", "a.demo", "--event", "1"}, dir.path("")); });
  ASSERT_TRUE(eventually([&] { return screen.forms().size() == 1; }));
  typeInto(1, "x^2");  // BLUE
  typeInto(3, "0.25"); // GAIN
  xdotool("mousemove " + kClose + " click 1");
  ASSERT_TRUE(eventually([&] { return run->done(); }));
  run.reset();
  EXPECT_EQ(r.code, 1);
  // (The probe's LAYER of -1 is pointed out after it, as every edit does.)
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "trovix: a.demo: event 1 (layer 2, Probe gradient): BLUE: formula \"x^2\" rejected: operator not "
            "allowed here / values side by side (at character 2, \"^\"); here ^ after x is XOR: write x**2; kept \"x/4\"\n");
  EXPECT_EQ(r.out, "a.demo: event 1: BLUE=\"x/4\" LAYER=-1 GAIN=0.25\n");
  // The document goes through its JSON form and back.
  trovixOk({"export", "a.demo", "a.json"}, dir.path(""));
  trovixOk({"import", "a.json", "b.demo"}, dir.path(""));
  EXPECT_NE(trovixOk({"info", "b.demo"}, dir.path("")).out.find("BLUE=\"x/4\" LAYER=-1 GAIN=0.25"), std::string::npos);
}

// The document changes on disk while the form is open: by another trovix, by a copy
// renamed over it, by an editor writing it in place, by its removal. The edit is merged
// into the new content, or nothing is saved and one line says why with the edit's values;
// the other change is never lost.
TEST(EditCommandChanges, ADocumentChangedWhileTheFormIsOpenKeepsBothChangesOrIsLeftAsItIs)
{
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0')
    GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to test the form's window";
  FormScreen screen;
  ASSERT_TRUE(screen.ok());
  struct Case {
    std::string what;
    std::string meanwhile; // a shell command in the directory "o" beside a.demo
    int code;
    std::string err;
    std::vector<std::string> info; // the parameters `info` shows afterwards, event by event
  };
  const std::string setCopy = "cp ../a.demo b.demo && $TROVIX set b.demo --event 1 ";
  // (The probe's LAYER of -1 is pointed out after it, as every edit does.)
  const std::string merged =
      "trovix: a.demo: warning: changed while the form was open; the edit is merged into its new content\n"
      "trovix: a.demo: warning: event 1 (layer 2, Probe gradient): LAYER = -1 names no layer (layers are 0 to 3): it "
      "shows the placeholder colour\n";
  const std::vector<Case> cases = {
      // It does not wait for the form: the edit holds no lock while the form is open.
      {"another trovix", "$TROVIX --wait 2 set ../a.demo --event 0 FILLCOLOR=0,0,1,0", 0, merged,
       {"FILLCOLOR=0,0,1,0", "BLUE=\"x/4\" LAYER=-1 GAIN=0.5"}},
      {"a copy renamed over it", setCopy + "BLUE=x/2 && mv b.demo ../a.demo", 0, merged,
       {"FILLCOLOR=1,0.5,0,0", "BLUE=\"x/2\" LAYER=-1 GAIN=0.5"}},
      {"the same field changed there", setCopy + "GAIN=0.75 && mv b.demo ../a.demo", 3,
       "trovix: a.demo: changed while the form was open, and GAIN of event 1 (2@1, Probe gradient, 1 to 2 s) "
       "changed there too: the edit is not saved (its values: GAIN=0.5)\n",
       {"FILLCOLOR=1,0.5,0,0", "BLUE=\"x/4\" LAYER=-1 GAIN=0.75"}},
      {"the event removed, written in place",
       "cp ../a.demo b.demo && $TROVIX remove b.demo --layer 2 --at 1 && cat b.demo > ../a.demo", 3,
       "trovix: a.demo: changed while the form was open, and event 1 (2@1, Probe gradient, 1 to 2 s) is not in "
       "it any more: the edit is not saved (its values: GAIN=0.5)\n",
       {"FILLCOLOR=1,0.5,0,0"}},
      {"the document removed", "rm ../a.demo", 3,
       "trovix: a.demo: removed while the form was open: the edit is not saved (its values: GAIN=0.5)\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    trovixOk({"new", "a.demo", "--layers", "4"}, dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "2", "--effect", "One color", "--set",
              "FILLCOLOR=1,0.5,0,0"},
             dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "2", "--at", "1", "--duration", "1", "--effect", "ProbeGradient"},
             dir.path(""));
    std::filesystem::create_directory(dir.path("o"));
    RunResult r;
    auto run = std::make_unique<UserThread>([&] { r = trovix({"edit", "a.demo", "--event", "1"}, dir.path("")); });
    ASSERT_TRUE(eventually([&] { return screen.forms().size() == 1; }));
    typeInto(3, "0.5"); // GAIN
    const RunResult other = shell(c.meanwhile, dir.path("o"));
    EXPECT_EQ(other.code, 0) << other.err;
    const std::string changed = fileText(dir.path("a.demo"));
    xdotool("mousemove " + kClose + " click 1");
    ASSERT_TRUE(eventually([&] { return run->done(); }));
    run.reset();
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
    if (c.code != 0) {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(fileText(dir.path("a.demo")), changed) << "left as the other change made it";
    } else {
      EXPECT_EQ(r.out, "a.demo: event 1: " + c.info.back() + "\n");
    }
    if (c.info.empty()) {
      EXPECT_FALSE(std::filesystem::exists(dir.path("a.demo")));
      continue;
    }
    const RunResult info = trovixOk({"info", "a.demo"}, dir.path(""));
    EXPECT_NE(info.out.find(std::to_string(c.info.size()) + (c.info.size() == 1 ? " event," : " events,")),
              std::string::npos)
        << info.out;
    for (const std::string& parameters : c.info)
      EXPECT_NE(info.out.find(parameters + "\n"), std::string::npos) << parameters << "\n" << info.out;
  }
}
