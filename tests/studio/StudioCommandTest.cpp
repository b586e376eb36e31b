// `trovix studio` as a person uses it: the real binary in its real window on the test
// run's X display, driven by mouse and keys with xdotool, the picture and the timeline
// read back from the screen, and the document it saves read with `trovix info --json`.
#include "HostTestSupport.h"
#include "StudioScreen.h"
#include "WindowedProgram.h"

#include <nlohmann/json.hpp>


#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace {

bool haveDisplay()
{
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

// Where the parts of the studio's window are, as its layout puts them for the window's
// size (StudioWindow::layOut, TimelineView, TimelineScale::fit): the timeline shows the
// first 10 s of a short document, all of its 16 layers.
struct Layout {
  static constexpr int kMenu = 26, kStatus = 22, kPalette = 210, kHeader = 52, kRuler = 34, kBeats = 16, kWave = 30;
  int w = 0, h = 0, bottom = 0, top = 0, inspectorWidth = 0, layers = 16;
  int keyTracks = 0;  // rows of tracks of keys under the layers
  bool beats = false; // the document has a tempo: the ruler has its row of bars and beats

  Layout(int width, int height, int layerCount = 16) : w(width), h(height), layers(layerCount)
  {
    bottom = std::max(240, h * 42 / 100);
    top = h - kMenu - kStatus - bottom;
    inspectorWidth = std::clamp(w * 30 / 100, 320, 480);
  }
  ScreenRect picture() const { return {0, kMenu, w - inspectorWidth, top}; }
  ScreenRect inspector() const { return {w - inspectorWidth, kMenu, inspectorWidth, top}; }
  int timelineTop() const { return kMenu + top; }
  int searchY() const { return timelineTop() + 12; }
  // The first effect the palette lists.
  int firstEffectY() const { return timelineTop() + 26 + 10; }
  int trackTop() const { return timelineTop() + kRuler + (beats ? kBeats : 0) + kWave; }
  int rowHeight() const
  {
    return std::clamp((bottom - kRuler - (beats ? kBeats : 0) - kWave) / (layers + keyTracks), 16, 26);
  }
  int layerY(int layer) const { return trackTop() + (layers - 1 - layer) * rowHeight() + rowHeight() / 2; }
  int keyTrackY(int track) const { return trackTop() + (layers + track) * rowHeight() + rowHeight() / 2; }
  int beatsY() const { return timelineTop() + kRuler + 4; }
  double pixelsPerSecond() const { return (w - kPalette - kHeader) / (10 * 1.05); }
  int xOf(double t) const { return kPalette + kHeader + static_cast<int>(std::lround((t + 0.2) * pixelsPerSecond())); }
  int rulerY() const { return timelineTop() + 10; }
};

// A picture of a window, into the build's test directory: what a failed step saw. (xwd
// fails on a window that is gone, where import would wait for a click.)
std::string screenshot(unsigned long window, const std::string& what)
{
  const std::string file = std::string(SCREENSHOT_DIR) + "/studio-" + what + ".png";
  const std::string command =
      "xwd -silent -id " + std::to_string(window) + " 2>/dev/null | convert xwd:- '" + file + "' 2>/dev/null";
  return std::system(command.c_str()) == 0 ? "see " + file : "no screenshot";
}

// One run of trovix studio in `dir`, with its window.
class StudioSession {
public:
  StudioSession(const std::string& dir, const std::string& file)
    : name(std::filesystem::path(file).filename().string()),
      program(dir, {"studio", file, "--no-audio", "--size", "320x240", "--fps", "25"})
  {
  }

  bool appeared()
  {
    if (!screen.ok())
      return false;
    const bool found = eventually([&] {
      window = screen.findAny({name + " - ", "*" + name + " - "});
      return window != 0 || ended();
    }) && window != 0;
    if (found) {
      const ScreenRect g = screen.geometry(window);
      layout = Layout(g.w, g.h);
      origin = g;
    }
    return found;
  }
  std::string title() const { return screen.title(window); }
  unsigned long windowId() const { return window; }
  bool unsaved() const { return title().rfind("*", 0) == 0; }
  // Waits for the title to say so.
  ::testing::AssertionResult titleHas(const std::string& part)
  {
    if (eventually([&] { return title().find(part) != std::string::npos; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "title \"" << title() << "\" has no \"" << part << "\"";
  }

  // The hands, in the window's coordinates.
  void move(int x, int y) { act("mousemove --window " + id() + " " + std::to_string(x) + " " + std::to_string(y)); }
  void click(int x, int y, const std::string& modifiers = "")
  {
    move(x, y);
    if (!modifiers.empty())
      act("keydown " + modifiers + " click 1 keyup " + modifiers);
    else
      act("click 1");
  }
  void drag(int fromX, int fromY, int toX, int toY)
  {
    const std::string w = "--window " + id() + " ";
    act("mousemove " + w + std::to_string(fromX) + " " + std::to_string(fromY) + " mousedown 1 mousemove " + w +
        std::to_string((fromX + toX) / 2) + " " + std::to_string((fromY + toY) / 2) + " mousemove " + w +
        std::to_string(toX) + " " + std::to_string(toY) + " mouseup 1");
  }
  // Keys with the pointer over the timeline (the window has the keyboard there).
  void key(const std::string& keys) { act("key --window " + id() + " " + keys); }
  void type(const std::string& text) { act("type --delay 15 '" + text + "'"); }
  // Keys that close the studio, with the pointer over the picture: the window may be gone
  // before xdotool is done.
  void quit(const std::string& keys = "q")
  {
    move(layout.picture().centreX(), layout.picture().centreY());
    std::system(("xdotool key " + keys + " 2>/dev/null").c_str());
  }

  ScreenPixels look(const ScreenRect& part) const { return screen.pixels(window, part); }
  std::vector<ScreenRect> inspectorFields() const { return screen.fields(window, layout.inspector()); }
  // The colour of the timeline at time t on a layer's track.
  long trackColour(double t, int layer) const
  {
    return look(ScreenRect{layout.xOf(t), layout.layerY(layer), 1, 1}).at(0, 0);
  }

  bool ended() { return program.ended(); }
  RunResult finish() { return program.finish(); }
  std::string errors() const { return program.errors(); }
  // A picture of the window, into the build's test directory: what a failed step saw.
  std::string shot(const std::string& what) const
  {
    return screenshot(window, what);
  }

  Layout layout{1, 1};
  ScreenRect origin;

private:
  std::string id() const { return std::to_string(window); }

  std::string name;
  WindowedProgram program;
  StudioScreen screen;
  unsigned long window = 0;
};

class StudioCommand : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!haveDisplay())
      GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to test the studio";
  }
  nlohmann::json info(const std::string& file)
  {
    return nlohmann::json::parse(trovixOk({"info", file, "--json"}, dir.path("")).out);
  }
  TempDir dir;
};

// The row background of a track: a block is anything else.
bool isBlock(long colour) { return colour != 0x2c2c32 && colour != 0x28282e && colour >= 0; }

} // namespace

// From an empty document to a small demo by mouse and keys alone: two effects dragged from
// the palette onto tracks, one moved onto another layer and stretched with its edges
// snapping to the play head, a formula typed into the inspector (checked as it is typed),
// a colour picked, an undo and a redo, a save; the document then holds exactly that.
TEST_F(StudioCommand, ADemoMadeByMouseAndKeysIsSavedAsMade)
{
  StudioSession studio(dir.path(""), "show.demo");
  ASSERT_TRUE(studio.appeared()) << studio.errors();
  ASSERT_TRUE(studio.titleHas("show.demo - 0.000 s - frame 0 - paused"));
  EXPECT_FALSE(studio.unsaved());
  const Layout& l = studio.layout;
  // F1 lists the keys over the window, F1 again closes the list.
  const auto listShown = [&] {
    return studio.look(ScreenRect{studio.origin.w / 2, studio.origin.h / 2, 1, 1}).at(0, 0) == 0x14141a;
  };
  studio.key("F1");
  EXPECT_TRUE(eventually(listShown)) << studio.shot("keys");
  studio.key("F1");
  EXPECT_TRUE(eventually([&] { return !listShown(); }));

  // One color onto layer 0, dropped near 0 s: it snaps to 0 and lasts 2 s.
  studio.click(100, l.searchY());
  studio.type("one col");
  studio.drag(60, l.firstEffectY(), l.xOf(0) + 4, l.layerY(0));
  ASSERT_TRUE(eventually([&] { return isBlock(studio.trackColour(1, 0)); })) << studio.shot("first-drop");
  EXPECT_TRUE(studio.unsaved());
  // Its end dragged to near the play head at 4 s: it snaps there.
  studio.key("Right Right Right Right");
  ASSERT_TRUE(studio.titleHas("4.000 s - frame 100"));
  studio.drag(l.xOf(2) - 2, l.layerY(0), l.xOf(4) + 5, l.layerY(0));
  ASSERT_TRUE(eventually([&] { return isBlock(studio.trackColour(3.5, 0)); }));

  // Fill gradiant circle onto layer 1 at the play head (1 s): 1 to 3 s.
  studio.key("Home Right");
  ASSERT_TRUE(studio.titleHas("1.000 s - frame 25"));
  studio.click(100, l.searchY());
  studio.key("ctrl+a BackSpace");
  studio.type("gradiant circle");
  studio.drag(60, l.firstEffectY(), l.xOf(1) - 3, l.layerY(1));
  ASSERT_TRUE(eventually([&] { return isBlock(studio.trackColour(2.5, 1)); }));
  // Moved onto layer 2, its start snapping to the play head at 2 s: 2 to 4 s.
  studio.key("Right");
  ASSERT_TRUE(studio.titleHas("2.000 s - frame 50"));
  studio.drag(l.xOf(1.5), l.layerY(1), l.xOf(2.5) + 3, l.layerY(2));
  ASSERT_TRUE(eventually([&] { return isBlock(studio.trackColour(3.5, 2)); }));
  EXPECT_FALSE(isBlock(studio.trackColour(2.5, 1)));

  // The formula, checked as it is typed: the half-typed one is refused under the field.
  // Shown at 2.24 s once accepted: the circle's centre moves right (X 0.8), so the left of
  // the picture gets brighter, away from the dark centre.
  studio.key("period period period period period period");
  ASSERT_TRUE(studio.titleHas("2.240 s - frame 56"));
  const ScreenRect picture = studio.layout.picture();
  const auto leftBrightness = [&] {
    const ScreenPixels p = studio.look(ScreenRect{picture.x, picture.y + picture.h / 2, picture.w / 2, 1});
    long sum = 0;
    for (int i = 0; i < p.w; i++)
      sum += (p.at(i, 0) >> 8) & 0xff;
    return sum;
  };
  const long before = leftBrightness();
  std::vector<ScreenRect> fields = studio.inspectorFields();
  ASSERT_GE(fields.size(), 6u) << "start, end, layer, X, Y, RADIANCE";
  const ScreenRect x = fields[3];
  studio.click(x.centreX(), x.centreY());
  studio.key("ctrl+a BackSpace");
  studio.type("0.5+0.3*Sin(2*pi*x");
  const auto refusalShown = [&] {
    const ScreenPixels below = studio.look(ScreenRect{x.x, x.y + x.h + 2, x.w, 14});
    for (int i = 0; i < below.w; i++)
      for (int j = 0; j < below.h; j++)
        if (((below.at(i, j) >> 16) & 0xff) > 200 && ((below.at(i, j) >> 8) & 0xff) < 160)
          return true; // the red of a refusal
    return false;
  };
  EXPECT_TRUE(eventually(refusalShown));
  studio.type(")");
  EXPECT_TRUE(eventually([&] { return !refusalShown(); }));
  EXPECT_EQ(leftBrightness(), before) << "nothing is kept before Enter";
  studio.key("Return");
  EXPECT_TRUE(eventually([&] { return leftBrightness() > before + 1000; })) << before;

  // One color's colour, picked in the chooser of its swatch: red, green and blue typed
  // into the chooser's fields; at 1 s the picture is that colour alone. (A click into the
  // picture takes the keys out of the field.)
  studio.click(picture.centreX(), picture.centreY());
  studio.key("Home Right");
  ASSERT_TRUE(studio.titleHas("1.000 s - frame 25"));
  const auto pictureIs = [&](int red, int green, int blue) {
    const long c = studio.look(ScreenRect{picture.centreX(), picture.centreY(), 1, 1}).at(0, 0);
    return std::abs(int((c >> 16) & 0xff) - red) <= 1 && std::abs(int((c >> 8) & 0xff) - green) <= 1 &&
           std::abs(int(c & 0xff) - blue) <= 1;
  };
  EXPECT_TRUE(eventually([&] { return pictureIs(0, 0, 0); }));
  studio.click(l.xOf(1), l.layerY(0));
  ASSERT_TRUE(eventually([&] { return studio.inspectorFields().size() == 4; })) << "start, end, layer, FILLCOLOR";
  fields = studio.inspectorFields();
  const ScreenRect colourText = fields[3];
  studio.click(colourText.x - 26, colourText.centreY()); // the swatch
  // The chooser's fields of red, green and blue: small, at its right, under its mode.
  const auto channelFields = [&] {
    std::vector<ScreenRect> found;
    for (const ScreenRect& f : studio.inspectorFields()) {
      if (f.y > colourText.y + colourText.h && f.x > colourText.centreX() && f.w > 40 && f.w < 120)
        found.push_back(f);
    }
    return found;
  };
  ASSERT_TRUE(eventually([&] { return channelFields().size() == 3; })) << studio.shot("chooser") << [&] {
    std::string all;
    for (const ScreenRect& f : studio.inspectorFields())
      all += " " + std::to_string(f.x) + "," + std::to_string(f.y) + " " + std::to_string(f.w) + "x" + std::to_string(f.h);
    return all + " colour text at " + std::to_string(colourText.x) + "," + std::to_string(colourText.y);
  }();
  fields = channelFields();
  const char* channels[] = {"0.25", "0.5", "0.75"};
  for (int i = 0; i < 3; i++) {
    studio.click(fields[i].centreX(), fields[i].centreY());
    studio.key("ctrl+a BackSpace");
    studio.type(channels[i]);
    studio.key("Tab");
  }
  ASSERT_TRUE(eventually([&] { return pictureIs(64, 128, 191); }));
  // An undo takes the colour (or its last channel) back, a redo gives it again.
  studio.move(l.xOf(8), l.layerY(8));
  studio.key("ctrl+z");
  EXPECT_TRUE(eventually([&] { return !pictureIs(64, 128, 191); }));
  studio.key("ctrl+shift+z");
  EXPECT_TRUE(eventually([&] { return pictureIs(64, 128, 191); }));
  studio.key("ctrl+s");
  EXPECT_TRUE(eventually([&] { return !studio.unsaved(); })) << studio.title();
  studio.quit();
  const RunResult r = studio.finish();
  EXPECT_EQ(r.code, 0) << r.err;

  const nlohmann::json events = info(dir.path("show.demo"))["events"];
  ASSERT_EQ(events.size(), 2u) << events.dump(2);
  EXPECT_EQ(events[0]["layer"], 0);
  EXPECT_EQ(events[0]["start"], 0.0);
  EXPECT_EQ(events[0]["end"], 4.0);
  EXPECT_EQ(events[0]["effect"], "One color");
  EXPECT_EQ(events[0]["parameters"], nlohmann::json::parse(R"({"FILLCOLOR": [0.25, 0.5, 0.75, 0]})"));
  EXPECT_EQ(events[1]["layer"], 2);
  EXPECT_EQ(events[1]["start"], 2.0);
  EXPECT_EQ(events[1]["end"], 4.0);
  EXPECT_EQ(events[1]["effect"], "Fill gradiant circle");
  EXPECT_EQ(events[1]["parameters"],
            nlohmann::json::parse(R"j({"X": "0.5+0.3*Sin(2*pi*x)", "Y": "0.5", "RADIANCE": "0.7"})j"));
}

// A change made on disk by another program (an editor, `trovix set`) is read at once while
// the studio has nothing unsaved; with unsaved changes both are kept: the studio says so,
// and a save asks before replacing the file (here it saves beside it). Closing with
// unsaved changes asks too.
TEST_F(StudioCommand, AnOutsideChangeIsReadOrKeptBesideButNeverLost)
{
  trovixOk({"new", "a.demo", "--layers", "4"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "4", "--effect", "One color", "--set",
            "FILLCOLOR=1,0,0,0"},
           dir.path(""));
  StudioSession studio(dir.path(""), "a.demo");
  ASSERT_TRUE(studio.appeared()) << studio.errors();
  studio.layout.layers = 4;
  const Layout& l = studio.layout;
  const ScreenRect picture = l.picture();
  const auto pictureIs = [&](long colour) {
    return studio.look(ScreenRect{picture.centreX(), picture.centreY(), 1, 1}).at(0, 0) == colour;
  };
  studio.key("Right");
  ASSERT_TRUE(studio.titleHas("1.000 s"));
  ASSERT_TRUE(eventually([&] { return pictureIs(0xff0000); }));

  // Nothing unsaved: the file's change shows.
  ASSERT_EQ(shell("$TROVIX set a.demo --event 0 FILLCOLOR=0,0,1,0", dir.path("")).code, 0);
  EXPECT_TRUE(eventually([&] { return pictureIs(0x0000ff); })) << studio.shot("outside-read");
  EXPECT_FALSE(studio.unsaved());

  // Unsaved: the event deleted in the studio, then the file changed again outside.
  studio.click(l.xOf(2), l.layerY(0));
  studio.key("Delete");
  ASSERT_TRUE(eventually([&] { return studio.unsaved(); }));
  ASSERT_EQ(shell("$TROVIX set a.demo --event 0 FILLCOLOR=0,1,0,0", dir.path("")).code, 0);
  ASSERT_TRUE(studio.titleHas(" - changed on disk"));
  EXPECT_TRUE(pictureIs(0xff0000)) << "the placeholder of the studio's own document, with no event";
  // A save asks; its first answer keeps the file and saves beside it.
  studio.key("ctrl+s");
  studio.key("Return");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir.path("a-2.demo")); }));
  EXPECT_EQ(info(dir.path("a.demo"))["events"][0]["parameters"]["FILLCOLOR"], nlohmann::json::parse("[0, 1, 0, 0]"));
  EXPECT_EQ(info(dir.path("a-2.demo"))["events"].size(), 0u);

  // F5 takes the file as it is; Ctrl+Z goes back to the studio's own.
  studio.key("F5");
  EXPECT_TRUE(eventually([&] { return pictureIs(0x00ff00); }));
  EXPECT_TRUE(eventually([&] { return !studio.unsaved() && studio.title().find("changed on disk") == std::string::npos; }))
      << studio.title();
  studio.key("ctrl+z");
  EXPECT_TRUE(eventually([&] { return pictureIs(0xff0000) && studio.unsaved(); }));

  // Closing asks: Escape stays, "Close without saving" (the second answer) closes.
  studio.key("q");
  studio.key("Escape");
  studio.key("q");
  studio.quit("Tab Return");
  const RunResult r = studio.finish();
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(info(dir.path("a.demo"))["events"][0]["parameters"]["FILLCOLOR"], nlohmann::json::parse("[0, 1, 0, 0]"));
}

namespace {

// The frames of a movie as FFmpeg decodes them: a checksum line each.
std::string decodedFrames(const std::string& movie, const std::string& dir)
{
  const RunResult r = shell("ffmpeg -v error -i '" + movie + "' -f framemd5 - | grep -v '^#'", dir);
  EXPECT_EQ(r.code, 0) << r.err;
  return r.out;
}

bool temporaryBeside(const std::string& dir, const std::string& name)
{
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("." + name + ".tmp", 0) == 0)
      return true;
  }
  return false;
}

} // namespace

// The movie dialog (Ctrl+R) makes the movie `trovix render` makes with the same settings,
// frame for frame; Cancel ends a render and leaves no movie.
TEST_F(StudioCommand, AMovieRenderedInTheStudioIsTheOneRenderMakes)
{
  trovixOk({"new", "a.demo", "--layers", "4"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "2", "--effect", "Fill gradiant circle",
            "--set", "X=0.5+0.3*Sin(x*3)"},
           dir.path(""));
  StudioSession studio(dir.path(""), "a.demo");
  ASSERT_TRUE(studio.appeared()) << studio.errors();
  StudioScreen screen;
  studio.key("ctrl+r");
  unsigned long dialog = 0;
  ASSERT_TRUE(eventually([&] { return (dialog = screen.findAny({"Render a movie"})) != 0; }));
  const ScreenRect whole = screen.geometry(dialog);
  std::vector<ScreenRect> fields;
  ASSERT_TRUE(eventually([&] {
    fields = screen.fields(dialog, ScreenRect{0, 0, whole.w, whole.h});
    return fields.size() >= 6;
  })) << "file, size, fps, quality, from, to (and the progress bar below): " << fields.size();
  const auto typeInto = [&](const ScreenRect& f, const std::string& text) {
    act("mousemove --window " + std::to_string(dialog) + " " + std::to_string(f.centreX()) + " " +
        std::to_string(f.centreY()) + " click 1 key ctrl+a BackSpace");
    act("type --delay 10 '" + text + "'");
  };
  typeInto(fields[0], "studio.mp4");
  typeInto(fields[1], "160x120");
  typeInto(fields[2], "10");
  act("key Return");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir.path("studio.mp4")); }))
      << studio.errors() << screenshot(dialog, "render");
  EXPECT_TRUE(eventually([&] { return !temporaryBeside(dir.path(""), "studio.mp4"); }));
  trovixOk({"render", "a.demo", "--output", "movie", "-o", "cli.mp4", "--size", "160x120", "--fps", "10", "--quality",
            "65", "--from", "0", "--to", "2"},
           dir.path(""));
  const std::string frames = decodedFrames("studio.mp4", dir.path(""));
  EXPECT_EQ(std::count(frames.begin(), frames.end(), '\n'), 20);
  EXPECT_EQ(frames, decodedFrames("cli.mp4", dir.path("")));

  // A long render, cancelled once it has begun: no movie.
  typeInto(fields[0], "long.mp4");
  typeInto(fields[1], "1920x1080");
  typeInto(fields[5], "2000");
  act("key Return");
  ASSERT_TRUE(eventually([&] { return temporaryBeside(dir.path(""), "long.mp4"); }));
  act("key Escape");
  EXPECT_TRUE(eventually([&] { return !temporaryBeside(dir.path(""), "long.mp4"); }));
  EXPECT_FALSE(std::filesystem::exists(dir.path("long.mp4")));
  act("key Escape"); // and the dialog closes
  EXPECT_TRUE(eventually([&] { return screen.findAny({"Render a movie"}) == 0; }));
  studio.quit();
  EXPECT_EQ(studio.finish().code, 0);
}

// Without a display: one line, exit 1, and no file made.
TEST(StudioRefusal, WithoutADisplayOneLineAndNoFile)
{
  TempDir dir;
  const RunResult r = trovix({"studio", "new.demo"}, dir.path(""), testAddOnPath(), {"DISPLAY"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "trovix: studio: no display: cannot open a window (DISPLAY is not set)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path("new.demo")));
}

// A picture chosen with the file chooser (as a person does: into the parent directory, into
// pics/, the picture) is named relative to the scene; the picture shows it at once, and
// the JSON scene is saved as JSON.
TEST_F(StudioCommand, APictureChosenIsNamedRelativeToTheSceneSavedAsJson)
{
  std::filesystem::create_directories(dir.path("sub"));
  std::filesystem::create_directories(dir.path("pics"));
  ASSERT_EQ(shell("convert -size 8x8 xc:blue sub/p.png && convert -size 8x8 xc:lime pics/q.png", dir.path("")).code, 0);
  writeText(dir.path("sub/b.json"), R"({"layers": 2, "events": [{"layer": 0, "start": 0, "duration": 4,
    "effect": "Draw bitmap", "parameters": {"FILENAME": "p.png"}}]})");
  StudioSession studio(dir.path(""), "sub/b.json");
  ASSERT_TRUE(studio.appeared()) << studio.errors();
  studio.layout.layers = 2;
  const Layout& l = studio.layout;
  const ScreenRect picture = l.picture();
  const auto pictureIs = [&](long colour) {
    return studio.look(ScreenRect{picture.centreX(), picture.centreY(), 1, 1}).at(0, 0) == colour;
  };
  ASSERT_TRUE(eventually([&] { return pictureIs(0x0000ff); }));
  studio.click(l.xOf(1), l.layerY(0));
  std::vector<ScreenRect> fields;
  ASSERT_TRUE(eventually([&] { return (fields = studio.inspectorFields()).size() == 4; }))
      << "start, end, layer, FILENAME";
  const ScreenRect name = fields[3];
  studio.click(name.x + name.w + 4 + 15, name.centreY()); // its "..." button
  StudioScreen screen;
  unsigned long chooser = 0;
  ASSERT_TRUE(eventually([&] { return (chooser = screen.findAny({"Choose a picture"})) != 0; }));
  // The chooser's list: a line every 18 pixels from y 56; "../" first, then directories.
  const auto open = [&](int line) {
    act("mousemove --window " + std::to_string(chooser) + " 40 " + std::to_string(56 + 18 * line) +
        " click --repeat 2 --delay 80 1");
  };
  open(0); // ../
  open(1); // pics/
  open(1); // q.png, taken
  EXPECT_TRUE(eventually([&] { return pictureIs(0x00ff00); })) << studio.shot("chosen-picture");
  studio.key("ctrl+s");
  ASSERT_TRUE(eventually([&] { return !studio.unsaved(); }));
  studio.quit();
  EXPECT_EQ(studio.finish().code, 0);
  const std::string saved = fileText(dir.path("sub/b.json"));
  EXPECT_EQ(saved.substr(0, 1), "{") << saved;
  EXPECT_EQ(info(dir.path("sub/b.json"))["events"][0]["parameters"]["FILENAME"], "../pics/q.png");
}

// Tracks of keys are rows under the layers: a double-click adds a key (the track's value
// there), a key dragged near the play head lands on it, a key selected goes with Delete;
// the tempo set in the inspector puts bars and beats on the ruler. The document then holds
// exactly that.
TEST_F(StudioCommand, KeysOfATrackAndTheTempoAreMadeByHand)
{
  trovixOk({"new", "a.demo", "--layers", "4"}, dir.path(""));
  trovixOk({"track", "a.demo", "cam", "--key", "0=0:linear", "--key", "4=1"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "8", "--effect", "Fill gradiant circle",
            "--set", "X=0.5+0.3*@cam"},
           dir.path(""));
  StudioSession studio(dir.path(""), "a.demo");
  ASSERT_TRUE(studio.appeared()) << studio.errors();
  studio.layout.layers = 4;
  studio.layout.keyTracks = 1;
  const Layout& l = studio.layout;

  // The tempo: nothing is selected, so the inspector shows the document's tempo first.
  std::vector<ScreenRect> fields;
  ASSERT_TRUE(eventually([&] { return (fields = studio.inspectorFields()).size() == 4; }))
      << "bpm, beat 0, a bar, a new track's name: " << studio.shot("document-rows");
  studio.click(fields[0].centreX(), fields[0].centreY());
  studio.type("120");
  studio.key("Return");
  studio.layout.beats = true;
  EXPECT_TRUE(eventually([&] { return studio.look(ScreenRect{l.xOf(5), l.beatsY(), 1, 1}).at(0, 0) == 0x323646; }))
      << "the row of bars and beats: " << studio.shot("beats");
  // Keys: one added at 2 s (the track's value there, 0.5), the one at 4 s dragged to the
  // play head at 6 s, the one at 0 s deleted.
  studio.click(l.xOf(8), l.rulerY()); // the keys out of the field; the play head to 8 s
  studio.key("Down"); // back 10 s: 0 s
  studio.key("Right Right Right Right Right Right");
  ASSERT_TRUE(studio.titleHas("6.000 s"));
  act("mousemove --window " + std::to_string(studio.windowId()) + " " + std::to_string(l.xOf(2)) + " " +
      std::to_string(l.keyTrackY(0)) + " click --repeat 2 --delay 80 1");
  studio.drag(l.xOf(4), l.keyTrackY(0), l.xOf(6) + 4, l.keyTrackY(0));
  studio.click(l.xOf(0), l.keyTrackY(0));
  studio.key("Delete");
  studio.key("ctrl+s");
  ASSERT_TRUE(eventually([&] { return !studio.unsaved(); })) << studio.title();
  studio.quit();
  EXPECT_EQ(studio.finish().code, 0);
  const nlohmann::json saved = info(dir.path("a.demo"));
  EXPECT_EQ(saved["tempo"], nlohmann::json::parse(R"({"bpm": 120, "offset": 0, "beatsPerBar": 4})"));
  EXPECT_EQ(saved["tracks"], nlohmann::json::parse(R"({"cam": [{"time": 2, "value": 0.5, "interpolation": "linear"},
                                                             {"time": 6, "value": 1, "interpolation": "step"}]})"))
      << saved["tracks"].dump();
}
