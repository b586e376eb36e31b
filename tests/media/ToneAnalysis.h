// Test helpers: a sine tone written as an ordinary 16-bit WAV file, the sound of a movie
// decoded by ffmpeg at the rate it holds, and what a tone in it looks like: its pitch,
// level, where it starts and the samples where a cycle breaks (samples lost or repeated
// at a block boundary, clicks).
#ifndef TROVIX_TESTS_TONE_ANALYSIS_H
#define TROVIX_TESTS_TONE_ANALYSIS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The output of a shell command.
inline std::string toneCommandOutput(const std::string& command)
{
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return out;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, n);
  pclose(pipe);
  return out;
}

// A WAV file of 16-bit samples in the plain format (WAVE_FORMAT_PCM, no channel mask):
// `samples` interleaved.
inline bool writeWav16(const std::string& path, int rate, int channels, const std::vector<int16_t>& samples)
{
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1); // PCM
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) * 2);
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
  return static_cast<bool>(out);
}

// 0.5 sin(2 pi 1000 t) on every channel, for `seconds`.
inline bool writeToneWav(const std::string& path, int rate, int channels, double seconds, double frequency = 1000)
{
  const int64_t frames = std::llround(seconds * rate);
  std::vector<int16_t> samples(size_t(frames) * size_t(channels));
  for (int64_t n = 0; n < frames; n++)
    for (int c = 0; c < channels; c++)
      samples[size_t(n) * channels + c] =
          static_cast<int16_t>(std::lround(16384 * std::sin(2 * M_PI * frequency * double(n) / rate)));
  return writeWav16(path, rate, channels, samples);
}

struct DecodedSound {
  std::string codec;
  int rate = 0;
  int channels = 0;
  double startTime = 0;
  double statedDuration = 0; // what the container says; 0 when it says nothing
  std::vector<float> samples; // interleaved
  int64_t frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

// The first sound stream of a file, decoded by ffmpeg as floats at the rate it holds.
inline DecodedSound decodeSound(const std::string& path)
{
  DecodedSound sound;
  const std::string quoted = "'" + path + "'";
  std::istringstream lines(toneCommandOutput(
      "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels,start_time,duration "
      "-of default=nw=1 " + quoted));
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(lines, line);)
    if (const auto equals = line.find('='); equals != std::string::npos)
      values[line.substr(0, equals)] = line.substr(equals + 1);
  sound.codec = values["codec_name"];
  sound.rate = std::atoi(values["sample_rate"].c_str());
  sound.channels = std::atoi(values["channels"].c_str());
  sound.startTime = std::atof(values["start_time"].c_str());
  sound.statedDuration = values["duration"] == "N/A" ? 0 : std::atof(values["duration"].c_str());
  const std::string out = toneCommandOutput("ffmpeg -v error -i " + quoted + " -map 0:a:0 -f f32le -");
  sound.samples.resize(out.size() / sizeof(float));
  std::memcpy(sound.samples.data(), out.data(), sound.samples.size() * sizeof(float));
  return sound;
}

struct ToneReport {
  double frequency = 0;  // Hz, from the zero crossings
  double amplitude = 0;  // from the level
  double lagSamples = 0; // how late the tone starts, from the phase of its first 20 ms
  int brokenSamples = 0; // where a sample is not what the cycle before it leads to
  double peakAfterEnd = 0;
};

// A tone of `frequency` on one channel, `frames` samples long from the first.
inline ToneReport analyseTone(const DecodedSound& sound, int channel, double frequency, int64_t frames)
{
  ToneReport report;
  std::vector<double> x;
  for (int64_t n = 0; n < sound.frames(); n++)
    x.push_back(sound.samples[size_t(n) * sound.channels + channel]);
  const int64_t end = std::min<int64_t>(frames, int64_t(x.size()));
  const double w = 2 * M_PI * frequency / sound.rate;
  const int64_t margin = sound.rate / 100; // 10 ms at each end: a lossy codec's edges
  double energy = 0;
  int64_t counted = 0;
  double firstCrossing = -1, lastCrossing = -1;
  int crossings = 0;
  for (int64_t n = margin; n + 1 < end - margin; n++) {
    energy += x[n] * x[n];
    counted++;
    if (x[n] < 0 && x[n + 1] >= 0) {
      const double at = double(n) + x[n] / (x[n] - x[n + 1]);
      if (firstCrossing < 0)
        firstCrossing = at;
      lastCrossing = at;
      crossings++;
    }
  }
  if (crossings > 1)
    report.frequency = (crossings - 1) * double(sound.rate) / (lastCrossing - firstCrossing);
  if (counted > 0)
    report.amplitude = std::sqrt(2 * energy / double(counted));
  // x[n] = A sin(w (n - lag)): the sums against sine and cosine give the phase.
  double s = 0, c = 0;
  for (int64_t n = 0; n < sound.rate / 50 && n < end; n++) {
    s += x[n] * std::sin(w * double(n));
    c += x[n] * std::cos(w * double(n));
  }
  report.lagSamples = std::atan2(-c, s) / w;
  // A sine follows x[n] = 2 cos(w) x[n-1] - x[n-2]; a lost, repeated or spoilt sample
  // departs from it by far more than a codec's noise.
  const double limit = 0.1 * std::max(report.amplitude, 0.01);
  for (int64_t n = 2; n < end - margin; n++)
    if (std::fabs(x[n] - (2 * std::cos(w) * x[n - 1] - x[n - 2])) > limit)
      report.brokenSamples++;
  for (int64_t n = end + sound.rate / 200; n < int64_t(x.size()); n++) // 5 ms after the end on
    report.peakAfterEnd = std::max(report.peakAfterEnd, std::fabs(x[n]));
  return report;
}

#endif
