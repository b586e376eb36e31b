// SoundtrackReader on real sound files that ffmpeg writes from a known formula.
#include "SoundtrackReader.h"
#include "ToneAnalysis.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <limits>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

// A WAV file with the given header rate and channels holding `samples` as 32-bit floats.
bool writeFloatWav(const std::string& path, uint32_t rate, const std::vector<float>& samples)
{
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 4);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(3); // IEEE float
  u16(1);
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(32);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
  return static_cast<bool>(out);
}

// An ordinary 16-bit WAV names no channel layout. Its sound is resampled by one
// resampler from start to end: the length exact (5 s are 5 s), no cycle broken at the
// boundaries of the decoder's packets, mono and stereo, up and down.
TEST_F(SoundFiles, OrdinaryWavResampledWholeAndInOnePiece)
{
  struct Case {
    int fileRate, channels, readRate;
  };
  for (const Case& c : {Case{44100, 1, 48000}, Case{44100, 2, 48000}, Case{22050, 2, 48000}, Case{48000, 1, 44100}}) {
    SCOPED_TRACE(std::to_string(c.fileRate) + " Hz, " + std::to_string(c.channels) + " channels, read at " +
                 std::to_string(c.readRate));
    const std::string path = (dir / ("plain-" + std::to_string(c.fileRate) + "-" + std::to_string(c.channels) + ".wav")).string();
    ASSERT_TRUE(writeToneWav(path, c.fileRate, c.channels, 5.0));
    SoundtrackReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(path.c_str(), c.readRate, c.channels, &error)) << error;
    DecodedSound sound;
    sound.rate = c.readRate;
    sound.channels = c.channels;
    sound.samples = readAll(reader);
    EXPECT_EQ(sound.frames(), 5 * c.readRate);
    for (int channel = 0; channel < c.channels; channel++) {
      const ToneReport tone = analyseTone(sound, channel, 1000, 5 * c.readRate);
      EXPECT_NEAR(tone.frequency, 1000, 0.01);
      EXPECT_NEAR(tone.lagSamples, 0, 0.1);
      EXPECT_EQ(tone.brokenSamples, 0);
    }
  }
}

// Sample rates no sound file holds are refused at once, in one line of why.
TEST_F(SoundFiles, AbsurdRatesAreRefused)
{
  const std::vector<int16_t> samples(20000, 1000);
  for (const uint32_t rate : {4000000u, 16000000u, 100000000u, 2147483647u}) {
    SCOPED_TRACE(rate);
    const std::string path = (dir / ("rate-" + std::to_string(rate) + ".wav")).string();
    ASSERT_TRUE(writeWav16(path, int(rate), 1, samples));
    SoundtrackReader reader;
    std::string error;
    EXPECT_FALSE(reader.open(path.c_str(), 48000, 2, &error));
    EXPECT_EQ(error, "a sample rate of " + std::to_string(rate) + " Hz, beyond the 768000 Hz of any sound file");
  }
  // The highest real rate reads.
  const std::string path = (dir / "rate-768000.wav").string();
  ASSERT_TRUE(writeWav16(path, 768000, 1, samples));
  SoundtrackReader reader;
  ASSERT_TRUE(reader.open(path.c_str(), 48000, 1, nullptr));
  EXPECT_EQ(readAll(reader).size(), 1250u);
}

// Float samples that are no sound read as silence and are counted; samples a little
// beyond full scale are clipped to it. Nothing read is ever beyond full scale.
TEST_F(SoundFiles, DamagedFloatSamplesReadAsSilenceAndAreCounted)
{
  struct Case {
    const char* name;
    float value;
    int64_t damaged;
    float reads;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case& c : {Case{"nan", nan, 4410, 0}, Case{"inf", inf, 4410, 0}, Case{"minus-inf", -inf, 4410, 0},
                        Case{"3e38", 3e38f, 4410, 0}, Case{"hot", 1.5f, 0, 1.0f}, Case{"cold", -1.25f, 0, -1.0f}}) {
    SCOPED_TRACE(c.name);
    // 0.1 s of the value after 0.1 s of a quiet tone.
    std::vector<float> samples;
    for (int n = 0; n < 4410; n++)
      samples.push_back(0.25f * std::sin(float(2 * M_PI * 1000 * n / 44100)));
    samples.insert(samples.end(), 4410, c.value);
    const std::string path = (dir / (std::string("float-") + c.name + ".wav")).string();
    ASSERT_TRUE(writeFloatWav(path, 44100, samples));
    SoundtrackReader reader;
    ASSERT_TRUE(reader.open(path.c_str(), 44100, 1, nullptr));
    const std::vector<float> all = readAll(reader);
    ASSERT_EQ(all.size(), samples.size());
    for (size_t i = 0; i < 4410; i++)
      ASSERT_EQ(all[i], samples[i]) << i;
    for (size_t i = 4410; i < all.size(); i++)
      ASSERT_EQ(all[i], c.reads) << i;
    EXPECT_EQ(reader.damagedSamples(), c.damaged);
    EXPECT_NEAR(reader.firstDamageSeconds(), c.damaged > 0 ? 0.1 : -1, 1e-3);
  }
  // Resampled, they spread over a few neighbours: still silence, never a NaN.
  SoundtrackReader reader;
  ASSERT_TRUE(reader.open((dir / "float-nan.wav").string().c_str(), 48000, 2, nullptr));
  for (const float v : readAll(reader))
    ASSERT_TRUE(v >= -1 && v <= 1) << v;
  EXPECT_GE(reader.damagedSamples(), 2 * 4800);
}

// A reader of regular files only refuses FIFOs and directories at once, without ever
// waiting for a writer, and reads a regular file as any reader does.
TEST_F(SoundFiles, RegularFilesOnlyNeverBlock)
{
  const std::string fifo = (dir / "fifo.wav").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  for (const Case& c : {Case{fifo, "is a FIFO, not a regular file"},
                        Case{dir.string(), "is a directory, not a regular file"},
                        Case{(dir / "missing.wav").string(), "cannot read: No such file or directory"}}) {
    SCOPED_TRACE(c.path);
    SoundtrackReader reader;
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader.open(c.path.c_str(), 48000, 2, &error, SoundtrackReader::Source::RegularFile));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(error, c.reason);
  }
  const std::string path = make("s16.wav", 48000, true, "-c:a pcm_s16le");
  SoundtrackReader byPath, byDescriptor;
  ASSERT_TRUE(byPath.open(path.c_str(), 48000, 2, nullptr));
  ASSERT_TRUE(byDescriptor.open(path.c_str(), 48000, 2, nullptr, SoundtrackReader::Source::RegularFile));
  EXPECT_EQ(readAll(byDescriptor), readAll(byPath));
  ASSERT_TRUE(byDescriptor.seek(0.5));
  ASSERT_TRUE(byPath.seek(0.5));
  EXPECT_EQ(readAll(byDescriptor), readAll(byPath));
  EXPECT_NEAR(byDescriptor.duration(), 1.0, 1e-3);
}

// The output changes without opening the file again (which a pipe could not do).
TEST_F(SoundFiles, OutputChangesWithoutOpeningAgain)
{
  const std::string path = make("s16.wav", 48000, true, "-c:a pcm_s16le");
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  std::thread writer([&] {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t n = write(pipeEnds[1], bytes.data() + at, bytes.size() - at);
      if (n <= 0)
        break;
      at += size_t(n);
    }
    close(pipeEnds[1]);
  });
  SoundtrackReader reader;
  std::string error;
  const std::string name = "/dev/fd/" + std::to_string(pipeEnds[0]);
  ASSERT_TRUE(reader.open(name.c_str(), 48000, 2, &error)) << error;
  EXPECT_FALSE(reader.setOutput(0, 2));
  ASSERT_TRUE(reader.setOutput(24000, 1));
  EXPECT_EQ(reader.sampleRate(), 24000);
  EXPECT_EQ(reader.channels(), 1);
  EXPECT_NEAR(double(readAll(reader).size()), 24000, 2);
  writer.join();
  close(pipeEnds[0]);
}

} // namespace
