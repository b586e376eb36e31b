// `trovix play` as a user works it: the real binary in a real window on the test run's X
// display, keys and clicks given with xdotool, the frame read back from the screen and
// held against the frames `render` writes; and the clear refusals without a display.
#include "CloseRequest.h"
#include "FormScreen.h"
#include "FormUser.h"
#include "HostTestSupport.h"
#include "PlayerScreen.h"
#include "SoundRamp.h"
#include "WindowedProgram.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bool haveDisplay()
{
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kStrip = 24;

// "a.demo - 1.500 s - frame 15 - paused": what the title says of the frame on screen.
std::string titleOf(const std::string& name, int64_t frame, double fps, bool paused, bool loop = false,
                    double from = 0)
{
  char text[200];
  std::snprintf(text, sizeof text, "%s - %.3f s - frame %lld%s%s", name.c_str(), from + double(frame) / fps,
                static_cast<long long>(frame), paused ? " - paused" : "", loop ? " - loop" : "");
  return text;
}

// One run of trovix play in `dir`, with its window.
class Session {
public:
  Session(const std::string& dir, const std::string& file, const std::vector<std::string>& options,
          const std::vector<std::string>& environment = {})
    : prefix(file + " - "), program(dir, arguments(file, options), environment)
  {
  }

  bool appeared()
  {
    if (!screen.ok())
      return false;
    return eventually([&] {
      window = screen.find(prefix);
      return window != 0 || ended();
    }) && window != 0;
  }
  std::string title() const { return screen.title(window); }
  unsigned long windowId() const { return window; }
  // Waits for the title; false (and the last title seen) when it does not come.
  ::testing::AssertionResult showsTitle(const std::string& expected)
  {
    if (eventually([&] { return title() == expected; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "title \"" << title() << "\", expected \"" << expected << "\"";
  }
  // The frame number the title names, -1 without one.
  int64_t frameOnScreen() const
  {
    const std::string t = title();
    const size_t at = t.find(" - frame ");
    return at == std::string::npos ? -1 : std::strtoll(t.c_str() + at + 9, nullptr, 10);
  }
  // A key pressed with the pointer over the frame (the window has the keyboard then).
  void key(const std::string& name) { act("mousemove --window " + std::to_string(window) + " 5 5 key " + name); }
  void click(int x, int y)
  {
    act("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
        " click 1");
  }
  void drag(int fromX, int toX, int y)
  {
    const std::string w = std::to_string(window);
    act("mousemove --window " + w + " " + std::to_string(fromX) + " " + std::to_string(y) + " mousedown 1 mousemove --window " +
        w + " " + std::to_string((fromX + toX) / 2) + " " + std::to_string(y) + " mousemove --window " + w + " " +
        std::to_string(toX) + " " + std::to_string(y) + " mouseup 1");
  }
  // The frame part of the window (without the strip).
  std::vector<unsigned char> frame() const { return screen.pixels(window, kWidth, kHeight); }
  std::vector<unsigned char> strip() const
  {
    std::vector<unsigned char> all = screen.pixels(window, kWidth, kHeight + kStrip);
    return all.size() < size_t(kWidth) * kHeight * 3
               ? all
               : std::vector<unsigned char>(all.begin() + size_t(kWidth) * kHeight * 3, all.end());
  }
  bool ended() { return program.ended(); }
  // Waits for the player to end (killing it after 20 s).
  RunResult finish() { return program.finish(); }
  std::string errors() const { return program.errors(); }

private:
  static std::vector<std::string> arguments(const std::string& file, const std::vector<std::string>& options)
  {
    std::vector<std::string> args{"play", file};
    if (std::find(options.begin(), options.end(), "--size") == options.end())
      args.insert(args.end(), {"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }

  std::string prefix;
  WindowedProgram program;
  PlayerScreen screen;
  unsigned long window = 0;
};

// The last line of a text.
std::string lastLine(std::string text)
{
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  const size_t at = text.rfind('\n');
  return at == std::string::npos ? text : text.substr(at + 1);
}

class PlayCommand : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!haveDisplay())
      GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to test the player";
    // 30 s of a gradient whose blue follows the time.
    trovixOk({"new", "a.demo", "--layers", "4"}, dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "30", "--effect", "ProbeGradient", "--set",
              "BLUE=x/30"},
             dir.path(""));
  }
  // Frame k of `file` as render writes it, at the test's size and `fps`.
  Picture rendered(const std::string& file, int64_t k, double fps, const std::vector<std::string>& options = {})
  {
    const std::string name = file + "-" + std::to_string(k) + "-" + std::to_string(fps);
    std::vector<std::string> args{"render", dir.path(file), "--output", "png", "-o", tools.path(name), "--size",
                                  std::to_string(kWidth) + "x" + std::to_string(kHeight), "--fps",
                                  std::to_string(fps), "--frames", std::to_string(k) + "-" + std::to_string(k)};
    args.insert(args.end(), options.begin(), options.end());
    trovixOk(args, tools.path(""));
    char frameName[64];
    std::snprintf(frameName, sizeof frameName, "/frame_%06lld.png", static_cast<long long>(k));
    return readPng(tools.path(name) + frameName);
  }
  // A shell command in the documents' directory, while a player runs there (the outputs
  // of the commands go elsewhere).
  RunResult inDocuments(const std::string& command)
  {
    return shell("cd '" + dir.path("") + "' && " + command, tools.path(""));
  }
  TempDir dir;   // the documents; the player runs here
  TempDir tools; // the other commands run here
};

// The keys and the timeline strip move to the frames the title names, and the window
// shows exactly that frame of the document.
TEST_F(PlayCommand, KeysAndClicksMoveToTheirFramesAndTheFrameIsTheDocuments)
{
  Session player(dir.path(""), "a.demo", {"--fps", "10", "--paused"});
  ASSERT_TRUE(player.appeared()) << player.errors();
  ASSERT_TRUE(player.showsTitle(titleOf("a.demo", 0, 10, true)));
  struct Case {
    const char* key;   // or null: a click at `x` in the strip
    int x;
    int64_t frame;     // 300 frames: 0 to 299
  };
  const Case cases[] = {
      {"Right", 0, 10},  {"Right", 0, 20},  {"Left", 0, 10},   {"Up", 0, 110},     {"Down", 0, 10},
      {"period", 0, 11}, {"comma", 0, 10},  {"comma", 0, 9},   {"End", 0, 299},    {"period", 0, 299},
      {"Right", 0, 299}, {"Home", 0, 0},    {"comma", 0, 0},   {"Down", 0, 0},     {nullptr, 80, 150},
      {nullptr, 0, 0},   {nullptr, 159, 298}, {"period", 0, 299}, {"Left", 0, 289},
  };
  for (const Case& c : cases) {
    const std::string what = c.key ? std::string("key ") + c.key : "click at x " + std::to_string(c.x);
    if (c.key != nullptr)
      player.key(c.key);
    else
      player.click(c.x, kHeight + kStrip / 2);
    ASSERT_TRUE(player.showsTitle(titleOf("a.demo", c.frame, 10, true))) << what;
    EXPECT_EQ(player.frame(), rendered("a.demo", c.frame, 10).rgb) << what;
  }
  // A drag in the strip seeks as it goes, ending where it was let go: 3/4 of the span.
  player.drag(20, 120, kHeight + 4);
  ASSERT_TRUE(player.showsTitle(titleOf("a.demo", 225, 10, true)));
  EXPECT_EQ(player.frame(), rendered("a.demo", 225, 10).rgb);

  // Space plays on from there (the frames move on) and pauses again on the frame shown.
  player.key("l");
  ASSERT_TRUE(player.showsTitle(titleOf("a.demo", 225, 10, true, true)));
  player.key("space");
  ASSERT_TRUE(eventually([&] { return player.title().find("paused") == std::string::npos && player.frameOnScreen() > 226; }))
      << player.title();
  player.key("space");
  ASSERT_TRUE(eventually([&] { return player.title().find(" - paused - loop") != std::string::npos; }));
  const int64_t paused = player.frameOnScreen();
  EXPECT_EQ(player.frame(), rendered("a.demo", paused, 10).rgb) << paused;
  player.key("q");
  EXPECT_EQ(player.finish().code, 0);
}

// A frame larger than the screen is shown scaled down, its shape kept, so that the window
// with its strip below fits on the screen; the strip seeks as before.
TEST_F(PlayCommand, AFrameLargerThanTheScreenIsShownScaledDownInAWindowThatFits)
{
  const PlayerScreen screen;
  const auto [screenWidth, screenHeight] = screen.screenSize();
  ASSERT_GT(screenWidth, 0);
  const int width = screenWidth * 3 / 2, height = screenHeight * 3 / 4;
  Session player(dir.path(""), "a.demo", {"--size", std::to_string(width) + "x" + std::to_string(height), "--fps", "10", "--paused"});
  ASSERT_TRUE(player.appeared()) << player.errors();
  ASSERT_TRUE(player.showsTitle(titleOf("a.demo", 0, 10, true)));
  const auto [w, h] = screen.size(player.windowId());
  EXPECT_LE(w, screenWidth);
  EXPECT_LE(h, screenHeight);
  const int shownHeight = h - kStrip;
  EXPECT_LT(w, width);
  EXPECT_NEAR(double(shownHeight) / w, double(height) / width, 2.0 / w) << w << "x" << shownHeight;
  // ProbeGradient: red follows x and green y over the frame, at any scale.
  const std::vector<unsigned char> rgb = screen.pixels(player.windowId(), w, shownHeight);
  ASSERT_EQ(rgb.size(), size_t(w) * shownHeight * 3);
  for (const auto& [fx, fy] : {std::pair{0.1, 0.1}, {0.5, 0.5}, {0.9, 0.2}, {0.3, 0.95}}) {
    const int x = int(fx * w), y = int(fy * shownHeight);
    const size_t i = (size_t(y) * w + x) * 3;
    EXPECT_NEAR(rgb[i], 255.0 * (x + 0.5) / w, 3) << x << "," << y;
    EXPECT_NEAR(rgb[i + 1], 255.0 * (y + 0.5) / shownHeight, 3) << x << "," << y;
  }
  player.click(w * 3 / 4, shownHeight + kStrip / 2);
  EXPECT_TRUE(player.showsTitle(titleOf("a.demo", 225, 10, true)));
  player.key("q");
  EXPECT_EQ(player.finish().code, 0);
}

// Played from --from to --to, the player stays on the last frame; every frame of the span
// was either shown or dropped; each way of quitting ends with 0 and the stats line.
TEST_F(PlayCommand, PlaysTheSpanInRealTimeAndEveryWayOfQuittingEndsWithTheStats)
{
  struct Case {
    const char* how;
  };
  for (const Case& c : {Case{"q"}, Case{"Escape"}, Case{"close box"}}) {
    Session player(dir.path(""), "a.demo", {"--fps", "10", "--from", "2", "--to", "3"});
    ASSERT_TRUE(player.appeared()) << player.errors();
    ASSERT_TRUE(player.showsTitle(titleOf("a.demo", 9, 10, true, false, 2))) << c.how;
    EXPECT_EQ(player.frame(), rendered("a.demo", 9, 10, {"--from", "2", "--to", "3"}).rgb);
    if (std::string(c.how) == "close box") {
      const PlayerScreen screen;
      const unsigned long window = screen.find("a.demo - ");
      EXPECT_TRUE(eventually([&] { return requestClose(window); }));
    } else {
      player.key(c.how);
    }
    const RunResult r = player.finish();
    EXPECT_EQ(r.code, 0) << c.how << ": " << r.err;
    long long played = -1, dropped = -1, reduced = -1;
    ASSERT_EQ(std::sscanf(lastLine(r.err).c_str(), "played %lld frames, dropped %lld, reduced %lld", &played,
                          &dropped, &reduced),
              3)
        << r.err;
    EXPECT_EQ(played + dropped, 10) << r.err;
    EXPECT_LE(reduced, played) << r.err;
    EXPECT_EQ(lastLine(r.err), "played " + std::to_string(played) + " frames, dropped " + std::to_string(dropped) +
                                   ", reduced " + std::to_string(reduced));
  }
}

// Frames too slow for the clock are rendered smaller and scaled up, and counted; paused,
// the frame on screen is the full-size frame again.
TEST_F(PlayCommand, FramesTooSlowArePlayedSmallerAndPausedAtFullSize)
{
  // More than a frame's time (a tenth of a second) at full size on one thread, a sixteenth of
  // that at a quarter; light enough that a sanitizer build shows its first frame soon.
  trovixOk({"new", "heavy.demo", "--layers", "2"}, dir.path(""));
  trovixOk({"add", "heavy.demo", "--layer", "0", "--at", "0", "--duration", "30", "--effect", "Quaternion"},
           dir.path(""));
  trovixOk({"add", "heavy.demo", "--layer", "1", "--at", "0", "--duration", "30", "--effect", "MotionBlur", "--set",
            "TRACES=100"},
           dir.path(""));
  Session player(dir.path(""), "heavy.demo", {"--fps", "10", "--jobs", "1"});
  ASSERT_TRUE(player.appeared()) << player.errors();
  ASSERT_TRUE(eventually([&] { return player.frameOnScreen() >= 12; })) << player.title();
  player.key("space");
  ASSERT_TRUE(eventually([&] { return player.title().find(" - paused") != std::string::npos; }));
  const int64_t paused = player.frameOnScreen();
  const std::vector<unsigned char> full = rendered("heavy.demo", paused, 10).rgb;
  EXPECT_TRUE(eventually([&] { return player.frame() == full; })) << "frame " << paused;
  player.key("q");
  const RunResult r = player.finish();
  EXPECT_EQ(r.code, 0) << r.err;
  long long played = -1, dropped = -1, reduced = -1;
  ASSERT_EQ(std::sscanf(lastLine(r.err).c_str(), "played %lld frames, dropped %lld, reduced %lld", &played,
                        &dropped, &reduced),
            3)
      << r.err;
  EXPECT_GT(reduced, 0) << r.err;
  EXPECT_LE(reduced, played) << r.err;
}

// A change by any program shows, paused or playing, without losing the place: `trovix
// set` on a document, an editor writing a JSON scene in place, a picture replaced.
TEST_F(PlayCommand, EveryChangeToTheFileOrItsPicturesShows)
{
  trovixOk({"export", "a.demo", "a.json"}, dir.path(""));
  ASSERT_EQ(shell("convert -size 8x8 xc:red pic.png", dir.path("")).code, 0);
  trovixOk({"new", "b.demo", "--layers", "1"}, dir.path(""));
  trovixOk({"add", "b.demo", "--layer", "0", "--at", "0", "--duration", "30", "--effect", "Draw bitmap", "--set",
            "FILENAME=pic.png"},
           dir.path(""));
  struct Case {
    const char* file;
    bool paused;
    const char* change; // a shell command
    unsigned char red, green, blue; // of the pixel at the top left afterwards
  };
  const Case cases[] = {
      {"a.demo", true, "$TROVIX set a.demo --event 0 BLUE=1", 0, 0, 255},
      {"a.demo", false, "$TROVIX set a.demo --event 0 BLUE=1", 0, 0, 255},
      {"a.json", true, "sed -i 's|x/30|0.5|' a.json", 0, 0, 127},
      {"b.demo", true, "convert -size 8x8 xc:blue new.png && mv new.png pic.png", 0, 0, 255},
      {"b.demo", false, "convert -size 8x8 xc:lime pic.png", 0, 255, 0},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.file) + (c.paused ? " paused: " : " playing: ") + c.change;
    trovixOk({"set", "a.demo", "--event", "0", "BLUE=x/30"}, dir.path(""));
    trovixOk({"export", "a.demo", "a.json"}, dir.path(""));
    ASSERT_EQ(shell("convert -size 8x8 xc:red pic.png", dir.path("")).code, 0);
    std::vector<std::string> options{"--fps", "10"};
    if (c.paused)
      options.push_back("--paused");
    Session player(dir.path(""), c.file, options);
    ASSERT_TRUE(player.appeared()) << player.errors();
    if (c.paused) {
      player.key("Right");
      ASSERT_TRUE(player.showsTitle(titleOf(c.file, 10, 10, true))) << what;
    } else {
      player.key("l"); // plays on for as long as the test takes
      ASSERT_TRUE(eventually([&] { return player.frameOnScreen() > 0; })) << what;
    }
    ASSERT_EQ(inDocuments(c.change).code, 0) << what;
    const auto shows = [&] {
      const std::vector<unsigned char> rgb = player.frame();
      return rgb.size() >= 3 && rgb[0] == c.red && rgb[1] == c.green && rgb[2] == c.blue;
    };
    EXPECT_TRUE(eventually(shows)) << what;
    if (c.paused) {
      EXPECT_EQ(player.title(), titleOf(c.file, 10, 10, true)) << what;
    } else {
      const int64_t before = player.frameOnScreen();
      EXPECT_TRUE(eventually([&] { return player.frameOnScreen() != before; })) << what << ": it plays on";
    }
    player.key("q");
    EXPECT_EQ(player.finish().code, 0) << what;
  }
}

// A document that does not load leaves the last good one on screen with the error line
// over it, until it loads again; a picture that cannot be read is said there too.
TEST_F(PlayCommand, ABrokenDocumentOrPictureIsSaidInTheWindowUntilMended)
{
  ASSERT_EQ(shell("convert -size 8x8 xc:red pic.png", dir.path("")).code, 0);
  trovixOk({"new", "b.demo", "--layers", "1"}, dir.path(""));
  trovixOk({"add", "b.demo", "--layer", "0", "--at", "0", "--duration", "30", "--effect", "Draw bitmap", "--set",
            "FILENAME=pic.png"},
           dir.path(""));
  struct Case {
    const char* document;
    const char* broken; // the file written with garbage, then put back
    const char* error;  // on standard error
  };
  const Case cases[] = {
      {"a.demo", "a.demo", "trovix: a.demo: not a Trovix document, or damaged\n"},
      {"b.demo", "pic.png", "trovix: b.demo: warning: event 0 (Draw bitmap): cannot read \"pic.png\": "},
  };
  const auto at = [](const std::vector<unsigned char>& rgb, int x, int y) {
    const size_t i = (size_t(y) * kWidth + x) * 3;
    return rgb.size() > i + 2 ? (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2] : -1;
  };
  constexpr int kMessageBand = (96 << 16); // the dark red under the message line
  for (const Case& c : cases) {
    const std::string good = fileText(dir.path(c.broken));
    Session player(dir.path(""), c.document, {"--fps", "10", "--paused"});
    ASSERT_TRUE(player.appeared()) << player.errors();
    ASSERT_TRUE(player.showsTitle(titleOf(c.document, 0, 10, true)));
    const std::vector<unsigned char> before = player.frame();
    writeText(dir.path(c.broken), "this is no document and no picture");
    EXPECT_TRUE(eventually([&] { return at(player.frame(), 1, kHeight - 2) == kMessageBand; })) << c.broken;
    EXPECT_EQ(player.title(), titleOf(c.document, 0, 10, true)) << c.broken;
    EXPECT_NE(player.errors().find(c.error), std::string::npos) << player.errors();
    if (std::string(c.document) == c.broken) {
      EXPECT_EQ(at(player.frame(), 0, 0), at(before, 0, 0)) << "the last good frame stays";
    } else {
      // The effect shows nothing of its own, as in the frame render writes: black here.
      const Picture written = rendered(c.document, 0, 10);
      ASSERT_FALSE(written.rgb.empty());
      const unsigned char* pixel = written.at(0, 0);
      EXPECT_EQ(pixel[0] << 16 | pixel[1] << 8 | pixel[2], 0);
      EXPECT_TRUE(eventually([&] { return at(player.frame(), 0, 0) == 0; })) << at(player.frame(), 0, 0);
    }
    writeText(dir.path(c.broken), good);
    EXPECT_TRUE(eventually([&] { return player.frame() == before; })) << c.broken;
    player.key("q");
    EXPECT_EQ(player.finish().code, 0) << c.broken;
  }
}

// `e` opens the parameter form of the topmost event at the play position; Close saves
// the document and the player shows the change. The player does not end while the form is
// open.
TEST_F(PlayCommand, EditOpensTheFormOfTheTopEventAndItsChangeShows)
{
  // Probe gradient on layer 2 from 1 to 2 s, above the gradient of layer 0.
  trovixOk({"add", "a.demo", "--layer", "2", "--at", "1", "--duration", "1", "--effect", "ProbeGradient"},
           dir.path(""));
  FormScreen forms;
  ASSERT_TRUE(forms.ok());
  Session player(dir.path(""), "a.demo", {"--fps", "10", "--paused", "--from", "1.5"});
  ASSERT_TRUE(player.appeared()) << player.errors();
  ASSERT_TRUE(player.showsTitle(titleOf("a.demo", 0, 10, true, false, 1.5)));
  player.key("e");
  ASSERT_TRUE(eventually([&] { return forms.forms().size() == 1; })) << player.errors();
  player.key("q"); // refused while the form is open
  // Probe gradient's rows: ADDONNAME, BLUE, LAYER, GAIN.
  typeInto(1, "1");
  act("mousemove " + kClose + " click 1");
  ASSERT_TRUE(eventually([&] { return forms.forms().empty(); }));
  const auto blue = [&] {
    const std::vector<unsigned char> rgb = player.frame();
    return rgb.size() >= 3 ? rgb[2] : -1;
  };
  EXPECT_TRUE(eventually([&] { return blue() == 255; }));
  EXPECT_FALSE(player.ended()) << "q was refused while the form was open";
  EXPECT_NE(trovixOk({"info", dir.path("a.demo")}, tools.path("")).out.find("BLUE=\"1\""), std::string::npos);
  player.key("q");
  const RunResult r = player.finish();
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "a.demo: event 1: BLUE=\"1\" LAYER=-1 GAIN=1\n");
}

// A change made to the document while the player's form is open (here by another
// trovix, which does not wait for the form) is kept beside the edit.
TEST_F(PlayCommand, AnEditIsMergedWithAChangeMadeWhileTheFormIsOpen)
{
  trovixOk({"add", "a.demo", "--layer", "2", "--at", "1", "--duration", "1", "--effect", "ProbeGradient"},
           dir.path(""));
  FormScreen forms;
  ASSERT_TRUE(forms.ok());
  Session player(dir.path(""), "a.demo", {"--fps", "10", "--paused", "--from", "1.5"});
  ASSERT_TRUE(player.appeared()) << player.errors();
  player.key("e");
  ASSERT_TRUE(eventually([&] { return forms.forms().size() == 1; })) << player.errors();
  typeInto(1, "1"); // BLUE of the probe on layer 2
  const RunResult other = inDocuments("$TROVIX --wait 2 set a.demo --event 0 BLUE=x/60");
  EXPECT_EQ(other.code, 0) << other.err;
  act("mousemove " + kClose + " click 1");
  ASSERT_TRUE(eventually([&] { return forms.forms().empty(); }));
  ASSERT_TRUE(eventually([&] { return player.errors().find("the edit is merged") != std::string::npos; }))
      << player.errors();
  const std::string info = trovixOk({"info", dir.path("a.demo")}, tools.path("")).out;
  EXPECT_NE(info.find("BLUE=\"x/60\""), std::string::npos) << info;
  EXPECT_NE(info.find("BLUE=\"1\" LAYER=-1 GAIN=1"), std::string::npos) << info;
  player.key("q");
  const RunResult r = player.finish();
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "a.demo: event 1: BLUE=\"1\" LAYER=-1 GAIN=1\n");
}

// SDL's library is opened when sound first plays: without it the player plays on
// silently and says why.
TEST_F(PlayCommand, WithoutSdlThePlayerPlaysSilentlyAndSaysWhy)
{
  writeTimeRamp(dir.path("ramp.wav"), 15);
  std::filesystem::create_directory(dir.path("broken"));
  writeText(dir.path("broken/libSDL2-2.0.so.0"), "");
  Session player(dir.path(""), "a.demo", {"--fps", "10", "--audio", "ramp.wav"},
                 {"LD_LIBRARY_PATH=" + dir.path("broken")});
  ASSERT_TRUE(player.appeared()) << player.errors();
  player.key("q");
  const RunResult r = player.finish();
  EXPECT_EQ(r.code, 0);
  const std::string warning = "trovix: warning: no audio device (cannot load libSDL2-2.0.so.0: " +
                              dir.path("broken/libSDL2-2.0.so.0") + ": file too short): playing without sound\nplayed ";
  EXPECT_EQ(r.err.substr(0, warning.size()), warning) << r.err;
}

// The soundtrack plays with the picture and moves with it: after a pause and a seek 10 s
// on, the sound goes on from the frame shown. Without a sound device the player plays on
// silently with one warning.
TEST_F(PlayCommand, TheSoundFollowsThePlayPosition)
{
  writeTimeRamp(dir.path("ramp.wav"), 15);
  {
    Session player(dir.path(""), "a.demo", {"--fps", "10", "--audio", "ramp.wav"}, {"SDL_AUDIODRIVER=none"});
    ASSERT_TRUE(player.appeared()) << player.errors();
    player.key("q");
    const RunResult r = player.finish();
    EXPECT_EQ(r.code, 0);
    // The warning, then the stats line (a sanitizer's report may follow).
    const std::string warning =
        "trovix: warning: no audio device (Audio target 'none' not available): playing without sound\nplayed ";
    EXPECT_EQ(r.err.substr(0, warning.size()), warning) << r.err;
  }
  const std::string raw = tools.path("sound.raw");
  Session player(dir.path(""), "a.demo", {"--fps", "10", "--audio", "ramp.wav"},
                 {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw});
  ASSERT_TRUE(player.appeared()) << player.errors();
  ASSERT_TRUE(eventually([&] { return player.frameOnScreen() >= 5; })) << player.title();
  player.key("space");
  ASSERT_TRUE(eventually([&] { return player.title().find("paused") != std::string::npos; }));
  const int64_t paused = player.frameOnScreen();
  player.key("Up");
  ASSERT_TRUE(player.showsTitle(titleOf("a.demo", paused + 100, 10, true)));
  player.key("space");
  ASSERT_TRUE(eventually([&] { return player.frameOnScreen() >= paused + 105; })) << player.title();
  player.key("q");
  EXPECT_EQ(player.finish().code, 0);

  const std::vector<SoundRun> runs = soundRuns(fileText(raw));
  ASSERT_EQ(runs.size(), 2u) << "one run before the pause, one after the seek";
  EXPECT_NEAR(runs[0].first, 0, 0.005);
  // Played up to the pause: the sound card's clock is the player's.
  EXPECT_GE(runs[0].last, double(paused) / 10 - 0.01);
  EXPECT_LE(runs[0].last, double(paused) / 10 + 0.2);
  // On from the frame shown after the seek.
  EXPECT_NEAR(runs[1].first, double(paused + 100) / 10, 0.005);
  EXPECT_GE(runs[1].last, double(paused + 105) / 10 - 0.01);
}

// A soundtrack that is a FIFO is never opened (nothing may ever write to it): at the
// start the window comes all the same, and when the document is changed to name one
// while it plays, the player plays on and every key still works. Each time one warning
// says why there is no sound.
TEST_F(PlayCommand, AFifoSoundtrackNeverHoldsThePlayerUp)
{
  writeTimeRamp(dir.path("ramp.wav"), 15);
  ASSERT_EQ(mkfifo(dir.path("live.wav").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(dir.path("other.wav").c_str(), 0600), 0);
  trovixOk({"export", "a.demo", "a.json"}, dir.path(""));
  const auto withSoundtrack = [&](const std::string& sound) {
    std::string scene = fileText(dir.path("a.json"));
    scene.insert(scene.find('{') + 1, "\"soundtrack\": {\"file\": \"" + sound + "\", \"offset\": 0},");
    writeText(tools.path("scene.json"), scene);
    trovixOk({"import", tools.path("scene.json"), tools.path("new.demo")}, tools.path(""));
  };
  withSoundtrack("live.wav");
  ASSERT_EQ(inDocuments("mv '" + tools.path("new.demo") + "' a.demo").code, 0);
  const std::string raw = tools.path("sound.raw");
  Session player(dir.path(""), "a.demo", {"--fps", "10"}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw});
  ASSERT_TRUE(player.appeared()) << player.errors();
  player.key("l");
  ASSERT_TRUE(eventually([&] { return player.frameOnScreen() >= 3; })) << player.title();
  // Changed while playing: first to a sound file, then to another FIFO.
  ASSERT_EQ(inDocuments("$TROVIX soundtrack a.demo ramp.wav").code, 0);
  ASSERT_TRUE(eventually([&] { return fileText(raw).find_first_not_of('\0') != std::string::npos; }))
      << "the new soundtrack does not play";
  withSoundtrack("other.wav");
  ASSERT_EQ(inDocuments("mv '" + tools.path("new.demo") + "' a.demo").code, 0);
  ASSERT_TRUE(eventually([&] { return player.errors().find("other.wav") != std::string::npos; })) << player.errors();
  const int64_t shown = player.frameOnScreen();
  ASSERT_TRUE(eventually([&] { return player.frameOnScreen() >= shown + 5; })) << "the player stopped";
  player.key("space");
  ASSERT_TRUE(eventually([&] { return player.title().find("paused") != std::string::npos; })) << player.title();
  player.key("q");
  const RunResult r = player.finish();
  EXPECT_EQ(r.code, 0) << r.err;
  for (const char* fifo : {"live.wav", "other.wav"}) {
    const std::string warning = std::string("trovix: ") + fifo +
                                ": warning: cannot play the soundtrack: is a FIFO, not a regular file\n";
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
  }
}

// Without a display, or with a span that holds no frame: one clear line, exit 1.
TEST(PlayRefusal, OneClearLineAndExitOne)
{
  TempDir dir;
  trovixOk({"new", "a.demo", "--layers", "1"}, dir.path(""));
  trovixOk({"new", "empty.demo", "--layers", "1"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "1", "--effect", "OneColor"}, dir.path(""));
  struct Case {
    std::vector<std::string> args;
    const char* display; // null: DISPLAY not set
    std::string error;
  };
  const Case cases[] = {
      {{"a.demo"}, nullptr, "trovix: play: no display: cannot open a window (DISPLAY is not set)\n"},
      {{"a.demo"}, ":987", "trovix: play: no display: cannot open a window (cannot open display \":987\")\n"},
      {{"empty.demo"}, nullptr, "trovix: empty.demo: nothing to play from 0 to 0 s (the document is empty; give --to)\n"},
      {{"a.demo", "--from", "2"}, nullptr, "trovix: a.demo: nothing to play from 2 to 1 s\n"},
      {{"missing.demo"}, nullptr, "trovix: missing.demo: no such file\n"},
      {{"a.demo", "--size", "20000x10"}, nullptr,
       "trovix: --size: frame size 20000x10 is out of range (1 to 16384 a side)\n"},
      {{"a.demo", "--fps", "0"}, nullptr, "trovix: --fps: frame rate 0 is out of range (more than 0, at most 1000)\n"},
      {{"a.demo", "--jobs", "0"}, nullptr, "trovix: --jobs: 0 is out of range (1 to 1024)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"play"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<std::string> environment;
    environment.push_back(c.display != nullptr ? std::string("DISPLAY=") + c.display : "DISPLAY");
    const RunResult r = trovix(args, dir.path(""), testAddOnPath(), environment);
    EXPECT_EQ(r.code, 1) << c.error;
    EXPECT_EQ(r.err, c.error);
    EXPECT_EQ(r.out, "");
  }
}

} // namespace
