// A 1 kHz tone through every movie format with sound, decoded by ffmpeg as players do:
// its pitch, its length, where it starts and that no cycle of it is broken, from
// ordinary 16-bit WAV files (which name no channel layout) at 44.1, 48 and 22.05 kHz,
// mono and stereo.
#include "MovieWriter.h"
#include "ToneAnalysis.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Tones : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    std::string pattern = (fs::temp_directory_path() / "trovix-tone-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  static void TearDownTestSuite()
  {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  static fs::path dir;
};

fs::path Tones::dir;

struct Container {
  const char* extension;
  const char* codec;
  bool exactLength; // else (AAC) the last packet decodes whole: up to 1023 silent samples more
};

TEST_F(Tones, EveryContainerKeepsPitchLengthAndEveryCycle)
{
  const Container containers[] = {
      {"mp4", "aac", false}, {"webm", "opus", true}, {"mkv", "opus", true},
      {"mov", "aac", false}, {"avi", "pcm_s16le", true},
  };
  // Ten frames at 10 frames/s: one second of sound.
  constexpr int kFrames = 10;
  constexpr double kSeconds = 1.0;
  for (const int rate : {44100, 48000, 22050}) {
    for (const int channels : {1, 2}) {
      const std::string tone = (dir / ("tone-" + std::to_string(rate) + "-" + std::to_string(channels) + ".wav")).string();
      ASSERT_TRUE(writeToneWav(tone, rate, channels, kSeconds)) << tone;
      for (const Container& c : containers) {
        const std::string name = std::to_string(rate) + " Hz " + std::to_string(channels) + " ch ." + c.extension;
        SCOPED_TRACE(name);
        MovieSettings s;
        s.path = (dir / ("movie." + std::string(c.extension))).string();
        s.width = 16;
        s.height = 16;
        s.framesPerSecond = 10;
        s.soundtrack = tone;
        MovieWriter movie;
        ASSERT_TRUE(movie.open(s)) << movie.failureText();
        const std::vector<unsigned char> black(size_t(16) * 16 * 3, 0);
        for (int f = 0; f < kFrames; f++)
          ASSERT_TRUE(movie.writeRgb(black.data())) << movie.failureText();
        ASSERT_TRUE(movie.close()) << movie.failureText();

        const DecodedSound sound = decodeSound(s.path);
        EXPECT_EQ(sound.codec, c.codec);
        ASSERT_EQ(sound.channels, channels);
        ASSERT_GT(sound.rate, 0);
        // The sound starts with the pictures, at 0, and says it lasts what they do.
        EXPECT_NEAR(sound.startTime, 0.0, c.extension == std::string("webm") || c.extension == std::string("mkv")
                                              ? 0.0071 // Opus' priming, before 0 and skipped
                                              : 1e-6);
        if (sound.statedDuration > 0) {
          EXPECT_NEAR(sound.statedDuration, kSeconds, 1e-6);
        }
        const int64_t expected = static_cast<int64_t>(kSeconds * sound.rate);
        if (c.exactLength) {
          EXPECT_EQ(sound.frames(), expected);
        } else {
          EXPECT_GE(sound.frames(), expected);
          EXPECT_LT(sound.frames(), expected + 1024);
        }
        for (int channel = 0; channel < channels; channel++) {
          SCOPED_TRACE("channel " + std::to_string(channel));
          const ToneReport tone = analyseTone(sound, channel, 1000, expected);
          EXPECT_NEAR(tone.frequency, 1000, 0.2);
          EXPECT_NEAR(tone.amplitude, 0.5, 0.05);
          EXPECT_NEAR(tone.lagSamples, 0, 0.5);
          EXPECT_EQ(tone.brokenSamples, 0);
          EXPECT_LT(tone.peakAfterEnd, 0.02); // what follows the end is silence
        }
      }
    }
  }
}

} // namespace
