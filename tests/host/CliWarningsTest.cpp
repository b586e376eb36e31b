// What info and render tell about a document: info --json, pictures that cannot be read,
// and Displace in time in a document too small for it.
#include "HostTestSupport.h"

#include <nlohmann/json.hpp>

namespace {

// Builds small documents through the command line, each with a known problem, and checks how it is
// reported. The same unreadable picture is followed through add, set, info, render and frame: info
// lists warnings on standard output, the others write them to stderr. Most checks compare the
// whole text, so an extra or repeated warning fails as well as a missing one. Event numbers in the
// messages follow the order of the add commands.
class CliWarnings : public ::testing::Test {
protected:
  RunResult run(const std::vector<std::string>& args) { return trovix(args, dir.path("")); }
  TempDir dir;
};

TEST_F(CliWarnings, InfoAsJson)
{
  trovixOk({"new", "a.demo", "--layers", "2"}, dir.path(""));
  // The event sits on layer 1 and its LAYER also says 1, which brings the warning. Starting at 0.5
  // with layer 0 empty, it also leaves a gap from 0 to 0.5 s.
  trovixOk({"add", "a.demo", "--layer", "1", "--at", "0.5", "--duration", "1", "--effect", "Dispatch", "--set",
            "LAYER=1"},
           dir.path(""));
  const auto info = nlohmann::json::parse(trovixOk({"info", "a.demo", "--json"}, dir.path("")).out);
  const std::string expected = R"json({
    "file": "a.demo", "layers": 2, "duration": 1.5,
    "events": [{"number": 0, "reference": "1@0.5", "layer": 1, "start": 0.5, "end": 1.5, "effect": "Dispatch", "missing": false,
                "parameters": {"LAYER": 1}}],
    "pictures": [],
    "gaps": [{"from": 0, "to": 0.5}],
    "warnings": ["event 0 (layer 1, Dispatch): LAYER = 1 names its own layer: such requests can come back to this event, which then answers the placeholder colour (red)"]
  })json";
  // Both sides are parsed, so spacing and key order do not matter, and 0 equals 0.0.
  EXPECT_EQ(info, nlohmann::json::parse(expected));
}

TEST_F(CliWarnings, DisplaceInTimeNeedsSixteenLayers)
{
  // Both sides of the limit: layers count from 0, so layer 15 exists with 16 layers but not with
  // 15.
  for (const char* layers : {"15", "16"}) {
    const std::string file = std::string("d") + layers + ".demo";
    trovixOk({"new", file, "--layers", layers}, dir.path(""));
    trovixOk({"add", file, "--layer", "0", "--at", "0", "--effect", "Displace in time"}, dir.path(""));
    const RunResult info = trovixOk({"info", file}, dir.path(""));
    const bool warned = info.out.find("warning: event 0 (layer 0, Displace in time): it shows layer 15 and below, "
                                      "and the document has only 15 layers: it shows the placeholder colour (red)\n") !=
                        std::string::npos;
    // The comparison works both ways: the warning must appear with 15 layers and stay away with
    // 16. The std::string is needed, as == on two char pointers would compare addresses.
    EXPECT_EQ(warned, std::string(layers) == "15") << info.out;
  }
}

// Each Draw bitmap event whose picture cannot be read is named once, with the reason;
// the render goes on (the event shows what its layer showed before).
TEST_F(CliWarnings, UnreadablePicturesAreNamed)
{
  const std::string picture = std::string(TROVIX_SOURCE_DIR) + "/examples/pictures/testcard.png";
  // This file exists but holds no picture, so its reason differs from that of the missing one.
  writeText(dir.path("broken.png"), "no picture");
  trovixOk({"new", "a.demo", "--layers", "3"}, dir.path(""));
  // Event 0 is the control: its picture is readable, so no message may name it.
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "1", "--effect", "Draw bitmap", "--set",
            "FILENAME=" + picture},
           dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "1", "--at", "0", "--duration", "1", "--effect", "Draw bitmap", "--set",
            "FILENAME=/no/such/picture.png"},
           dir.path(""));
  // This event ends at 0.5 s while the others last until 1 s, which the last render below relies
  // on.
  const RunResult added = trovixOk({"add", "a.demo", "--layer", "2", "--at", "0", "--duration", "0.5", "--effect",
                                    "Draw bitmap", "--set", "FILENAME=broken.png"},
                                   dir.path(""));
  // Only the event just added is reported, though event 1 already names a missing file.
  EXPECT_EQ(added.err, "trovix: a.demo: warning: event 2 (layer 2, Draw bitmap): FILENAME \"broken.png\": not a "
                       "picture format trovix reads\n");
  // Setting the same missing name again must warn again, and about event 1 alone.
  const RunResult set = trovixOk({"set", "a.demo", "--event", "1", "FILENAME=/no/such/picture.png"}, dir.path(""));
  EXPECT_EQ(set.err, "trovix: a.demo: warning: event 1 (layer 1, Draw bitmap): FILENAME \"/no/such/picture.png\": "
                     "file not found\n");
  const RunResult info = trovixOk({"info", "a.demo"}, dir.path(""));
  // The leading newline ties the first warning to the start of a line, and the two must follow
  // each other directly, in event order.
  EXPECT_NE(info.out.find("\nwarning: event 1 (layer 1, Draw bitmap): FILENAME \"/no/such/picture.png\": file not "
                          "found\nwarning: event 2 (layer 2, Draw bitmap): FILENAME \"broken.png\": not a picture "
                          "format trovix reads\n"),
            std::string::npos)
      << info.out;
  // Two jobs check that sharing out the frames neither repeats a warning nor changes the order.
  const RunResult r = trovixOk({"render", "a.demo", "--output", "null", "--size", "4x4", "--jobs", "2"}, dir.path(""));
  EXPECT_EQ(r.err, "trovix: a.demo: warning: event 1 (Draw bitmap): cannot read \"/no/such/picture.png\": file not found\n"
                   "trovix: a.demo: warning: event 2 (Draw bitmap): cannot read \"broken.png\": not a picture format "
                   "trovix reads\n");
  const RunResult frame = trovixOk({"frame", "a.demo", "--at", "0.2", "-o", "f.png", "--size", "4x4"}, dir.path(""));
  // At 0.2 s all three events are running, so frame must give the same two lines as the render.
  EXPECT_EQ(frame.err, r.err);
  // An event outside the span is not prepared, so not looked at.
  const RunResult later = trovixOk({"render", "a.demo", "--output", "null", "--size", "4x4", "--from", "0.6"},
                                   dir.path(""));
  // Rendering from 0.6 s leaves out event 2, which ended at 0.5 s, so broken.png is not mentioned.
  EXPECT_EQ(later.err, "trovix: a.demo: warning: event 1 (Draw bitmap): cannot read \"/no/such/picture.png\": file not found\n");
}

// A picture path naming a FIFO (or a device) is refused without opening it for a
// blocking read: the frame is written, with the reason named.
TEST_F(CliWarnings, PictureThatIsNotARegularFileDoesNotBlock)
{
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo(dir.path("fifo.png").c_str(), 0600), 0);
  trovixOk({"new", "a.demo", "--layers", "2"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "1", "--effect", "Draw bitmap", "--set",
            "FILENAME=" + dir.path("fifo.png")},
           dir.path(""));
  // /dev/zero opens at once but never ends, so reading it to the end would not finish either.
  trovixOk({"add", "a.demo", "--layer", "1", "--at", "0", "--duration", "1", "--effect", "Draw bitmap", "--set",
            "FILENAME=/dev/zero"},
           dir.path(""));
  // Both events cover 0.5 s, so both pictures are wanted for this one frame, and the command must
  // still succeed.
  const RunResult frame = trovixOk({"frame", "a.demo", "--at", "0.5", "-o", "f.png", "--size", "4x4"}, dir.path(""));
  EXPECT_NE(frame.err.find("event 0 (Draw bitmap): cannot read \"" + dir.path("fifo.png") + "\": not a regular file\n"),
            std::string::npos) << frame.err;
  EXPECT_NE(frame.err.find("event 1 (Draw bitmap): cannot read \"/dev/zero\": not a regular file\n"), std::string::npos)
      << frame.err;
}

} // namespace
