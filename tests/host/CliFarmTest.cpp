// Rendering on a farm with the real trovix binary: parts of a span (--frames, --chunk)
// that add up to the whole render, frame names, frame checksums, the progress stream,
// movie parts joined by ffmpeg, the recipes of docs/farm.md, and the exit codes.
#include "HostTestSupport.h"

#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Renders one small document whole and in parts and checks that the parts together equal the
// whole, for PNG files, frame checksums and movies, and that join and the scheduler scripts arrive
// at the same result. The fixture's document lasts 2 s, so at the usual 10 frames/s the span has
// 20 frames, 0 to 19; the frame ranges, file counts and messages of the tests are worked out from
// that. Commands pass their results on as files in the fixture's directory, so later steps of a
// test need the earlier renders. The error tests check exit codes and also that nothing is left
// behind.
class CliFarm : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Position- and time-dependent: a gradient whose blue follows the time over a colour.
    trovixOk({"new", "a.demo", "--layers", "3"}, dir.path(""));
    // Both events last from 0 to 2 s, so no frame of the span is empty.
    trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "2", "--effect", "OneColor", "--set",
              "FILLCOLOR=0.2,0.4,0.6,0"},
             dir.path(""));
    // LAYER=0 makes the gradient use the colour layer beneath it. As the blue changes with time, a
    // frame saved under a wrong number differs from the one of the whole render.
    trovixOk({"add", "a.demo", "--layer", "1", "--at", "0", "--duration", "2", "--effect", "Probe gradient",
              "--set", "LAYER=0", "--set", "BLUE=0.5+0.5*sin(x*3)"},
             dir.path(""));
  }
  RunResult run(const std::vector<std::string>& args) { return trovix(args, dir.path("")); }
  std::string path(const std::string& name) const { return dir.path(name); }

  // Every file of a directory by name, with its bytes.
  std::map<std::string, std::string> files(const std::string& directory) const
  {
    // A map sorts by name, while directory_iterator has no fixed order. Comparing two of these
    // finds missing files, surplus files and different bytes in one step.
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::directory_iterator(path(directory)))
      all[entry.path().filename().string()] = fileText(entry.path().string());
    return all;
  }
  TempDir dir;
};

const std::vector<std::string> kPng = {"--output", "png", "--size", "24x16", "--fps", "10"};

// Takes args by value, so the caller's list, such as the shared kPng, stays unchanged and the
// additions go at the end.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more)
{
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Three parts rendered by GNU parallel into one directory: the same files, byte for
// byte, as one render of the whole span.
TEST_F(CliFarm, ThreePartsByParallelEqualOneRender)
{
  // The reference for the comparison: one process renders frames 0 to 19.
  trovixOk(with({"render", "a.demo", "-o", "whole"}, kPng), path(""));
  const RunResult r = shell("parallel --halt now,fail=1 \"$TROVIX\" render a.demo --output png --size 24x16 "
                            "--fps 10 -o parts --chunk {}/3 ::: 1 2 3",
                            path(""));
  // --halt now,fail=1 makes parallel stop at the first failed part and return an error, so a
  // single bad part is seen here.
  ASSERT_EQ(r.code, 0) << r.err;
  const auto whole = files("whole");
  EXPECT_EQ(whole.size(), 20u);
  // Six digits with leading zeros make the order of names the order of frames, so the map's first
  // and last entries are frames 0 and 19.
  EXPECT_EQ(whole.begin()->first, "frame_000000.png");
  EXPECT_EQ(whole.rbegin()->first, "frame_000019.png");
  // Equal names mean that a part numbers its files by the whole span and does not start again at
  // 0.
  EXPECT_EQ(files("parts"), whole);
}

TEST_F(CliFarm, PartsOfTheSpan)
{
  struct Case {
    std::vector<std::string> range;
    std::vector<int> frames;
    std::string summary;
  };
  // The limits of the chunks are part × 20 / parts, rounded down. For three parts that is 6, 13
  // and 20, so they hold 6, 7 and 7 frames: 0 to 5, 6 to 12 and 13 to 19. No frame is left out or
  // rendered twice.
  const Case cases[] = {
      {{"--frames", "3-5"}, {3, 4, 5}, "rendered 3 frames 24x16"},
      {{"--frames", "7"}, {7}, "frames 7 to 7 of 20"},
      {{"--frames", "18-400"}, {18, 19}, "frames 18 to 19 of 20"},  // the end is the last frame
      {{"--chunk", "1/3"}, {0, 1, 2, 3, 4, 5}, "frames 0 to 5 of 20"},
      {{"--chunk", "2/3"}, {6, 7, 8, 9, 10, 11, 12}, "frames 6 to 12 of 20"},
      {{"--chunk", "3/3"}, {13, 14, 15, 16, 17, 18, 19}, "frames 13 to 19 of 20"},
      {{"--chunk", "20/20"}, {19}, "frames 19 to 19 of 20"},
  };
  trovixOk(with({"render", "a.demo", "-o", "whole"}, kPng), path(""));
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a directory of its own; files of an earlier case would otherwise count as
    // surplus.
    const std::string out = "part" + std::to_string(n++);
    const RunResult r = trovixOk(with(with({"render", "a.demo", "-o", out}, kPng), c.range), path(""));
    EXPECT_NE(r.out.find(c.summary), std::string::npos) << r.out;
    std::map<std::string, std::string> expected;
    for (int k : c.frames) {
      char name[32];
      std::snprintf(name, sizeof name, "frame_%06d.png", k);
      // The expected bytes come from the whole render under the same number, so both the choice of
      // frames and their pictures are checked.
      expected[name] = fileText(path("whole/") + name);
    }
    EXPECT_EQ(files(out), expected) << c.range[1];
  }
}

TEST_F(CliFarm, FrameNamePattern)
{
  // %04d pads the number to four digits and %% stands for one percent sign, so frame 9 becomes
  // shot-0009%.png.
  trovixOk(with({"render", "a.demo", "-o", "p", "--frames", "9-10", "--pattern", "shot-%04d%%.png"}, kPng),
           path(""));
  EXPECT_TRUE(fs::exists(path("p/shot-0009%.png")));
  EXPECT_TRUE(fs::exists(path("p/shot-0010%.png")));
  // --to 20 stretches the span beyond the document's 2 s to 20 × 10 = 200 frames; without it frame
  // 123 would lie past the end.
  trovixOk(with({"render", "a.demo", "-o", "q", "--frames", "123", "--to", "20", "--pattern", "%d.png"}, kPng),
           path(""));
  EXPECT_TRUE(fs::exists(path("q/123.png")));
}

// A final newline adds no empty line at the end, so the size of the result is the number of lines;
// empty text gives an empty list.
std::vector<std::string> lines(const std::string& text)
{
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    all.push_back(line);
  return all;
}

// One line per frame, its index and the Adler-32 of its RGB bytes; parts put together
// are the whole.
TEST_F(CliFarm, ChecksumsPerFrame)
{
  const RunResult toStdout = trovixOk({"render", "a.demo", "--output", "crc", "--size", "24x16", "--fps", "10"},
                                      path(""));
  const std::vector<std::string> all = lines(toStdout.out);
  // Stops the test on a wrong count, because all[0] is read below.
  ASSERT_EQ(all.size(), 20u);
  for (size_t k = 0; k < all.size(); k++)
    EXPECT_EQ(all[k].rfind(std::to_string(k) + ", 0x", 0), 0u) << all[k];
  // The checksum always takes eight hexadecimal digits, with leading zeros.
  EXPECT_EQ(all[0].size(), std::string("0, 0x01234567").size());
  // The summary goes to stderr when stdout carries the checksums.
  EXPECT_NE(toStdout.err.find("a.demo: rendered 20 frames 24x16"), std::string::npos) << toStdout.err;

  std::string parts;
  // part.crc is written anew by each chunk and must be read before the next one starts. --jobs 3
  // is there to show that rendering with several jobs does not disturb the order of the lines.
  for (const char* chunk : {"1/3", "2/3", "3/3"}) {
    trovixOk({"render", "a.demo", "--output", "crc", "--size", "24x16", "--fps", "10", "--chunk", chunk, "-o",
              "part.crc", "--jobs", "3"},
             path(""));
    parts += fileText(path("part.crc"));
  }
  EXPECT_EQ(parts, toStdout.out);

  // The checksum is that of the picture: a frame of one colour, 255 127 63 in each of its
  // 2 pixels, is a = 1 + 2 * 445 = 891 = 0x37b and b = 256 + 383 + 446 + 701 + 828 + 891 = 3505 = 0xdb1.
  trovixOk({"new", "one.demo", "--layers", "1"}, path(""));
  // Channels are multiplied by 255 and cut to whole numbers: 1 gives 255, 0.5 gives 127 (from
  // 127.5) and 0.25 gives 63 (from 63.75).
  trovixOk({"add", "one.demo", "--layer", "0", "--at", "0", "--duration", "1", "--effect", "OneColor", "--set",
            "FILLCOLOR=1,0.5,0.25,0"},
           path(""));
  // Adler-32 keeps b in the upper 16 bits and a in the lower ones, so 0xdb1 and 0x37b make
  // 0x0db1037b.
  EXPECT_EQ(trovixOk({"render", "one.demo", "--output", "crc", "--size", "2x1", "--fps", "1"}, path("")).out,
            "0, 0x0db1037b\n");
}

// Blocks of key=value lines, as ffmpeg -progress writes them; the last ends with
// progress=end and counts every frame.
TEST_F(CliFarm, ProgressStream)
{
  for (const std::string& target : {std::string("pipe:1"), std::string("progress.txt")}) {
    // The second half of 20 frames is 10 to 19, so the stream reports on 10 frames.
    const RunResult r =
        trovixOk(with({"render", "a.demo", "-o", "f", "--chunk", "2/2", "--progress", target}, kPng), path(""));
    const std::string text = target == "pipe:1" ? r.out : fileText(path(target));
    // Starts with one open block. Each progress= line closes the current block and opens the next,
    // so after a complete stream the last one is empty.
    std::vector<std::map<std::string, std::string>> blocks(1);
    for (const std::string& line : lines(text)) {
      const auto equals = line.find('=');
      ASSERT_NE(equals, std::string::npos) << line;
      blocks.back()[line.substr(0, equals)] = line.substr(equals + 1);
      if (line.rfind("progress=", 0) == 0)
        blocks.emplace_back();
    }
    // A block without its progress= line would still hold keys here; a whole stream leaves just
    // the empty block, which is then dropped.
    ASSERT_TRUE(blocks.back().empty()) << "the stream ends with a whole block";
    blocks.pop_back();
    ASSERT_FALSE(blocks.empty());
    for (size_t i = 0; i < blocks.size(); i++) {
      const auto& b = blocks[i];
      // Together with the loop below this allows exactly the five named keys and no other.
      EXPECT_EQ(b.size(), 5u);
      for (const char* key : {"frame", "fps", "out_time_us", "speed", "progress"})
        EXPECT_EQ(b.count(key), 1u) << key;
      // "end" may stand in the last block alone, so a reader can stop at the first one it sees.
      EXPECT_EQ(b.at("progress"), i + 1 == blocks.size() ? "end" : "continue");
    }
    // Counts the frames this part has rendered, not their place in the span, which would be 19 for
    // the last.
    EXPECT_EQ(blocks.back().at("frame"), "10");
    EXPECT_EQ(blocks.back().at("out_time_us"), "1000000");  // 10 frames at 10 frames/s
    if (target == "pipe:1") {
      // Stdout belongs to the progress here, so the summary moves to stderr and does not break the
      // key=value lines.
      EXPECT_NE(r.err.find("rendered 10 frames"), std::string::npos) << r.err;
    }
  }
}

// Movie parts joined by ffmpeg's concat demuxer without encoding the pictures again
// play as one movie of all frames, with the soundtrack once: AVI parts (MJPEG, PCM)
// sample for sample; MP4 parts with the sound taken from the soundtrack in the join, as
// docs/farm.md shows.
TEST_F(CliFarm, MoviePartsJoinWithTheSoundOnce)
{
  // The left channel is a tone, the right one a ramp from -1 to 1 that has a different value at
  // every moment, so a shifted or repeated piece cannot go unnoticed. expected.raw skips 4800
  // samples (0.1 s at 48000 Hz) and is filled with silence up to 96000 samples, the 2 s of the
  // movie.
  ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i 'aevalsrc=0.5*sin(2*PI*440*t)|t-1:s=48000:d=2' -c:a pcm_s16le "
                  "music.wav && ffmpeg -v error -i music.wav -af 'atrim=start_sample=4800,apad=whole_len=96000' "
                  "-f s16le expected.raw",
                  path(""))
                .code,
            0);
  trovixOk({"soundtrack", "a.demo", "music.wav", "--offset", "0.1"}, path(""));
  struct Case {
    std::string extension, join;
  };
  // The AVI parts carry PCM sound, which can simply be copied one after the other. For MP4 the
  // join leaves the parts' sound out and encodes the track once, starting at the document's offset
  // of 0.1 s.
  for (const Case& c : {Case{"avi", "-c copy"},
                        Case{"mp4", "-ss 0.1 -i music.wav -map 0:v -map 1:a -c:v copy -c:a aac -shortest"}}) {
    SCOPED_TRACE(c.extension);
    // Becomes the input of the concat demuxer, one "file" line per part; the order of the lines is
    // the order of playing.
    std::string list;
    for (int part = 1; part <= 3; part++) {
      const std::string movie = "part-" + std::to_string(part) + "." + c.extension;
      trovixOk({"render", "a.demo", "--output", "movie", "--size", "32x24", "--fps", "10", "--chunk",
                std::to_string(part) + "/3", "-o", movie},
               path(""));
      list += "file '" + movie + "'\n";
    }
    writeText(path("parts.txt"), list);
    const std::string whole = "whole." + c.extension;
    const RunResult join = shell("ffmpeg -v error -y -f concat -safe 0 -i parts.txt " + c.join + " " + whole, path(""));
    ASSERT_EQ(join.code, 0) << join.err;
    const RunResult probe = shell("ffprobe -v error -count_frames -select_streams v -show_entries "
                                  "stream=nb_read_frames -of default=nw=1 " + whole,
                                  path(""));
    // -count_frames decodes the stream and counts, so the number does not rest on what the file's
    // header claims.
    EXPECT_EQ(probe.out, "nb_read_frames=20\n");
    // The sound of the 2 s from 0.1 s into the track (its last 0.1 s silence).
    if (c.extension == "avi") {
      // The exit code is that of cmp, the last command of the pipe: 0 only if the samples are
      // identical to the last byte.
      EXPECT_EQ(shell("ffmpeg -v error -i " + whole + " -map 0:a -f s16le - | cmp - expected.raw", path("")).code, 0);
    } else {
      const RunResult bytes = shell("ffmpeg -v error -i " + whole + " -map 0:a -f s16le - | wc -c", path(""));
      // AAC does not give the samples back exactly, so the length is compared. A sample takes 4
      // bytes (2 channels of 16 bits); after the offset 96000 - 4800 = 91200 remain, and the
      // tolerance of 2048 is two AAC frames of 1024.
      EXPECT_NEAR(std::stod(bytes.out) / 4, 96000 - 4800, 2048) << bytes.out;
    }
  }
}

// The recipes of docs/farm.md, with the variables the schedulers set.
TEST_F(CliFarm, SlurmArrayAndKubernetesIndexedJobRecipes)
{
  trovixOk(with({"render", "a.demo", "-o", "whole"}, kPng), path(""));
  const std::string farm = std::string(TROVIX_SOURCE_DIR) + "/scripts/farm/";
  for (int task = 1; task <= 3; task++) {
    // The variables are set by hand, so the script runs without Slurm. An array 1-3 tells it both
    // the part (the task) and the number of parts.
    const RunResult r = shell("'" + farm + "slurm-render.sbatch' a.demo slurm --size 24x16 --fps 10", path(""),
                              {"SLURM_ARRAY_TASK_ID=" + std::to_string(task), "SLURM_ARRAY_TASK_MIN=1",
                               "SLURM_ARRAY_TASK_MAX=3", "SLURM_ARRAY_TASK_COUNT=3", "SLURM_CPUS_PER_TASK=2"});
    EXPECT_EQ(r.code, 0) << r.err;
  }
  // A task sent again alone (sbatch --array=2) is told the number of parts.
  const std::vector<std::string> retry = {"SLURM_ARRAY_TASK_ID=2", "SLURM_ARRAY_TASK_MIN=2", "SLURM_ARRAY_TASK_MAX=2",
                                          "SLURM_ARRAY_TASK_COUNT=1"};
  const RunResult untold = shell("'" + farm + "slurm-render.sbatch' a.demo again --size 24x16 --fps 10", path(""), retry);
  // Guessing one part here would render the whole span again under a single task, so the script
  // has to refuse.
  EXPECT_EQ(untold.code, 1);
  EXPECT_EQ(untold.err, "slurm-render: array task 2 of 2-2: give the number of parts (--parts N or PARTS=N) for an "
                        "array that is not 1-N\n");
  const RunResult told =
      shell("'" + farm + "slurm-render.sbatch' --parts 3 a.demo again --size 24x16 --fps 10", path(""), retry);
  EXPECT_EQ(told.code, 0) << told.err;
  EXPECT_EQ(files("again").size(), 7u); // frames 6 to 12 of 20
  for (int index = 0; index < 3; index++) {
    // The completion index counts from 0, while --chunk counts from 1: index 0 has to render part
    // 1/3.
    const RunResult r = shell("'" + farm + "k8s-render-part.sh' a.demo k8s --size 24x16 --fps 10", path(""),
                              {"JOB_COMPLETION_INDEX=" + std::to_string(index), "PARTS=3"});
    EXPECT_EQ(r.code, 0) << r.err;
  }
  const auto whole = files("whole");
  // Three runs filled each directory; equality with the whole shows that the tasks neither
  // overlapped wrongly nor left a gap.
  EXPECT_EQ(files("slurm"), whole);
  EXPECT_EQ(files("k8s"), whole);
}

TEST_F(CliFarm, ExitCodes)
{
  fs::create_directory(path("locked"));
  fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  // Root may write into the locked directory, so two of the cases below expect success instead of
  // 3.
  const bool root = geteuid() == 0;
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  // These arguments are added to a PNG render that is valid by itself. An empty message means that
  // just the code and the single line are checked. A range that starts at 20 is an error, as the
  // last frame is 19, whereas one that merely ends too late is shortened, as PartsOfTheSpan shows.
  const std::vector<Case> cases = {
      {{"--frames", "x"}, 1, "trovix: --frames: 'x' is not FIRST-LAST (frame numbers from 0, e.g. 0-99)\n"},
      {{"--frames", "-3"}, 1, "trovix: --frames: '-3' is not FIRST-LAST (frame numbers from 0, e.g. 0-99)\n"},
      {{"--frames", "5-2"}, 1, "trovix: --frames: '5-2' ends before it begins\n"},
      {{"--frames", "20-30"}, 1,
       "trovix: --frames: '20-30' begins after the last frame (the span has 20 frames: 0 to 19)\n"},
      {{"--chunk", "4/3"}, 1, "trovix: --chunk: '4/3' is out of range (PART is 1 to PARTS)\n"},
      {{"--chunk", "0/3"}, 1, "trovix: --chunk: '0/3' is out of range (PART is 1 to PARTS)\n"},
      {{"--chunk", "1/21"}, 1, "trovix: --chunk: '1/21' has more parts than the span has frames (20)\n"},
      {{"--chunk", "2"}, 1, "trovix: --chunk: '2' is not PART/PARTS (e.g. 2/8, parts counted from 1)\n"},
      {{"--chunk", "1/2", "--frames", "1"}, 1, "trovix: --chunk: give either --frames or --chunk, not both\n"},
      {{"--pattern", "frame.png"}, 1,
       "trovix: --pattern: 'frame.png' must hold exactly one integer conversion (%d, e.g. frame_%06d.png)\n"},
      {{"--pattern", "%d-%d.png"}, 1,
       "trovix: --pattern: '%d-%d.png' must hold exactly one integer conversion (%d, e.g. frame_%06d.png)\n"},
      {{"--pattern", "%s.png"}, 1, ""},
      {{"--pattern", "%100d.png"}, 1, ""},
      {{"--pattern", "a/%d.png"}, 1, "trovix: --pattern: 'a/%d.png' is a file name and may not hold '/'\n"},
      {{"--no-wait"}, 1, "trovix: --no-wait: only for the window output (not png)\n"},
      {{"--progress", "no/such/dir/progress.txt"}, 3,
       "trovix: no/such/dir/progress.txt: cannot write the progress: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(with(with({"render", "a.demo", "-o", "f"}, kPng), c.args));
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args[1] << "\n" << r.err;
    if (!c.message.empty()) {
      EXPECT_EQ(r.err, c.message);
    }
    // One newline means one line of error: no usage text and no second message follows.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }

  // Complete command lines, for outputs other than PNG and for places that cannot be written.
  // Naming a directory as the checksum file fails for root too, so that case always expects 3.
  const std::vector<Case> others = {
      {{"render", "a.demo", "--output", "null", "--pattern", "%d.png"}, 1,
       "trovix: --pattern: only for png output (not null)\n"},
      {{"render", "a.demo", "--output", "crc", "--progress", "pipe:1"}, 1,
       "trovix: --progress: standard output carries the checksums; give -o FILE or another --progress\n"},
      {{"render", "a.demo", "--output", "crc", "-o", "no/such/dir/a.crc"}, 3,
       "trovix: no/such/dir/a.crc: cannot write: No such file or directory\n"},
      {{"render", "a.demo", "--output", "crc", "-o", "locked"}, 3, "trovix: locked: is a directory\n"},
      {{"render", "a.demo", "--output", "png", "-o", "locked", "--size", "2x2"}, root ? 0 : 3, ""},
      {{"render", "a.demo", "--output", "crc", "-o", "locked/a.crc"}, root ? 0 : 3, ""},
      {{"render", "a.demo", "--output", "tape", "--chunk", "1/2"}, 2, ""},
      {{"render", "a.demo", "--output", "window"}, 1,
       "trovix: --output window: no display: cannot open a window (DISPLAY is not set)\n"},
      {{"addons", "show", "Tape"}, 2, ""},
  };
  for (const Case& c : others) {
    // DISPLAY is given without a value and is thereby taken out of the environment, as the message
    // expected for the window output shows.
    const RunResult r = trovix(c.args, path(""), testAddOnPath(), {"DISPLAY"});
    EXPECT_EQ(r.code, c.code) << c.args[3] << "\n" << r.err;
    if (!c.message.empty()) {
      EXPECT_EQ(r.err, c.message);
    }
    // The two cases that succeed for root print no error, so the single line is asked for failures
    // alone.
    if (c.code != 0) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(path("locked/a.crc")) && !root);

  // A full disk under the checksums on standard output, and under the progress.
  const RunResult full = shell("\"$TROVIX\" render a.demo --output crc --size 2x2 > /dev/full", path(""));
  // /dev/full accepts being opened and fails when written to, so the error appears during the
  // output and must still reach the exit code.
  EXPECT_EQ(full.code, 3);
  EXPECT_EQ(full.err, "trovix: cannot write the checksums to standard output\n");
  const RunResult fullProgress =
      trovix(with({"render", "a.demo", "--output", "null", "--size", "2x2", "--progress", "/dev/full"}, {}), path(""));
  EXPECT_EQ(fullProgress.code, 3);
  EXPECT_EQ(fullProgress.err, "trovix: /dev/full: cannot write the progress\n");
  // Comes after the last case that needs the lock, and lets the directory be removed with the
  // rest.
  fs::permissions(path("locked"), fs::perms::owner_all);
}

} // namespace

namespace {

namespace fs = std::filesystem;

// trovix join: parts of every movie format, named in any order, make the movie of one
// render: the same sound sample for sample (the soundtrack laid once), the same frames
// where each is coded alone, both streams starting at 0.
TEST_F(CliFarm, JoinedPartsAreTheMovieOfOneRender)
{
  // 3 s of sound cover the offset of 0.25 s plus the 2 s of the movie, so the track does not run
  // out. The channels carry different tones, so exchanged channels would show.
  ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i 'aevalsrc=0.5*sin(2*PI*1000*t)|0.3*sin(2*PI*440*t):s=44100:d=3' "
                  "music.flac",
                  path(""))
                .code,
            0);
  trovixOk({"soundtrack", "a.demo", "music.flac", "--offset", "0.25"}, path(""));
  // Hashes the decoded samples or pictures, not the file, so differences in the container do not
  // count.
  const auto md5 = [&](const std::string& movie, const std::string& stream) {
    const std::string as = stream == "a" ? "-f s16le" : "-f rawvideo";
    return shell("ffmpeg -v error -i " + movie + " -map 0:" + stream + " " + as + " - | md5sum", path("")).out;
  };
  for (const std::string extension : {"mp4", "webm", "mov", "mkv", "avi"}) {
    SCOPED_TRACE(extension);
    const std::vector<std::string> movie = {"--output", "movie", "--size", "32x24", "--fps", "10"};
    trovixOk(with(with({"render", "a.demo", "-o", "one." + extension}, movie), {}), path(""));
    std::vector<std::string> join = {"join"};
    // Given out of order on purpose: join has to place the parts by the frames they hold, not by
    // their position on the command line.
    for (const char* part : {"3", "1", "4", "2"}) {
      const std::string name = std::string("part-") + part + "." + extension;
      trovixOk(with(with({"render", "a.demo", "-o", name, "--chunk", std::string(part) + "/4"}, movie), {}), path(""));
      join.push_back(name);
    }
    // --document supplies the soundtrack, which is laid under the joined pictures once in place of
    // the sound in the parts.
    const RunResult joined = trovixOk(with(join, {"-o", "whole." + extension, "--document", "a.demo"}), path(""));
    EXPECT_EQ(joined.out, "joined 4 parts, 20 frames 32x24 at 10 frames/s, to whole." + extension +
                              " (the soundtrack once)\n");
    EXPECT_EQ(md5("whole." + extension, "a"), md5("one." + extension, "a"));
    // Compared just where every frame is coded by itself. In the other formats a frame depends on
    // its neighbours, so a render cut into four parts need not give the same pictures.
    if (extension == "mkv" || extension == "avi" || extension == "mov") {
      EXPECT_EQ(md5("whole." + extension, "v"), md5("one." + extension, "v"));
    }
    const RunResult starts = shell("ffprobe -v error -count_frames -show_entries stream=codec_type,nb_read_frames:"
                                   "packet=pts_time -of csv=p=0 whole." + extension,
                                   path(""));
    EXPECT_NE(starts.out.find("video,20"), std::string::npos) << starts.out;
    // Two probes in one command: the start of the video stream in the joined movie, then in the
    // single render.
    const RunResult first = shell("ffprobe -v error -select_streams v -show_entries stream=start_time -of csv=p=0 "
                                  "whole." + extension + "; ffprobe -v error -select_streams v -show_entries "
                                  "stream=start_time -of csv=p=0 one." + extension,
                                  path(""));
    EXPECT_EQ(first.out, "0.000000\n0.000000\n");
  }
}

// Parts that do not fit are refused in one line that names them; nothing is written.
TEST_F(CliFarm, JoinRefusesPartsThatDoNotFit)
{
  const std::vector<std::string> movie = {"--output", "movie", "--size", "32x24", "--fps", "10"};
  // The three fitting parts: frames 0 to 5, 6 to 12 and 13 to 19.
  for (const char* part : {"1", "2", "3"})
    trovixOk(with({"render", "a.demo", "-o", std::string("p") + part + ".mp4", "--chunk", std::string(part) + "/3"},
                  movie),
             path(""));
  // Begins with frame 5, which p1.mp4 already holds, so the two overlap by a single frame.
  trovixOk(with({"render", "a.demo", "-o", "over.mp4", "--frames", "5-9"}, movie), path(""));
  // A render without --chunk or --frames carries no note of its place in a span, so join cannot
  // use it as a part.
  trovixOk(with({"render", "a.demo", "-o", "one.mp4"}, movie), path(""));
  // The same frames as p2.mp4, but in another size; slow.mp4 below differs in the frame rate
  // instead.
  trovixOk({"render", "a.demo", "-o", "big.mp4", "--chunk", "2/3", "--output", "movie", "--size", "64x48", "--fps",
            "10"},
           path(""));
  trovixOk({"render", "a.demo", "-o", "slow.mp4", "--chunk", "2/3", "--output", "movie", "--size", "32x24", "--fps",
            "5"},
           path(""));
  // Plays the part of an earlier result that is the target of the joins below; its text shows
  // later whether any of them touched it.
  writeText(path("old.mp4"), "a good movie");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A gap is found at the start and at the end as well as in the middle, because each part knows
  // that its span has 20 frames. Naming the same part twice counts as an overlap.
  const Case cases[] = {
      {{"p1.mp4", "p3.mp4"}, "trovix: frames 6 to 12 are in no part (between p1.mp4 and p3.mp4)\n"},
      {{"p1.mp4", "p2.mp4"}, "trovix: frames 13 to 19 of the span's 20 are in no part (after p2.mp4)\n"},
      {{"p2.mp4", "p3.mp4"}, "trovix: frames 0 to 5 of the span's 20 are in no part (before p2.mp4)\n"},
      {{"p1.mp4", "over.mp4", "p2.mp4", "p3.mp4"}, "trovix: over.mp4 (frames 5 to 9) overlaps p1.mp4 (frames 0 to 5)\n"},
      {{"p1.mp4", "p2.mp4", "p2.mp4", "p3.mp4"}, "trovix: p2.mp4 (frames 6 to 12) overlaps p2.mp4 (frames 6 to 12)\n"},
      {{"p1.mp4", "big.mp4", "p3.mp4"}, "trovix: big.mp4: has frames of 64x48, but p1.mp4 has 32x24\n"},
      {{"p1.mp4", "slow.mp4", "p3.mp4"}, "trovix: slow.mp4: has 5 frames/s, but p1.mp4 has 10 frames/s\n"},
      {{"p1.mp4", "one.mp4"},
       "trovix: one.mp4: says not where it belongs: join parts that trovix render --output movie made with --chunk "
       "or --frames\n"},
      {{"p1.mp4", "a.demo"}, ""},
  };
  for (const Case& c : cases) {
    // --no-audio takes the sound out of the question, so the frames alone decide.
    const RunResult r = run(with(with({"join"}, c.args), {"-o", "old.mp4", "--no-audio"}));
    EXPECT_EQ(r.code, 1) << c.message;
    if (!c.message.empty()) {
      EXPECT_EQ(r.err, c.message);
    }
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The parts' AAC would leave gaps: the soundtrack is asked for.
  ASSERT_EQ(shell("ffmpeg -v error -f lavfi -i 'sine=f=440:d=2' music.wav", path("")).code, 0);
  // Set after the p parts were rendered, so those have no sound; s1.mp4 and s2.mp4 are the first
  // parts with AAC in them.
  trovixOk({"soundtrack", "a.demo", "music.wav"}, path(""));
  for (const char* part : {"1", "2"})
    trovixOk(with({"render", "a.demo", "-o", std::string("s") + part + ".mp4", "--chunk", std::string(part) + "/2"},
                  movie),
             path(""));
  const RunResult aac = run({"join", "s1.mp4", "s2.mp4", "-o", "old.mp4"});
  EXPECT_EQ(aac.code, 1);
  EXPECT_EQ(aac.err, "trovix: the parts' aac sound leaves a gap at every join: give the soundtrack to lay once "
                     "(--document DOC or --audio FILE), or --no-audio\n");
  // With --no-audio these parts would fit; the refusal comes from the output path, since writing
  // there would destroy an input.
  const RunResult self = run({"join", "s1.mp4", "s2.mp4", "-o", "s1.mp4", "--no-audio"});
  EXPECT_EQ(self.err, "trovix: s1.mp4: is one of the parts\n");
  EXPECT_EQ(fileText(path("old.mp4")), "a good movie");
  // Refused joins must not leave their temporary files in the directory either.
  for (const auto& entry : fs::directory_iterator(path("")))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// Checksum files of eleven parts, named in shell glob order (part-10 before part-2), join
// in the order of their frames into the checksums of one render.
TEST_F(CliFarm, JoinedChecksumsAreInFrameOrder)
{
  const std::vector<std::string> crc = {"--output", "crc", "--size", "24x16", "--fps", "10"};
  const std::string whole = trovixOk(with({"render", "a.demo"}, crc), path("")).out;
  std::vector<std::string> join = {"join"};
  // More than nine parts are needed to make the order of names differ from the order of frames.
  // With 20 frames in 11 parts each holds one or two.
  for (int part = 1; part <= 11; part++)
    trovixOk(with({"render", "a.demo", "-o", "part-" + std::to_string(part) + ".crc", "--chunk",
                   std::to_string(part) + "/11"},
                  crc),
             path(""));
  const RunResult glob = shell("cat part-*.crc", path(""));
  EXPECT_NE(glob.out, whole); // the shell's order is not the frames'
  // Sorted by number, the plain files already give the whole, so the parts are complete and just
  // their order is at stake.
  EXPECT_EQ(shell("cat $(ls part-*.crc | sort -V)", path("")).out, whole);
  const RunResult joined = shell("\"$TROVIX\" join part-*.crc -o all.crc", path(""));
  ASSERT_EQ(joined.code, 0) << joined.err;
  EXPECT_EQ(joined.out, "joined 11 checksum files, frames 0 to 19, to all.crc\n");
  EXPECT_EQ(fileText(path("all.crc")), whole);
  // With -o - the checksums are all that may appear on stdout; the "joined" line would break the
  // comparison.
  EXPECT_EQ(shell("\"$TROVIX\" join part-*.crc -o -", path("")).out, whole);
  // Part 1 of 11 ends before 20 / 11 = 1 and holds frame 0 alone; part 3 starts at 40 / 11 = 3,
  // both rounded down. Frames 1 and 2 are missing.
  const RunResult gap = run({"join", "part-1.crc", "part-3.crc", "-o", "gap.crc"});
  EXPECT_EQ(gap.code, 1);
  EXPECT_EQ(gap.err, "trovix: frames 1 to 2 are in no part (between part-1.crc and part-3.crc)\n");
  writeText(path("bad.crc"), "0, 0x0123\nnot a line\n");
  EXPECT_EQ(run({"join", "bad.crc", "-o", "gap.crc"}).err,
            "trovix: bad.crc: line 2 is not INDEX, 0xCHECKSUM (a checksum file of trovix render --output crc)\n");
  // Both failed joins named gap.crc as their output, and neither may have created it.
  EXPECT_FALSE(fs::exists(path("gap.crc")));
}

} // namespace
