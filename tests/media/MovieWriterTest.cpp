// MovieWriter: real movies checked with ffprobe and decoded with ffmpeg, as players do.
#include "MovieWriter.h"
#include "LumaPsnr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string run(const std::string& command)
{
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::string shellQuoted(const std::string& path) { return "'" + path + "'"; }

// "key=value" lines of ffprobe for one stream.
std::map<std::string, std::string> probe(const std::string& path, const std::string& stream)
{
  const std::string out = run("ffprobe -v error -count_frames -select_streams " + stream +
                              " -show_entries stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames,"
                              "sample_rate,channels,duration -of default=nw=1 " + shellQuoted(path));
  std::map<std::string, std::string> values;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const auto equals = line.find('=');
    if (equals != std::string::npos)
      values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

// A picture with smooth gradients and a sharp square that moves with the frame.
std::vector<unsigned char> testFrame(int width, int height, int frame)
{
  std::vector<unsigned char> rgb(size_t(width) * height * 3);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
      const bool square = std::abs(x - (frame * 3) % width) < width / 6 && std::abs(y - height / 2) < height / 6;
      p[0] = square ? 250 : static_cast<unsigned char>(255 * x / width);
      p[1] = square ? 240 : static_cast<unsigned char>(255 * y / height);
      p[2] = square ? 20 : static_cast<unsigned char>(128 + 100 * std::sin((x + y + frame) * 0.1));
    }
  return rgb;
}

// The frames decoded by ffmpeg as RGB bytes, one after the other.
std::vector<unsigned char> decodeRgb(const std::string& path)
{
  const std::string out = run("ffmpeg -v error -i " + shellQuoted(path) + " -f rawvideo -pix_fmt rgb24 -");
  return std::vector<unsigned char>(out.begin(), out.end());
}

// The sound decoded by ffmpeg as 16-bit samples at 48000 Hz in stereo.
std::vector<int16_t> decodeSound(const std::string& path)
{
  const std::string out = run("ffmpeg -v error -i " + shellQuoted(path) + " -map 0:a -f s16le -ar 48000 -ac 2 -");
  std::vector<int16_t> samples(out.size() / 2);
  std::memcpy(samples.data(), out.data(), samples.size() * 2);
  return samples;
}


class Movies : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    std::string pattern = (fs::temp_directory_path() / "trovix-movie-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // A second of a known sound: left 0.5 sin(2 pi 440 t), right a rising ramp.
    sound = (dir / "sound.wav").string();
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i 'aevalsrc=0.5*sin(2*PI*440*t)|t-0.5:s=48000:d=2' "
                           "-c:a pcm_s16le " + shellQuoted(sound)).c_str()),
              0);
  }
  static void TearDownTestSuite()
  {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  static std::string path(const std::string& name) { return (dir / name).string(); }

  // Writes `frames` test frames, each converted in bands of `band` rows by three threads
  // (0: whole frames through writeRgb); a last band of fewer than four rows joins the one
  // before, as the render engine does.
  static bool write(MovieWriter& movie, const MovieSettings& settings, int frames, int band = 6)
  {
    if (!movie.open(settings))
      return false;
    for (int f = 0; f < frames; f++) {
      const std::vector<unsigned char> rgb = testFrame(settings.width, settings.height, f);
      if (band == 0) {
        if (!movie.writeRgb(rgb.data()))
          return false;
        continue;
      }
      MovieWriter::Picture* picture = movie.newPicture();
      if (picture == nullptr)
        return false;
      std::vector<std::thread> threads;
      for (int t = 0; t < 3; t++)
        threads.emplace_back([&, t] {
          for (int first = t * band; first < settings.height; first += 3 * band) {
            const int rest = settings.height - first;
            if (rest < 4 && first > 0)
              continue;
            movie.convertRows(picture, rgb.data() + size_t(first) * settings.width * 3, first,
                              rest - band < 4 ? rest : band);
          }
        });
      for (std::thread& thread : threads)
        thread.join();
      if (!movie.write(picture))
        return false;
    }
    return movie.close();
  }

  static MovieSettings settingsFor(const std::string& file, int width = 64, int height = 48)
  {
    MovieSettings s;
    s.path = path(file);
    s.width = width;
    s.height = height;
    s.framesPerSecond = 10;
    return s;
  }

  static fs::path dir;
  static std::string sound;
};

fs::path Movies::dir;
std::string Movies::sound;

// Each extension gives its container, codec, pixel format and sound; the frames are all
// there at their size and rate. Every format but the y4m pipe's is encoded by threads of
// the writer's own.
TEST_F(Movies, EachExtensionGivesItsFormat)
{
  struct Case {
    std::string file;
    std::string codec, pixelFormat, soundCodec;
  };
  const Case cases[] = {
      {"a.mp4", "h264", "yuv420p", "aac"},       {"a.webm", "vp9", "yuv420p", "opus"},
      {"a.mov", "prores", "yuv422p10le", "aac"}, {"a.mkv", "ffv1", "bgr0", "opus"},
      {"a.avi", "mjpeg", "yuvj420p", "pcm_s16le"}, {"a.y4m", "rawvideo", "yuv444p", ""},
      {"upper.MP4", "h264", "yuv420p", "aac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    MovieSettings s = settingsFor(c.file);
    if (!c.soundCodec.empty())
      s.soundtrack = sound;
    MovieWriter movie;
    ASSERT_TRUE(write(movie, s, 7)) << movie.failureText();
    EXPECT_EQ(movie.framesWritten(), 7);
    EXPECT_EQ(movie.encodes(), c.codec != "rawvideo");
    auto video = probe(s.path, "v:0");
    EXPECT_EQ(video["codec_name"], c.codec);
    EXPECT_EQ(video["pix_fmt"], c.pixelFormat);
    EXPECT_EQ(video["width"], "64");
    EXPECT_EQ(video["height"], "48");
    EXPECT_EQ(video["r_frame_rate"], "10/1");
    EXPECT_EQ(video["nb_read_frames"], "7");
    auto audio = probe(s.path, "a:0");
    EXPECT_EQ(audio["codec_name"], c.soundCodec);
    if (!c.soundCodec.empty()) {
      EXPECT_EQ(audio["channels"], "2");
      // 0.7 s; AAC's last packet decodes whole (up to 1023 samples of silence more).
      const size_t samples = decodeSound(s.path).size() / 2;
      EXPECT_GE(samples, 33600u);
      EXPECT_LE(samples, c.soundCodec == "aac" ? 33600u + 1023 : 33600u);
    }
  }
}

// FFV1 in Matroska is lossless: the decoded frames are the frames given, byte for byte.
TEST_F(Movies, LosslessFramesComeBackExactly)
{
  const MovieSettings s = settingsFor("exact.mkv", 66, 38);
  MovieWriter movie;
  ASSERT_TRUE(write(movie, s, 4, 4)) << movie.failureText();
  const std::vector<unsigned char> decoded = decodeRgb(s.path);
  ASSERT_EQ(decoded.size(), size_t(66) * 38 * 3 * 4);
  for (int f = 0; f < 4; f++) {
    const std::vector<unsigned char> given = testFrame(66, 38, f);
    EXPECT_TRUE(std::equal(given.begin(), given.end(), decoded.begin() + ptrdiff_t(f) * ptrdiff_t(given.size())))
        << "frame " << f;
  }
}

// H.264 at the default quality keeps every frame above 38 dB against the frame given;
// higher qualities make larger files, for every kind of codec.
TEST_F(Movies, QualityMapsOntoEachCodec)
{
  const MovieSettings s = settingsFor("quality.mp4", 160, 120);
  MovieWriter movie;
  ASSERT_TRUE(write(movie, s, 5)) << movie.failureText();
  const std::vector<unsigned char> decoded = decodeRgb(s.path);
  const size_t frameBytes = size_t(160) * 120 * 3;
  ASSERT_EQ(decoded.size(), frameBytes * 5);
  for (int f = 0; f < 5; f++)
    EXPECT_GE(lumaPsnr(testFrame(160, 120, f).data(), decoded.data() + f * frameBytes, frameBytes / 3), 38.0) << f;

  for (const char* file : {"q.mp4", "q.webm", "q.mov", "q.avi"}) {
    SCOPED_TRACE(file);
    uintmax_t previous = 0;
    for (double quality : {10.0, 50.0, 90.0}) {
      MovieSettings q = settingsFor(file, 96, 64);
      q.quality = quality;
      MovieWriter m;
      ASSERT_TRUE(write(m, q, 3)) << m.failureText();
      EXPECT_GT(fs::file_size(q.path), previous) << quality;
      previous = fs::file_size(q.path);
    }
  }
}

// A frame converted band by band on several threads is the frame converted whole.
TEST_F(Movies, BandsConvertAsTheWholeFrame)
{
  for (const char* pixelFormat : {"yuv420p", "yuv444p", "yuv422p10le"}) {
    SCOPED_TRACE(pixelFormat);
    std::string whole;
    for (int band : {0, 4, 6, 16}) {
      MovieSettings s = settingsFor("band" + std::to_string(band) + ".y4m", 70, 58);
      s.pixelFormat = pixelFormat;
      MovieWriter movie;
      ASSERT_TRUE(write(movie, s, 2, band)) << movie.failureText();
      const std::string bytes = run("cat " + shellQuoted(s.path));
      if (band == 0)
        whole = bytes;
      else
        EXPECT_TRUE(bytes == whole) << band;
    }
  }
}

// The sound of frames k to k + n - 1 is the soundtrack's from offset + k / fps on, for
// n / fps seconds, silence where the soundtrack is not (PCM: compared sample for sample).
TEST_F(Movies, SoundIsCutToTheFrames)
{
  const std::vector<int16_t> track = decodeSound(sound);
  ASSERT_EQ(track.size(), 2u * 96000);
  struct Case {
    double offset;
    int64_t firstFrame;
    int frames;
    int64_t from; // the sample of the track where the movie's sound begins
  };
  for (const Case& c : {Case{0.25, 3, 7, 26400}, Case{-0.5, 0, 7, -24000}, Case{1.5, 0, 7, 72000},
                        Case{0, 12, 3, 57600}}) {
    SCOPED_TRACE(c.from);
    MovieSettings s = settingsFor("sound.avi");
    s.soundtrack = sound;
    s.soundtrackOffset = c.offset;
    s.firstFrame = c.firstFrame;
    MovieWriter movie;
    ASSERT_TRUE(write(movie, s, c.frames)) << movie.failureText();
    const std::vector<int16_t> got = decodeSound(s.path);
    ASSERT_EQ(got.size(), size_t(c.frames) * 4800 * 2);
    for (size_t i = 0; i < got.size(); i++) {
      const int64_t at = c.from * 2 + int64_t(i);
      const int16_t want = at >= 0 && at < int64_t(track.size()) ? track[size_t(at)] : 0;
      ASSERT_EQ(got[i], want) << i;
    }
  }
}

TEST_F(Movies, SettingsThatMakeNoMovieAreRefusedWithAReason)
{
  struct Case {
    std::string file;
    void (*edit)(MovieSettings&);
    MovieWriter::Failure failure;
    std::string text;
  };
  const Case cases[] = {
      {"a.xyz", nullptr, MovieWriter::kBadSettings,
       "unknown movie format \".xyz\" (.mp4, .webm, .mov, .mkv, .avi or .y4m)"},
      {"noextension", nullptr, MovieWriter::kBadSettings,
       "no file name extension to tell the movie format (.mp4, .webm, .mov, .mkv, .avi or .y4m)"},
      {"a.mp4", [](MovieSettings& s) { s.codec = "nosuchcodec"; }, MovieWriter::kBadSettings,
       "no encoder \"nosuchcodec\" in this FFmpeg (ffmpeg -encoders lists them)"},
      {"a.mp4", [](MovieSettings& s) { s.codec = "aac"; }, MovieWriter::kBadSettings, "\"aac\" is not a video encoder"},
      {"a.webm", [](MovieSettings& s) { s.codec = "libx264"; }, MovieWriter::kBadSettings,
       "the WebM format cannot hold libx264 video"},
      {"a.mp4", [](MovieSettings& s) { s.pixelFormat = "purple"; }, MovieWriter::kBadSettings,
       "unknown pixel format \"purple\""},
      {"a.mov", [](MovieSettings& s) { s.pixelFormat = "yuv420p"; }, MovieWriter::kBadSettings,
       "prores_ks does not take yuv420p (it takes yuv422p10le, yuv444p10le, yuva444p10le)"},
      {"a.mp4", [](MovieSettings& s) { s.width = 65; }, MovieWriter::kBadSettings,
       "frame size 65x48: libx264 in yuv420p needs an even width"},
      {"a.mp4", [](MovieSettings& s) { s.width = 63; s.height = 47; }, MovieWriter::kBadSettings,
       "frame size 63x47: libx264 in yuv420p needs an even width and height"},
      // prores_ks would take it and code the last columns wrongly.
      {"a.mov", [](MovieSettings& s) { s.width = 65; }, MovieWriter::kBadSettings,
       "frame size 65x48: prores_ks in yuv422p10le needs an even width"},
      {"a.mp4", [](MovieSettings& s) { s.preset = "warp"; }, MovieWriter::kBadSettings,
       "no preset \"warp\" of libx264 (ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow, "
       "placebo)"},
      {"a.mkv", [](MovieSettings& s) { s.preset = "fast"; }, MovieWriter::kBadSettings, "ffv1 has no presets"},
      {"a.y4m", [](MovieSettings& s) { s.soundtrack = "x.wav"; }, MovieWriter::kBadSettings,
       "the YUV4MPEG2 format holds no sound"},
      {"a.mp4", [](MovieSettings& s) { s.soundtrack = "/nowhere/x.wav"; }, MovieWriter::kBadSettings,
       "soundtrack /nowhere/x.wav: cannot read: No such file or directory"},
      {"missing/a.mp4", nullptr, MovieWriter::kWriteFailed, "cannot write: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.text);
    MovieSettings s = settingsFor(c.file);
    if (c.edit != nullptr)
      c.edit(s);
    MovieWriter movie;
    EXPECT_FALSE(movie.open(s));
    EXPECT_EQ(movie.failure(), c.failure);
    EXPECT_EQ(movie.failureText(), c.text);
    EXPECT_EQ(movie.newPicture(), nullptr);
    EXPECT_FALSE(movie.close());
  }
  // Odd sizes where the codec takes them: MJPEG.
  MovieWriter movie;
  EXPECT_TRUE(write(movie, settingsFor("odd.avi", 65, 47), 2)) << movie.failureText();
  EXPECT_EQ(probe(path("odd.avi"), "v:0")["width"], "65");
}

} // namespace
