// SoundtrackReader on real sound files that ffmpeg writes from a known formula.
#include "SoundtrackReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Left 0.5 sin(2 pi 440 t), right 0.25 sin(2 pi 660 t).
double expected(int channel, double t)
{
  return channel == 0 ? 0.5 * std::sin(2 * M_PI * 440 * t) : 0.25 * std::sin(2 * M_PI * 660 * t);
}

class SoundFiles : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    std::string pattern = (fs::temp_directory_path() / "trovix-sound-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  static void TearDownTestSuite()
  {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  // A second of the formula (stereo, or the left channel alone) in a file of that name.
  static std::string make(const std::string& name, int rate, bool stereo, const std::string& codec)
  {
    const std::string path = (dir / name).string();
    if (fs::exists(path))
      return path;
    const std::string formula = stereo ? "0.5*sin(2*PI*440*t)|0.25*sin(2*PI*660*t)" : "0.5*sin(2*PI*440*t)";
    const std::string command = "ffmpeg -v error -y -f lavfi -i 'aevalsrc=" + formula + ":s=" +
                                std::to_string(rate) + ":d=1' " + codec + " '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }

  static std::vector<float> readAll(SoundtrackReader& reader)
  {
    std::vector<float> all;
    std::vector<float> block(size_t(1000) * reader.channels());
    for (int n; (n = reader.read(block.data(), 1000)) > 0;)
      all.insert(all.end(), block.begin(), block.begin() + ptrdiff_t(n) * reader.channels());
    return all;
  }

  // Signal to noise ratio in dB of stereo samples at 48000 Hz against the formula (times
  // `gain`), `lag` samples late, leaving out the first and last 50 ms.
  static double snr(const std::vector<float>& samples, bool stereo, double gain, int lag)
  {
    double signal = 0, noise = 0;
    for (size_t i = 2 * 2400; i + 2 * 2400 < samples.size(); i++) {
      const int c = int(i % 2);
      const double want = gain * expected(stereo ? c : 0, (double(i / 2) - lag) / 48000);
      signal += want * want;
      noise += (samples[i] - want) * (samples[i] - want);
    }
    return 10 * std::log10(signal / std::max(noise, 1e-30));
  }

  static fs::path dir;
};

fs::path SoundFiles::dir;

struct Format {
  const char* name;
  int rate;
  bool stereo;
  const char* codec;
  double minimumSnr; // dB, read at 48000 Hz in stereo
  int lag;           // samples late: a timestamp of ffmpeg's own Vorbis files
};

// Each format read whole: its length, and the samples where they belong in time. One
// channel goes to both at the usual centre level (-3 dB).
TEST_F(SoundFiles, EveryFormatReadsInTime)
{
  const Format formats[] = {
      {"s16.wav", 48000, true, "-c:a pcm_s16le", 80, 0},
      {"mono44.flac", 44100, false, "-c:a flac", 40, 0}, // resampled
      {"vorbis.ogg", 48000, true, "-c:a libvorbis -q:a 6", 30, 128},
      {"opus.ogg", 48000, true, "-c:a libopus -b:a 128k", 30, 0},
      {"lame.mp3", 44100, true, "-c:a libmp3lame -b:a 192k", 20, 0},
      {"aac.m4a", 48000, true, "-c:a aac -b:a 192k", 15, 0},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    const std::string path = make(f.name, f.rate, f.stereo, f.codec);
    SoundtrackReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(path.c_str(), 48000, 2, &error)) << error;
    EXPECT_EQ(reader.fileSampleRate(), f.rate);
    EXPECT_EQ(reader.fileChannels(), f.stereo ? 2 : 1);
    EXPECT_NEAR(reader.duration(), 1.0, 0.06);
    const std::vector<float> all = readAll(reader);
    EXPECT_NEAR(double(all.size()) / 2, 48000, 48000 * 0.06);
    EXPECT_GT(snr(all, f.stereo, f.stereo ? 1.0 : M_SQRT1_2, f.lag), f.minimumSnr);
    EXPECT_EQ(reader.read(const_cast<float*>(all.data()), 10), 0); // stays at the end
  }
}

// A file at the rate asked for comes out exactly: the samples of the formula in 16 bits.
TEST_F(SoundFiles, SameRateIsExactAndSeeksToTheSample)
{
  const std::string path = make("s16.wav", 48000, true, "-c:a pcm_s16le");
  SoundtrackReader reader;
  ASSERT_TRUE(reader.open(path.c_str(), 48000, 2, nullptr));
  const std::vector<float> all = readAll(reader);
  ASSERT_EQ(all.size(), 96000u);
  for (size_t i = 0; i < all.size(); i += 97)
    ASSERT_NEAR(all[i], expected(int(i % 2), double(i / 2) / 48000), 1.0 / 32768 + 1e-6) << i;

  struct Seek {
    double to;
    size_t silence; // sample sets of silence first
    size_t from;    // then the samples from this one on
  };
  for (const Seek& s : {Seek{0.25, 0, 12000}, Seek{0, 0, 0}, Seek{-0.1, 4800, 0}, Seek{0.999, 0, 47952}}) {
    SCOPED_TRACE(s.to);
    ASSERT_TRUE(reader.seek(s.to));
    const std::vector<float> read = readAll(reader);
    ASSERT_EQ(read.size(), 2 * (s.silence + 48000 - s.from));
    for (size_t i = 0; i < 2 * s.silence; i++)
      ASSERT_EQ(read[i], 0.0f) << i;
    for (size_t i = 0; i < 2 * 200 && 2 * s.silence + i < read.size(); i++)
      ASSERT_EQ(read[2 * s.silence + i], all[2 * s.from + i]) << i;
  }
  // Past the end, nothing; a time that is not a number is refused.
  ASSERT_TRUE(reader.seek(5));
  float sample[2];
  EXPECT_EQ(reader.read(sample, 1), 0);
  EXPECT_FALSE(reader.seek(NAN));
  EXPECT_EQ(reader.read(sample, 1), 0);
}

// Mixed to one channel or spread to more, resampled to another rate, still in time.
TEST_F(SoundFiles, ChannelsAndRatesAsAsked)
{
  const std::string stereo = make("s16.wav", 48000, true, "-c:a pcm_s16le");
  const std::string mono = make("mono44.flac", 44100, false, "-c:a flac");
  SoundtrackReader reader;
  ASSERT_TRUE(reader.open(mono.c_str(), 22050, 4, nullptr));
  EXPECT_EQ(reader.channels(), 4);
  std::vector<float> all = readAll(reader);
  EXPECT_NEAR(double(all.size()) / 4, 22050, 30);
  for (size_t i = 0; i + 3 < all.size(); i += 4 * 101) { // front left and right alike
    EXPECT_EQ(all[i], all[i + 1]) << i;
  }
  ASSERT_TRUE(reader.open(stereo.c_str(), 48000, 1, nullptr));
  all = readAll(reader);
  ASSERT_EQ(all.size(), 48000u);
  ASSERT_TRUE(reader.seek(0.5));
  std::vector<float> half = readAll(reader);
  ASSERT_EQ(half.size(), 24000u);
  EXPECT_EQ(half[0], all[24000]);
}

TEST_F(SoundFiles, FilesWithoutSoundAreRefusedWithAReason)
{
  const std::string text = (dir / "notes.txt").string();
  std::ofstream(text) << "not a sound\n";
  const std::string picture = (dir / "still.png").string();
  ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i color=c=red:s=8x8:d=0.1 -frames:v 1 '" + picture + "'").c_str()), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  for (const Case& c : {Case{(dir / "missing.wav").string(), "cannot read: No such file or directory"},
                        Case{text, "cannot read: Invalid data found when processing input"},
                        Case{picture, "holds no sound"}, Case{"", "no file named"}}) {
    SCOPED_TRACE(c.path);
    SoundtrackReader reader;
    std::string error;
    EXPECT_FALSE(reader.open(c.path.c_str(), 48000, 2, &error));
    EXPECT_EQ(error, c.reason);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.duration(), 0.0);
    float sample[2];
    EXPECT_EQ(reader.read(sample, 1), 0);
    EXPECT_FALSE(reader.seek(0));
  }
}

} // namespace
