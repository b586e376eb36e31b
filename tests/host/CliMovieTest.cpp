// Movies of the real trovix binary (--output movie, y4m, "Bitmap writer"), checked with
// ffprobe and decoded with ffmpeg as players do: formats, sizes, exact and near frames,
// the soundtrack cut to the span, pipes, names and refusals.
#include "HostTestSupport.h"
#include "LumaPsnr.h"

#include <cmath>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class CliMovie : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Real effects with smooth colours and edges: a plasma under a moving circle.
    trovixOk({"new", "a.demo", "--layers", "3"}, dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "2", "--effect", "Squareroot plasma"},
             dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "1", "--at", "0", "--duration", "2", "--effect", "Fill gradiant circle",
              "--set", "X=0.3+0.2*x"},
             dir.path(""));
    // Two seconds of a known sound: left 0.5 sin(2 pi 440 t), right a ramp.
    const RunResult made = shell("ffmpeg -v error -f lavfi -i 'aevalsrc=0.5*sin(2*PI*440*t)|t/2-0.5:s=48000:d=2' "
                                 "-c:a pcm_s16le music.wav",
                                 dir.path(""));
    ASSERT_EQ(made.code, 0) << made.err;
  }
  RunResult run(const std::vector<std::string>& args) { return trovix(args, dir.path("")); }
  std::string path(const std::string& name) const { return dir.path(name); }

  // ffprobe's answers about one stream of a movie.
  std::map<std::string, std::string> probe(const std::string& movie, const std::string& stream)
  {
    const RunResult r = shell("ffprobe -v error -count_frames -select_streams " + stream +
                                  " -show_entries stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames,"
                                  "sample_rate -of default=nw=1 '" + movie + "'",
                              path(""));
    std::map<std::string, std::string> values;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      if (line.find('=') != std::string::npos)
        values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    return values;
  }
  // The frames of a movie as RGB bytes, or its sound as 16-bit stereo at 48000 Hz.
  std::string decode(const std::string& movie, const std::string& as)
  {
    const RunResult r = shell("ffmpeg -v error -i '" + movie + "' " + as + " -", path(""));
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  }
  std::vector<int16_t> sound(const std::string& file)
  {
    const std::string bytes = decode(file, "-map 0:a -f s16le -ar 48000 -ac 2");
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  // The engine's frame at time t, as `trovix frame` writes it.
  Picture frameAt(double t, const std::string& size)
  {
    trovixOk({"frame", "a.demo", "--at", std::to_string(t), "--size", size, "-o", "reference.png"}, path(""));
    return readPng(path("reference.png"));
  }
  TempDir dir;
};


// Each extension gives its codec and sound, at the size and rate asked for, every frame.
TEST_F(CliMovie, EachExtensionGivesItsCodecSizeRateAndFrames)
{
  struct Case {
    std::string file, codec, pixelFormat, sound;
  };
  for (const Case& c : {Case{"m.mp4", "h264", "yuv420p", "aac"}, Case{"m.webm", "vp9", "yuv420p", "opus"},
                        Case{"m.mov", "prores", "yuv422p10le", "aac"}, Case{"m.mkv", "ffv1", "bgr0", "opus"},
                        Case{"m.avi", "mjpeg", "yuvj420p", "pcm_s16le"}}) {
    SCOPED_TRACE(c.file);
    const RunResult r = run({"render", "a.demo", "--output", "movie", "--size", "96x54", "--fps", "12", "--to",
                             "0.5", "--audio", "music.wav", "-o", c.file});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("rendered 6 frames 96x54"), std::string::npos) << r.out;
    auto video = probe(path(c.file), "v:0");
    EXPECT_EQ(video["codec_name"], c.codec);
    EXPECT_EQ(video["pix_fmt"], c.pixelFormat);
    EXPECT_EQ(video["width"], "96");
    EXPECT_EQ(video["height"], "54");
    EXPECT_EQ(video["r_frame_rate"], "12/1");
    EXPECT_EQ(video["nb_read_frames"], "6");
    EXPECT_EQ(probe(path(c.file), "a:0")["codec_name"], c.sound);
  }
  // H.264 at the veryfast preset unless --preset says otherwise, looking 20 frames ahead
  // (x264 writes its settings into the stream).
  for (const auto& [preset, subme] : {std::pair{"", "subme=2 "}, {"medium", "subme=7 "}}) {
    std::vector<std::string> args = {"render", "a.demo", "--output", "movie", "--size", "320x240", "--to", "0.2",
                                     "-o", "p.mp4"};
    if (preset[0] != '\0')
      args.insert(args.end(), {"--preset", preset});
    trovixOk(args, path(""));
    const std::string bytes = fileText(path("p.mp4"));
    EXPECT_NE(bytes.find(subme), std::string::npos) << preset;
    EXPECT_NE(bytes.find("rc_lookahead=20"), std::string::npos) << preset;
  }
  // --codec, --pix-fmt and --quality reach the encoder.
  trovixOk({"render", "a.demo", "--output", "movie", "--size", "64x48", "--to", "0.2", "--codec", "libx265",
            "--pix-fmt", "yuv444p", "-o", "h265.mkv"},
           path(""));
  EXPECT_EQ(probe(path("h265.mkv"), "v:0")["codec_name"], "hevc");
  EXPECT_EQ(probe(path("h265.mkv"), "v:0")["pix_fmt"], "yuv444p");
  uintmax_t previous = 0;
  for (const char* quality : {"20", "60", "95"}) {
    trovixOk({"render", "a.demo", "--output", "movie", "--size", "64x48", "--to", "0.2", "--quality", quality,
              "-o", "q.mp4"},
             path(""));
    EXPECT_GT(fs::file_size(path("q.mp4")), previous) << quality;
    previous = fs::file_size(path("q.mp4"));
  }
}

// FFV1 in Matroska is lossless RGB: every decoded frame is the engine's frame exactly;
// H.264 at the default quality stays above 38 dB.
TEST_F(CliMovie, FramesAreTheEnginesFrames)
{
  struct Case {
    std::string file;
    double minimumPsnr;
  };
  for (const Case& c : {Case{"exact.mkv", 99}, Case{"near.mp4", 38}}) {
    SCOPED_TRACE(c.file);
    trovixOk({"render", "a.demo", "--output", "movie", "--size", "160x90", "--fps", "4", "--from", "0.5", "--to",
              "1.5", "-o", c.file},
             path(""));
    const std::string frames = decode(c.file, "-f rawvideo -pix_fmt rgb24");
    const size_t frameBytes = size_t(160) * 90 * 3;
    ASSERT_EQ(frames.size(), frameBytes * 4);
    for (int k = 0; k < 4; k++) {
      const Picture reference = frameAt(0.5 + k / 4.0, "160x90");
      const auto* decoded = reinterpret_cast<const unsigned char*>(frames.data()) + k * frameBytes;
      if (c.minimumPsnr == 99)
        EXPECT_EQ(std::memcmp(decoded, reference.rgb.data(), frameBytes), 0) << k;
      else
        EXPECT_GE(lumaPsnr(decoded, reference.rgb.data(), frameBytes / 3), c.minimumPsnr) << k;
    }
  }
}

// The soundtrack of the span: from the document (relative to it) or --audio, at its
// offset, cut to --from/--to and, for --frames and --chunk, to the part's frames; PCM
// in AVI compared with the sound file sample for sample.
TEST_F(CliMovie, SoundtrackIsCutToTheRenderedSpan)
{
  fs::create_directories(path("demos"));
  fs::copy_file(path("a.demo"), path("demos/a.demo"));
  trovixOk({"soundtrack", "demos/a.demo", "music.wav", "--offset", "0.25"}, path(""));
  const std::vector<int16_t> music = sound("music.wav");
  ASSERT_EQ(music.size(), 2u * 96000);
  struct Case {
    std::vector<std::string> options;
    size_t frames;
    int64_t from; // the sample of music.wav where the movie's sound begins
  };
  const Case cases[] = {
      {{}, 20, 12000},                                        // 0 to 2 s at 10 fps, from 0.25 s
      {{"--from", "0.5", "--to", "1"}, 5, 36000},             // from 0.5 + 0.25 s
      {{"--frames", "4-6"}, 3, 12000 + 4 * 4800},             // frames 4 to 6 of the span
      {{"--audio-offset", "-0.5", "--to", "1"}, 10, -24000},  // silence first
      {{"--audio", "music.wav", "--to", "0.5"}, 5, 0},        // instead of the document's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    std::vector<std::string> args = {"render", "demos/a.demo", "--output", "movie", "--size", "32x24", "--fps",
                                     "10", "-o", "s.avi"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    trovixOk(args, path(""));
    EXPECT_EQ(probe(path("s.avi"), "v:0")["nb_read_frames"], std::to_string(c.frames));
    const std::vector<int16_t> got = sound("s.avi");
    ASSERT_EQ(got.size(), c.frames * 4800 * 2);
    for (size_t i = 0; i < got.size(); i++) {
      const int64_t at = 2 * c.from + int64_t(i);
      ASSERT_EQ(got[i], at >= 0 && at < int64_t(music.size()) ? music[size_t(at)] : 0) << i;
    }
  }
  // --no-audio leaves the document's out.
  trovixOk({"render", "demos/a.demo", "--output", "movie", "--size", "32x24", "--no-audio", "-o", "mute.avi"},
           path(""));
  EXPECT_TRUE(probe(path("mute.avi"), "a:0").empty());
}

// y4m is read by ffmpeg from a pipe: 4:4:4, or 4:2:0 with --pix-fmt; the document's
// soundtrack stays out of the pipe and the summary goes to stderr.
TEST_F(CliMovie, Y4mPipeIsReadByFfmpeg)
{
  trovixOk({"soundtrack", "a.demo", "music.wav"}, path(""));
  for (const char* pixelFormat : {"yuv444p", "yuv420p"}) {
    SCOPED_TRACE(pixelFormat);
    const RunResult r = shell("\"$TROVIX\" render a.demo --output y4m -o - --size 48x32 --to 0.4 --pix-fmt " +
                                  std::string(pixelFormat) + " | ffmpeg -v error -y -i - -c:v ffv1 piped.mkv",
                              path(""));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("rendered 10 frames 48x32"), std::string::npos) << r.err;
    EXPECT_EQ(probe(path("piped.mkv"), "v:0")["nb_read_frames"], "10");
    EXPECT_EQ(probe(path("piped.mkv"), "v:0")["pix_fmt"], pixelFormat);
  }
  const RunResult r = run({"render", "a.demo", "--output", "y4m", "-o", "-", "--audio", "music.wav", "--to", "0.1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "trovix: -o -: the YUV4MPEG2 format holds no sound\n");
}

// A 4:4:4 stream (no --pix-fmt) to a pipe is warned about, once; to a file, or with a
// pixel format given, it is not. The documented recipe makes a 4:2:0 movie with the
// soundtrack from the document's offset on (the right channel, a ramp, tells the time).
TEST_F(CliMovie, Y4mRecipeGivesYuv420pAndTheMusic)
{
  const std::string warning = "trovix: warning: y4m in yuv444p (4:4:4), which encoders keep and most players refuse; "
                              "give --pix-fmt yuv420p for a movie to share\n";
  struct Case {
    std::string options, to;
    bool warned;
  };
  for (const Case& c : {Case{"", "| cat > /dev/null", true}, Case{"", "> file.y4m", false},
                        Case{"--pix-fmt yuv444p", "| cat > /dev/null", false},
                        Case{"--pix-fmt yuv420p", "| cat > /dev/null", false}}) {
    SCOPED_TRACE(c.options + " " + c.to);
    const RunResult r = shell("\"$TROVIX\" render a.demo --output y4m -o - --size 16x16 --to 0.1 " + c.options + " " + c.to,
                              path(""));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find(warning) != std::string::npos, c.warned) << r.err;
  }
  ASSERT_EQ(shell("mkfifo pipe", path("")).code, 0);
  const RunResult fifo = shell("cat pipe > /dev/null & \"$TROVIX\" render a.demo --output y4m -o pipe --size 16x16 --to 0.1 "
                               "> /dev/null; code=$?; wait; exit $code",
                               path(""));
  EXPECT_EQ(fifo.err, warning);

  const RunResult r = shell("\"$TROVIX\" render a.demo --output y4m --pix-fmt yuv420p -o - --size 48x32 --to 0.4 | "
                            "ffmpeg -v error -y -i - -ss 0.25 -i music.wav -map 0:v -map 1:a -c:v libx264 -crf 18 "
                            "-c:a aac -shortest recipe.mp4",
                            path(""));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  EXPECT_EQ(probe(path("recipe.mp4"), "v:0")["pix_fmt"], "yuv420p");
  EXPECT_EQ(probe(path("recipe.mp4"), "v:0")["nb_read_frames"], "10");
  // The left channel is 0.5 sin(2 pi 440 t) of the file's time t = 0.25 s + the movie's.
  const std::vector<int16_t> samples = sound(path("recipe.mp4"));
  ASSERT_GE(samples.size(), size_t(2 * 48000 * 0.4));
  double signal = 0, noise = 0;
  for (size_t n = 2400; n < 16800; n++) {
    const double want = 0.5 * std::sin(2 * M_PI * 440 * (0.25 + double(n) / 48000));
    const double got = double(samples[2 * n]) / 32768;
    signal += want * want;
    noise += (got - want) * (got - want);
  }
  EXPECT_GT(10 * std::log10(signal / noise), 20) << "the music is not the soundtrack's from 0.25 s on";
}

// A FIFO takes the formats that stream; MP4 and QuickTime, whose index is written after
// the frames, are refused in one line.
TEST_F(CliMovie, FifosTakeTheFormatsThatStream)
{
  struct Case {
    std::string format;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {"mkv", 0, ""},
      {"mp4", 1, "trovix: fifo: the MP4 format needs a file it can go back in, not a pipe (.mkv, .webm or .avi stream)\n"},
  };
  ASSERT_EQ(shell("mkfifo fifo", path("")).code, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const RunResult r = shell("cat fifo > got & \"$TROVIX\" render a.demo --output movie --set FORMAT=" + c.format +
                                  " --size 64x48 --to 0.2 -o fifo > /dev/null; code=$?; wait; exit $code",
                              path(""));
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
    if (c.code == 0) {
      EXPECT_EQ(probe(path("got"), "v:0")["nb_read_frames"], "5");
    }
  }
}

// Without -o a movie is named after the document, in the current directory; the
// original AVI writer is reached by its name, with --prefer or one of its sizes.
TEST_F(CliMovie, NamesAndTheBitmapWriter)
{
  fs::create_directories(path("demos"));
  fs::copy_file(path("a.demo"), path("demos/show.demo"));
  struct Case {
    std::vector<std::string> args;
    std::string file, codec, width;
  };
  const Case cases[] = {
      {{"--output", "movie"}, "show.mp4", "h264", "640"},
      {{"--output", "y4m", "--size", "32x24"}, "show.y4m", "rawvideo", "32"},
      {{"--output", "Bitmap writer"}, "show.avi", "mjpeg", "352"},
      {{"--output", "Bitmap writer", "--prefer", "0", "-o", "p.avi"}, "p.avi", "mjpeg", "320"},
      {{"--output", "BitmapWriter", "--size", "640x480", "-o", "s.avi"}, "s.avi", "mjpeg", "640"},
      // The name follows the format asked for; a FILENAME set is the file.
      {{"--output", "movie", "--set", "FORMAT=webm", "--size", "64x48"}, "show.webm", "vp9", "64"},
      {{"--output", "movie", "--set", "FILENAME=set.mkv", "--size", "64x48"}, "set.mkv", "ffv1", "64"},
      {{"--output", "Bitmap writer", "--set", "FILENAME=set.avi"}, "set.avi", "mjpeg", "352"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {"render", "demos/show.demo", "--to", "0.1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    trovixOk(args, path(""));
    EXPECT_EQ(probe(path(c.file), "v:0")["codec_name"], c.codec);
    EXPECT_EQ(probe(path(c.file), "v:0")["width"], c.width);
  }
  EXPECT_FALSE(fs::exists("/boot/test.avi"));
}

TEST_F(CliMovie, SettingsThatMakeNoMovieAreOneLine)
{
  writeText(path("old.mp4"), "a good movie");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {{"--size", "641x480", "-o", "old.mp4"}, 1, "trovix: old.mp4: frame size 641x480: libx264 in yuv420p needs an even width\n"},
      {{"-o", "show.mp3"}, 1, "trovix: show.mp3: unknown movie format \".mp3\" (.mp4, .webm, .mov, .mkv, .avi or .y4m)\n"},
      {{"-o", "show"}, 1, "trovix: show: give the movie a file name extension that names its format, such as show.mp4\n"},
      {{"-o", "-"}, 1, "trovix: -o -: a movie goes to standard output as y4m only (--output y4m)\n"},
      {{"--codec", "nosuch", "-o", "old.mp4"}, 1, "trovix: old.mp4: no encoder \"nosuch\" in this FFmpeg (ffmpeg -encoders lists them)\n"},
      {{"--quality", "101", "-o", "old.mp4"}, 1, "trovix: --quality: 101 is out of range (0 to 100)\n"},
      {{"--audio", "missing.wav", "-o", "old.mp4"}, 1,
       "trovix: old.mp4: soundtrack missing.wav: cannot read: No such file or directory\n"},
      {{"-o", "no/such/dir/m.mp4"}, 3, "trovix: no/such/dir/m.mp4: cannot write: No such file or directory\n"},
      {{"-o", "a.demo"}, 1, "trovix: a.demo: is the document being read (use --force to replace it)\n"},
      {{"--prefer", "1", "-o", "old.mp4"}, 1, "trovix: --prefer: output \"Movie file\" has no PREFER parameter\n"},
      {{"--size", "640x480", "--prefer", "1", "-o", "old.mp4"}, 1,
       "trovix: --prefer: give either --size or --prefer, not both\n"},
      {{"--set", "FILENAME=other.mp4", "-o", "old.mp4"}, 1,
       "trovix: --set: FILENAME: give the file either with -o or with --set, not both\n"},
      {{"-o", ""}, 1, "trovix: -o: an empty name names no file (see trovix render --help)\n"},
      // Rates a container cannot store, and what a codec makes that FFmpeg cannot read back.
      {{"--fps", "1e-9", "-o", "old.mp4"}, 1,
       "trovix: old.mp4: the MP4 format cannot store a rate of 1e-09 frames per second (a frame lasts at most 131072 "
       "s there: at least 7.62939e-06 frames per second)\n"},
      {{"--fps", "1e-9", "-o", "old.mov"}, 1,
       "trovix: old.mov: the QuickTime format cannot store a rate of 1e-09 frames per second (a frame lasts at most "
       "131072 s there: at least 7.62939e-06 frames per second)\n"},
      {{"--fps", "1e-12", "-o", "old.mkv"}, 1,
       "trovix: old.mkv: a rate of 1e-12 frames per second is too low to be written (at least 1 frame in 68 years)\n"},
      {{"--codec", "libtheora", "--size", "7x5", "-o", "old.mkv"}, 1,
       "trovix: old.mkv: frame size 7x5: libtheora codes it, but FFmpeg's theora decoder cannot read it back: Invalid "
       "frame dimensions\n"},
      {{"--codec", "libtheora", "--size", "1x1", "-o", "old.avi"}, 1,
       "trovix: old.avi: frame size 1x1: libtheora codes it, but FFmpeg's theora decoder cannot read it back: Invalid "
       "frame dimensions\n"},
      {{"--codec", "zlib", "--size", "7x5", "-o", "old.avi"}, 1,
       "trovix: old.avi: frame size 7x5: zlib codes it, but FFmpeg's zlib decoder cannot read it back: Decoded size "
       "differs\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", "a.demo", "--output", "movie", "--to", "0.2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = run(args);
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_EQ(r.err, c.message);
  }
  for (const char* option : {"--codec", "--audio"}) {
    const RunResult r = run({"render", "a.demo", "--output", "png", "-o", "f", option, "x"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string("trovix: ") + option + ": only for movies (not png)\n");
  }
  // The document's own soundtrack is read only from a file: a FIFO there (made after
  // the soundtrack was named, which refuses FIFOs) does not block the render.
  fs::copy_file(path("a.demo"), path("fifo.demo"));
  trovixOk({"soundtrack", "fifo.demo", "music.fifo"}, path(""));
  ASSERT_EQ(mkfifo(path("music.fifo").c_str(), 0644), 0);
  const RunResult fifo = shell("timeout 120 \"$TROVIX\" render fifo.demo --output movie --to 0.2 -o old.mp4", path(""));
  EXPECT_EQ(fifo.code, 1);
  EXPECT_EQ(fifo.err, "trovix: fifo.demo: soundtrack \"music.fifo\": is a FIFO, not a regular file\n");
  // Nothing of a failed render is left: the old movie as it was, no temporary files.
  EXPECT_EQ(fileText(path("old.mp4")), "a good movie");
  for (const char* movie : {"old.mov", "old.mkv", "old.avi", "show.mp4"})
    EXPECT_FALSE(fs::exists(path(movie))) << movie;
  // The sizes those codecs read back are written, and decode.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"libtheora", "18x2", "ok.mkv"},
                                               std::vector<std::string>{"zlib", "8x6", "ok.avi"}}) {
    trovixOk({"render", "a.demo", "--output", "movie", "--to", "0.2", "--codec", args[0], "--size", args[1], "-o",
              args[2]},
             path(""));
    const RunResult decoded = shell("ffmpeg -v error -i " + args[2] + " -f null -", path(""));
    EXPECT_EQ(decoded.code, 0);
    EXPECT_EQ(decoded.err, "") << args[0];
  }
  for (const auto& entry : fs::directory_iterator(path("")))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

} // namespace

namespace {

// MJPEG frames of one colour (whose coded data holds no byte 0xFF, which made FFmpeg's
// first look at a file step past the end marker) and of real pictures: ffmpeg opens,
// decodes and joins the AVIs of both writers without a warning.
TEST_F(CliMovie, MjpegFramesDecodeWithoutWarnings)
{
  trovixOk({"new", "flat.demo", "--layers", "1"}, path(""));
  trovixOk({"add", "flat.demo", "--layer", "0", "--at", "0", "--duration", "2", "--effect", "OneColor", "--set",
            "FILLCOLOR=0.2,0.4,0.6,0"},
           path(""));
  for (const std::string document : {"flat.demo", "a.demo"}) {
    for (const std::vector<std::string>& output :
         {std::vector<std::string>{"--output", "Bitmap writer", "--prefer", "0"},
          std::vector<std::string>{"--output", "movie", "--size", "64x48"}}) {
      SCOPED_TRACE(document + " " + output[1]);
      for (const char* part : {"1/2", "2/2"}) {
        std::vector<std::string> args = {"render", document, "--to", "0.5", "--chunk", part, "-o",
                                         std::string("part-") + part[0] + ".avi"};
        args.insert(args.end(), output.begin(), output.end());
        trovixOk(args, path(""));
      }
      writeText(path("parts.txt"), "file 'part-1.avi'\nfile 'part-2.avi'\n");
      const RunResult decoded = shell("ffmpeg -v warning -i part-1.avi -f null - && ffmpeg -v warning -f concat -i "
                                      "parts.txt -c copy -y joined.avi && ffmpeg -v warning -i joined.avi -f null -",
                                      path(""));
      EXPECT_EQ(decoded.code, 0);
      EXPECT_EQ(decoded.err, "");
    }
  }
}

} // namespace
