// FFmpeg's libraries are opened by the first picture, movie or sound a command needs, so
// that other commands start without them; when they cannot be loaded, what needed them
// fails with a line that says why, and the rest of the command goes on.
#include "HostTestSupport.h"

namespace {

// The media libraries the dynamic loader opened for a run with LD_DEBUG=files.
std::string mediaLibrariesLoaded(const std::string& loaderLog)
{
  std::string found;
  for (const char* name : {"file=libavutil", "file=libavcodec", "file=libavformat", "file=libswscale",
                           "file=libswresample", "file=libSDL2"})
    if (loaderLog.find(name) != std::string::npos)
      found += std::string(name + 5) + " ";
  return found;
}

class CliLibraries : public ::testing::Test {
protected:
  TempDir dir;
  void SetUp() override
  {
    ASSERT_EQ(shell("convert -size 8x8 xc:red red.png", dir.path("")).code, 0);
    trovixOk({"new", "plain.demo", "--layers", "2"}, dir.path(""));
    trovixOk({"add", "plain.demo", "--layer", "0", "--at", "0", "--duration", "1", "--effect", "One color"},
             dir.path(""));
    trovixOk({"new", "picture.demo", "--layers", "2"}, dir.path(""));
    trovixOk({"add", "picture.demo", "--layer", "0", "--at", "0", "--duration", "1", "--effect", "Draw bitmap",
              "--set", "FILENAME=red.png"},
             dir.path(""));
  }
};

TEST_F(CliLibraries, OnlyCommandsThatReadOrWriteMediaLoadFFmpeg)
{
  const std::string none, pictures = "libavutil libavcodec libswscale libswresample ",
                          all = "libavutil libavcodec libavformat libswscale libswresample ";
  const struct {
    std::vector<std::string> args;
    std::string loaded;
  } cases[] = {
    {{"--version"}, none},
    {{"addons"}, none},
    {{"info", "plain.demo"}, none},
    {{"set", "plain.demo", "--event", "0", "FILLCOLOR=1,0,0,1"}, none},
    {{"render", "plain.demo", "--output", "null", "--size", "8x8", "--to", "0.2"}, none},
    {{"render", "plain.demo", "--output", "crc", "-o", "sums.txt", "--size", "8x8", "--to", "0.2"}, none},
    {{"frame", "picture.demo", "--at", "0.5", "--size", "4x4", "-o", "f.png"}, pictures},
    {{"render", "picture.demo", "--output", "crc", "-o", "sums.txt", "--size", "8x8", "--to", "0.2"}, pictures},
    {{"render", "plain.demo", "--output", "movie", "-o", "m.mp4", "--size", "16x16", "--to", "0.2"}, all},
  };
  for (const auto& c : cases) {
    const RunResult r = trovix(c.args, dir.path(""), testAddOnPath(), {"LD_DEBUG=files"});
    EXPECT_EQ(r.code, 0) << c.args[0] << ": " << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    EXPECT_EQ(mediaLibrariesLoaded(r.err), c.loaded) << c.args[0] << " " << c.args[1];
  }
}

// A library of FFmpeg that the loader finds first and cannot load.
std::vector<std::string> brokenLibrary(const TempDir& dir, const std::string& soname)
{
  std::filesystem::create_directories(dir.path("broken"));
  writeText(dir.path("broken/" + soname), "");
  return {"LD_LIBRARY_PATH=" + dir.path("broken")};
}

TEST_F(CliLibraries, WithoutFFmpegPicturesAndMoviesFailWithTheReason)
{
  const std::vector<std::string> environment = brokenLibrary(dir, "libavcodec.so.59");
  const std::string reason = "trovix: cannot load libavcodec.so.59: " + dir.path("broken/libavcodec.so.59");

  // The frame is made without its picture, and says so.
  RunResult r = trovix({"frame", "picture.demo", "--at", "0.5", "--size", "4x4", "-o", "f.png"}, dir.path(""),
                       testAddOnPath(), environment);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.substr(0, reason.size()), reason) << r.err;
  EXPECT_NE(r.err.find("warning: event 0 (Draw bitmap): cannot read \"red.png\": cannot be read\n"), std::string::npos)
      << r.err;

  r = trovix({"render", "plain.demo", "--output", "movie", "-o", "m.mp4", "--size", "16x16", "--to", "0.2"},
             dir.path(""), testAddOnPath(), environment);
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_EQ(r.err.substr(0, reason.size()), reason) << r.err;
  EXPECT_NE(r.err.find("trovix: m.mp4: FFmpeg's libraries cannot be loaded\n"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path("m.mp4")));

  // Commands that need no media work as ever.
  r = trovix({"render", "plain.demo", "--output", "null", "--size", "8x8", "--to", "0.2"}, dir.path(""),
             testAddOnPath(), environment);
  EXPECT_EQ(r.code, 0) << r.err;
}

// Pictures do without libavformat; movies say they need it.
TEST_F(CliLibraries, WithoutLibavformatPicturesAreDecodedAndMoviesFail)
{
  const std::vector<std::string> environment = brokenLibrary(dir, "libavformat.so.59");
  RunResult r = trovix({"frame", "picture.demo", "--at", "0.5", "--size", "4x4", "-o", "f.png"}, dir.path(""),
                       testAddOnPath(), environment);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");

  r = trovix({"render", "plain.demo", "--output", "movie", "-o", "m.mp4", "--size", "16x16", "--to", "0.2"},
             dir.path(""), testAddOnPath(), environment);
  EXPECT_EQ(r.code, 3) << r.err;
  const std::string reason = "trovix: cannot load libavformat.so.59: " + dir.path("broken/libavformat.so.59");
  EXPECT_EQ(r.err.substr(0, reason.size()), reason) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path("m.mp4")));
}

} // namespace
