// What the pictures of a render may take together (--picture-memory): events that show
// one file share its picture; those whose pictures do not fit are named in one line.
#include "HostTestSupport.h"

#include <nlohmann/json.hpp>

#include <regex>

namespace {

TEST(CliPictures, PicturesBeyondTheMemoryOfARunAreNamedInOneLine)
{
  TempDir dir;
  // 256 × 256 pixels: 2 MiB each as colours.
  ASSERT_EQ(shell("for c in red green blue; do convert -size 256x256 xc:$c $c.png || exit 1; done && "
                  "ln -s red.png also-red.png",
                  dir.path(""))
                .code,
            0);
  trovixOk({"new", "a.demo", "--layers", "4"}, dir.path(""));
  int layer = 0;
  for (const char* picture : {"red.png", "green.png", "blue.png", "also-red.png"})
    trovixOk({"add", "a.demo", "--layer", std::to_string(layer++), "--at", "0", "--duration", "1", "--effect",
              "Draw bitmap", "--set", std::string("FILENAME=") + picture},
             dir.path(""));
  const std::string frame[] = {"frame", "a.demo", "--at", "0.5", "--size", "4x4", "-o", "f.png"};
  const struct {
    const char* megabytes; // null: the default
    std::string err;
  } cases[] = {
    {nullptr, ""},
    {"6", ""}, // the red picture is held once for events 0 and 3
    {"5", "trovix: a.demo: warning: the pictures of this document need more than the 5 MiB that pictures may "
          "take together (--picture-memory); events without their picture: 2\n"},
    {"3", "trovix: a.demo: warning: the pictures of this document need more than the 3 MiB that pictures may "
          "take together (--picture-memory); events without their picture: 1, 2\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    if (c.megabytes != nullptr)
      args = {"--picture-memory", c.megabytes};
    args.insert(args.end(), std::begin(frame), std::end(frame));
    const RunResult r = trovixOk(args, dir.path(""));
    EXPECT_EQ(r.err, c.err) << (c.megabytes ? c.megabytes : "default");
  }
  // The top event (layer 3, red) is shown in every case.
  const Picture shown = readPng(dir.path("f.png"));
  ASSERT_EQ(shown.width, 4);
  EXPECT_EQ(shown.at(1, 1)[0], 255);
  EXPECT_EQ(shown.at(1, 1)[1], 0);
  EXPECT_EQ(trovix({"--picture-memory", "0", "frame", "a.demo", "--at", "0.5", "-o", "f.png"}, dir.path("")).code, 1);
}

// Draw bitmap without its picture leaves its points as they start, black: the same in
// every frame and at every thread count, whatever the frames before it showed.
TEST(CliPictures, DrawBitmapWithoutItsPictureIsBlackInEveryFrame)
{
  TempDir dir;
  trovixOk({"new", "a.demo"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "1", "--effect", "One color", "--set",
            "FILLCOLOR=1,0.5,0,0"},
           dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "1", "--duration", "1", "--effect", "Draw bitmap", "--set",
            "FILENAME=missing.png"},
           dir.path(""));
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    std::filesystem::create_directories(dir.path(jobs));
    trovix({"render", "a.demo", "--output", "png", "-o", jobs, "--jobs", jobs, "--size", "8x6", "--fps", "4"},
           dir.path(""));
    for (const char* name : {"frame_000005.png", "frame_000007.png"}) { // 1.25 s, 1.75 s
      const Picture shown = readPng(dir.path(std::string(jobs) + "/" + name));
      ASSERT_EQ(shown.width, 8) << name;
      for (size_t i = 0; i < shown.rgb.size(); i++)
        ASSERT_EQ(shown.rgb[i], 0) << name << " byte " << i;
    }
  }
}

} // namespace

namespace {

// A picture named on the command line is taken from the current directory and kept
// relative to the document, as the soundtrack is: a document in sub/ made from its
// parent finds its picture from anywhere.
TEST(CliPictures, PicturesGivenOnTheCommandLineAreKeptRelativeToTheDocument)
{
  TempDir dir;
  ASSERT_EQ(shell("mkdir sub pictures && convert -size 4x4 xc:blue pictures/blue.png && "
                  "convert -size 4x4 xc:lime sub/beside.png && convert -size 4x4 xc:red red.png",
                  dir.path(""))
                .code,
            0);
  trovixOk({"new", "sub/a.demo", "--layers", "1"}, dir.path(""));
  // Picture k from k to k + 1 s.
  const auto add = [&](int k, const std::string& picture) {
    return trovixOk({"add", "sub/a.demo", "--layer", "0", "--at", std::to_string(k), "--duration", "1", "--effect",
                     "Draw bitmap", "--set", "FILENAME=" + picture},
                    dir.path(""));
  };
  add(0, "pictures/blue.png");
  add(1, "beside.png"); // not here, but beside the document: kept as documents named it before
  add(2, dir.path("red.png"));
  EXPECT_EQ(add(3, "gone.png").err, "trovix: sub/a.demo: warning: event 3 (layer 0, Draw bitmap): FILENAME "
                                    "\"../gone.png\": file not found (gone.png)\n");
  trovixOk({"set", "sub/a.demo", "--event", "0@3", "filename=red.png"}, dir.path(""));

  const RunResult info = trovixOk({"info", "sub/a.demo"}, dir.path(""));
  const std::string red = dir.path("red.png");
  EXPECT_TRUE(std::regex_search(info.out, std::regex("\npictures, as opened from the current directory:\n"
                                                     "  event 0  FILENAME  \"\\.\\./pictures/blue\\.png\" +pictures/blue\\.png\n"
                                                     "  event 1  FILENAME  \"beside\\.png\" +sub/beside\\.png\n"
                                                     "  event 2  FILENAME  \"/[^\"]+/red\\.png\"  /[^ ]+/red\\.png\n"
                                                     "  event 3  FILENAME  \"\\.\\./red\\.png\" +red\\.png\n")))
      << info.out;
  EXPECT_EQ(info.out.find("warning"), std::string::npos) << info.out;
  const nlohmann::json inside = nlohmann::json::parse(trovixOk({"info", "a.demo", "--json"}, dir.path("sub")).out);
  EXPECT_EQ(inside["pictures"][0], nlohmann::json({{"event", 0}, {"field", "FILENAME"}, {"file", "../pictures/blue.png"},
                                                   {"path", "../pictures/blue.png"}}));
  EXPECT_EQ(inside["pictures"][3]["path"], "../red.png");

  // Each picture shows, rendered from the document's directory and from its parent.
  const unsigned char colours[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 0, 0}};
  for (const std::string where : {"", "sub"}) {
    for (int k = 0; k < 4; k++) {
      const std::string document = where.empty() ? "sub/a.demo" : "a.demo";
      const RunResult r = trovixOk({"frame", document, "--at", std::to_string(k) + ".5", "-o", dir.path("f.png"),
                                    "--size", "2x2"},
                                   dir.path(where));
      EXPECT_EQ(r.err, "") << where << " " << k;
      const Picture shown = readPng(dir.path("f.png"));
      ASSERT_EQ(shown.width, 2);
      EXPECT_EQ(std::vector<unsigned char>(shown.at(0, 0), shown.at(0, 0) + 3),
                std::vector<unsigned char>(colours[k], colours[k] + 3))
          << where << " " << k;
    }
  }
}

} // namespace
