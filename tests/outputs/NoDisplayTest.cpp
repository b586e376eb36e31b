// Without a display: windows fail with a clear message, nothing crashes, and the movie is
// still written. Each case runs the probe in a process whose DISPLAY is removed.
#include "OutputTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kProbe = OUTPUT_PROBE;
const std::string kAddOns = TROVIX_ADDON_DIR;
const char* const kMessage = "no display: cannot open a window (DISPLAY is not set)";

} // namespace

TEST(NoDisplay, CreatingAWindowFailsWithAClearMessage)
{
  const CommandResult run = runCommand("env -u DISPLAY '" + kProbe + "' window", true);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(std::string("error=") + kMessage), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("initcheck=0"), std::string::npos) << run.output;
}

TEST(NoDisplay, AnUnopenableDisplayIsNamed)
{
  const CommandResult run = runCommand("DISPLAY=:987 '" + kProbe + "' window", true);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("no display: cannot open a window (cannot open display \":987\")"),
            std::string::npos)
      << run.output;
}

TEST(NoDisplay, WindowOutputRunsWithoutCrashing)
{
  const CommandResult run = runCommand(
      "env -u DISPLAY '" + kProbe + "' addon '" + kAddOns + "/OutputWindow.so' 3", true);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("open=1 output=3 close=1"), std::string::npos) << run.output;
  // The add-on answers true as it must; the host learns why nothing was shown.
  EXPECT_NE(run.output.find(std::string("display_error=") + kMessage), std::string::npos)
      << run.output;
}

TEST(NoDisplay, MovieIsWrittenWithoutPreview)
{
  const std::string file = std::filesystem::temp_directory_path() /
                           ("trovix-nodisplay-" + std::to_string(getpid()) + ".avi");
  const CommandResult run =
      runCommand("env -u DISPLAY '" + kProbe + "' addon '" + kAddOns +
                     "/BitmapWriter.so' 3 PREFER=0 FILENAME=" + file,
                 true);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("open=1 output=3 close=1"), std::string::npos) << run.output;
  const CommandResult probe = runCommand(
      "ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 " + file);
  EXPECT_EQ(probe.output, "3\n");
  std::filesystem::remove(file);
}
