// Messages that named the wrong thing or printed too much: links that lead round in a
// loop, a sound offset of 1e308, a movie format given with a path in it.
#include "HostTestSupport.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The cases share one a.demo and differ only in their arguments, so each error line can be
// compared whole. A refused command must exit with 1 and leave no movie behind.
TEST(CliPlainMessages, OneLineThatSaysWhatIsWrong)
{
  TempDir dir;
  trovixOk({"new", "a.demo", "--layers", "2"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "One color"}, dir.path(""));
  // Each link names the other, so opening either goes round until the system gives up. A link may
  // be made before its target exists, which lets the first one point at a name that is only
  // created next.
  fs::create_symlink("loop-b", dir.path("loop-a"));
  fs::create_symlink("loop-a", dir.path("loop-b"));
  // The sound file is really there, so the offset of 1e308 is what the movie case is refused for,
  // not a missing soundtrack.
  writeText(dir.path("x.ogg"), fileText(std::string(TROVIX_SOURCE_DIR) + "/examples/showcase-soundtrack.ogg"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string movie = "trovix: --set: output \"Movie file\": ";
  const std::vector<Case> cases = {
      {{"info", "loop-a"}, "trovix: loop-a: cannot read: too many levels of links\n"},
      {{"render", "loop-a", "--output", "null"}, "trovix: loop-a: cannot read: too many levels of links\n"},
      {{"set", "loop-a", "--event", "0", "FILLCOLOR=1,1,1,0"}, "trovix: loop-a: cannot read: too many levels of links\n"},
      {{"render", "a.demo", "--output", "movie", "-o", "x.mp4", "--frames", "0-0", "--size", "16x16", "--set", "SOUNDTRACK=x.ogg", "--set",
        "SOUNDTRACKOFFSET=1e308"},
       movie + "SOUNDTRACKOFFSET = 1e308 is out of range (at most 1000000 s either way)\n"},
      {{"render", "a.demo", "--output", "movie", "-o", "x.mp4", "--frames", "0-0", "--size", "16x16", "--set", "FORMAT=../x"},
       "trovix: x.mp4: unknown movie format \"../x\" (.mp4, .webm, .mov, .mkv, .avi or .y4m)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const RunResult r = trovix(c.args, dir.path(""));
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(fs::exists(dir.path("x.mp4")));
  }
  // A picture behind such links is named with the same reason.
  trovixOk({"add", "a.demo", "--layer", "1", "--at", "0", "--effect", "Draw bitmap", "--set", "FILENAME=loop-a"},
           dir.path(""));
  // A picture that cannot be read does not fail the frame: the command exits with 0 and warns. The
  // event is number 1 because it was added second, after the colour on layer 0.
  const RunResult frame = trovix({"frame", "a.demo", "--at", "0.25", "-o", "f.png", "--size", "16x16"}, dir.path(""));
  EXPECT_EQ(frame.code, 0) << frame.err;
  EXPECT_EQ(frame.err, "trovix: a.demo: warning: event 1 (Draw bitmap): cannot read \"loop-a\": too many levels of "
                       "links\n");
}

} // namespace
