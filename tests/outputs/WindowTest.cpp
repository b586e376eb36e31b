// The window output under a real X display (Xvfb in the test run), checked the way a
// user sees it: xwininfo for title, place and size, xwd for the picture, and the close
// request a window manager would send.
#include "OutputTestSupport.h"
#include "Screen.h"
#include "TXOPWindow.h"
#include "TXOPWindowConfiguration.h"
#include "TXOPWindowConfigurationView.h"

#include "CloseRequest.h"
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

// An empty DISPLAY counts as none, like an unset one. The null check comes first because
// display[0] may only be read from a real string.
bool haveDisplay()
{
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

// GTEST_SKIP returns from the function it is expanded in, so this has to stand in the test body
// itself and before the first window is made. Inside a helper it would only leave the helper and
// the test would go on.
#define REQUIRE_DISPLAY()                                                                     \
  if (!haveDisplay())                                                                         \
  GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to test windows"

// Waits (up to 10 s) for the condition; windows appear and draw asynchronously.
bool eventually(const std::function<bool()>& condition)
{
  // 200 rounds of 50 ms make the 10 s. The time the condition itself takes, such as running a
  // command, comes on top.
  for (int i = 0; i < 200; i++) {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One more try after the last sleep, so that a change during the final 50 ms still counts.
  return condition();
}

// The exit status of xwininfo alone decides `found`; `id` stays 0 if the id could not be read from
// the output.
struct WindowInfo {
  bool found = false;
  unsigned long id = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

// The title is put between single quotes in a shell command, so it must not contain a single quote
// itself. When xwininfo fails, the result keeps its defaults, with `found` false.
WindowInfo findWindow(const std::string& title)
{
  WindowInfo info;
  const CommandResult run = runCommand("xwininfo -name '" + title + "'");
  if (run.status != 0)
    return info;
  // The lines are indented and split at their first colon, so "  Width: 160" gives the key
  // "Width". A key that is absent yields an empty string, which atoi turns into 0.
  auto fields = parseFields(run.output, ':');
  info.found = true;
  info.x = std::atoi(fields["Absolute upper-left X"].c_str());
  info.y = std::atoi(fields["Absolute upper-left Y"].c_str());
  info.width = std::atoi(fields["Width"].c_str());
  info.height = std::atoi(fields["Height"].c_str());
  // The id is searched for in the raw text because its line starts with the program name and a
  // colon, where parseFields would split it. 11 is the length of "Window id: "; strtoul in base 16
  // accepts the 0x prefix and stops at the space after the number.
  const size_t at = run.output.find("Window id: ");
  if (at != std::string::npos)
    info.id = std::strtoul(run.output.c_str() + at + 11, nullptr, 16);
  return info;
}

// The window's pixels as packed red, green, blue bytes.
std::string screenshot(unsigned long id)
{
  char hex[32];
  std::snprintf(hex, sizeof(hex), "0x%lx", id);
  // The exit status is not looked at: a failed capture gives empty or short output, which pixelIs
  // turns down, so a caller that polls just tries again.
  return runCommand(std::string("xwd -silent -id ") + hex + " | convert xwd:- -depth 8 rgb:-")
      .output;
}

// Rows follow each other without padding, three bytes a pixel: x = 10, y = 50 at width 160 starts
// at (50 × 160 + 10) × 3 = 24030. A picture too short for the pixel counts as a mismatch.
bool pixelIs(const std::string& rgb, int width, int x, int y, uint8 r, uint8 g, uint8 b)
{
  const size_t at = (size_t(y) * width + x) * 3;
  if (rgb.size() < at + 3)
    return false;
  // The cast to uint8 comes first because char may be signed and 255 would then read as -1. The
  // tolerance of 2 absorbs rounding, such as 0.5 becoming 127 or 128.
  auto near = [](char got, uint8 want) { return std::abs(int(uint8(got)) - int(want)) <= 2; };
  return near(rgb[at], r) && near(rgb[at + 1], g) && near(rgb[at + 2], b);
}

// Left half one colour, right half another.
void fillHalves(VisualLayer& frame)
{
  // The pixels go in as one stream, row after row, so y has to be the outer loop. At width 160 the
  // first colour covers x = 0 to 79.
  frame.resetStream();
  for (int y = 0; y < frame.getHeight(); y++)
    for (int x = 0; x < frame.getWidth(); x++)
      frame.nextPut(x < frame.getWidth() / 2 ? Color(1.0, 0.5, 0.0, 0) : Color(0.2, 0.6, 1.0, 0));
}

} // namespace

TEST(WindowOutput, ThreeFramesShowCentredWithCountInTitleAndStayAfterClose)
{
  REQUIRE_DISPLAY();
  TXOPWindow output;
  // The test keeps ownership and hands over a plain pointer, so the configuration has to stay
  // alive while the output uses it. It is set before the size is asked for and the layer is built.
  std::unique_ptr<TrovixAddOnConfiguration> config(output.newConfigurationInstance());
  output.setCurrentConfiguration(config.get());
  ASSERT_EQ(output.getWidth(), 160);
  ASSERT_EQ(output.getHeight(), 100);
  EXPECT_TRUE(output.open());
  VisualLayer frame(output);
  fillHalves(frame);
  for (int i = 0; i < 3; i++)
    EXPECT_TRUE(output.outputThis(&frame));

  // The title counts the frames shown, so three calls lead to "Window: 3". The lambda stores each
  // lookup in `info`, which leaves the successful one for the checks below.
  WindowInfo info;
  ASSERT_TRUE(eventually([&] { return (info = findWindow("Window: 3")).found; }));
  EXPECT_EQ(info.width, 160);
  EXPECT_EQ(info.height, 100);
  // The frame's right and bottom are the last pixels, not the size: on a screen 1024 wide, right
  // is 1023 and the expected x is 431.5. The tolerance of 1 accepts 431 as well as 432.
  const BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
  EXPECT_NEAR(info.x, (screen.right - 160) * 0.5, 1.0);
  EXPECT_NEAR(info.y, (screen.bottom - 100) * 0.5, 1.0);

  std::string picture;
  // Columns 79 and 80 lie on either side of the colour edge, and rows 0 and 99 are the first and
  // last, so a picture shifted by one pixel fails. 51 and 153 are 0.2 and 0.6 of 255.
  EXPECT_TRUE(eventually([&] {
    picture = screenshot(info.id);
    return pixelIs(picture, 160, 10, 50, 255, 127, 0) && pixelIs(picture, 160, 150, 50, 51, 153, 255) &&
           pixelIs(picture, 160, 79, 0, 255, 127, 0) && pixelIs(picture, 160, 80, 99, 51, 153, 255);
  })) << "the window does not show the frame";

  // Not closable while the output uses it.
  requestClose(info.id);
  // That nothing happens cannot be polled for, so a fixed pause gives the request time to take
  // effect before the window is looked up.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(findWindow("Window: 3").found);

  EXPECT_TRUE(output.close());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(findWindow("Window: 3").found) << "close() must leave the window to the user";
  requestClose(info.id);
  EXPECT_TRUE(eventually([] { return !findWindow("Window: 3").found; }))
      << "the user could not close the window";
}

// close() ends the count along with the use of the window: two frames leave "Window: 2" behind,
// and the third frame starts "Window: 1" in a window of its own. The different titles are what
// lets findWindow tell the two apart.
TEST(WindowOutput, OutputAfterCloseOpensANewWindowCountingFromOne)
{
  REQUIRE_DISPLAY();
  TXOPWindow output;
  std::unique_ptr<TrovixAddOnConfiguration> config(output.newConfigurationInstance());
  config->ReplaceInt32("PREFER", 3);
  output.setCurrentConfiguration(config.get());
  VisualLayer frame(output);
  fillHalves(frame);
  output.outputThis(&frame);
  output.outputThis(&frame);
  output.close();
  output.outputThis(&frame);
  WindowInfo first, second;
  ASSERT_TRUE(eventually([&] { return (first = findWindow("Window: 2")).found; }));
  ASSERT_TRUE(eventually([&] { return (second = findWindow("Window: 1")).found; }));
  EXPECT_NE(first.id, second.id);
  EXPECT_EQ(second.width, 640);
  EXPECT_EQ(second.height, 480);
  // The second window is still in use until this call, and a close request sent earlier would be
  // refused, as the test above checks.
  output.close();
  requestClose(first.id);
  requestClose(second.id);
  EXPECT_TRUE(eventually([] { return !findWindow("Window: 1").found && !findWindow("Window: 2").found; }));
}

TEST(WindowOutput, ConfigurationAndSizes)
{
  TXOPWindow output;
  EXPECT_STREQ(output.getName(), "Window");
  EXPECT_STREQ(output.getVersion(), "0.1");
  EXPECT_STREQ(output.getDescription(), "");
  EXPECT_STREQ(output.getDeveloper(), "VELNOR");
  std::unique_ptr<TrovixAddOnConfiguration> config(output.newConfigurationInstance());
  output.setCurrentConfiguration(config.get());
  EXPECT_STREQ(config->getAddOnName(), "Window");
  EXPECT_EQ(config->FindInt32("PREFER", 0), 0);
  EXPECT_EQ(output.getFramesPerSecond(), 1.0);
  struct {
    int32 prefer;
    int width;
    int height;
  } sizes[] = {{0, 160, 100}, {1, 320, 200}, {2, 352, 288}, {3, 640, 480},
               {4, 800, 600}, {5, 1024, 768}, {7, 800, 600}, {-1, 800, 600}};
  // The configuration is changed after it was set, so the output has to look up PREFER at each
  // size query. 7 and -1 stand for values without a size of their own and give 800 × 600, the same
  // as 4.
  for (const auto& size : sizes) {
    config->ReplaceInt32("PREFER", size.prefer);
    EXPECT_EQ(output.getWidth(), size.width) << size.prefer;
    EXPECT_EQ(output.getHeight(), size.height) << size.prefer;
  }
}

TEST(WindowOutput, ConfigurationViewIsAGreyPanel)
{
  TXOPWindowConfigurationView view;
  EXPECT_EQ(view.Frame(), BRect(0, 0, 300, 32));
  EXPECT_EQ(view.Name(), nullptr);
  EXPECT_EQ(view.ResizingMode(), 0u);
  EXPECT_EQ(view.Flags(), 0u);
  EXPECT_EQ(view.ViewColor(), make_color(216, 216, 216, 255));
  // Starting from 0 shows that GetPreferredSize really fills in both values.
  float w = 0, h = 0;
  view.GetPreferredSize(&w, &h);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 32);
}

TEST(Screen, PaletteIsTheSystemPalette)
{
  BScreen screen;
  EXPECT_EQ(screen.ColorForIndex(0), make_color(0, 0, 0));
  EXPECT_EQ(screen.ColorForIndex(215), make_color(255, 255, 255));
  // The first 216 colours form a 6 × 6 × 6 cube in steps of 51, with index 36 × red + 6 × green +
  // blue. Levels 1, 2 and 3 thus give index 51 and the colour (51, 102, 153).
  EXPECT_EQ(screen.ColorForIndex(36 + 12 + 3), make_color(51, 102, 153));
  EXPECT_EQ(screen.ColorForIndex(216), make_color(6, 6, 6));
  EXPECT_EQ(screen.ColorForIndex(254), make_color(234, 234, 234));
  for (int i = 0; i < 255; i++) { // some greys are in the cube as well
    const rgb_color c = screen.ColorForIndex(uint8(i));
    // Colours are compared, not indexes, because a colour that is held twice may come back under
    // its other index.
    EXPECT_EQ(screen.ColorForIndex(screen.IndexForColor(c)), c) << i;
  }
}
