// `trovix edit`: the real binary on a real document, the form worked with xdotool under
// the test run's X display; and the clear refusal without a display.
#include "FormScreen.h"
#include "FormUser.h"
#include "HostTestSupport.h"

#include <atomic>
#include <chrono>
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
    typeInto(3, "0.25"); // BLUE
    xdotool("mousemove " + kClose + " click 1");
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
