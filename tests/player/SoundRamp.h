#ifndef TROVIX_SOUND_RAMP_H
#define TROVIX_SOUND_RAMP_H

// A sound whose samples tell their own time, and reading back what SDL's disk audio
// driver wrote of it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// A stereo WAV of `seconds` at 48000 Hz whose samples tell their own time: 0.05 + t / 32
// in both channels (16 bits: a step is about a millisecond).
inline void writeTimeRamp(const std::string& path, double seconds)
{
  const uint32_t rate = 48000, frames = static_cast<uint32_t>(seconds * rate), bytes = frames * 4;
  std::string wav = "RIFF";
  const auto u32 = [&](uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
  u32(36 + bytes);
  wav += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(2);
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(16);
  wav += "data";
  u32(bytes);
  for (uint32_t i = 0; i < frames; i++) {
    const int16_t v = static_cast<int16_t>(std::lround((0.05 + double(i) / rate / 32) * 32767));
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v));
  }
  std::ofstream(path, std::ios::binary) << wav;
}

// The runs of sound that SDL's disk driver wrote (float samples, two channels), as the
// times of writeTimeRamp: silence (pauses) left out, a new run where the time jumps.
struct SoundRun {
  double first, last;
};
inline std::vector<SoundRun> soundRuns(const std::string& raw)
{
  std::vector<SoundRun> runs;
  const size_t frames = raw.size() / 8;
  double previous = 0;
  for (size_t i = 0; i < frames; i++) {
    float left;
    std::memcpy(&left, raw.data() + i * 8, 4);
    if (left == 0)
      continue;
    const double t = (double(left) - 0.05) * 32;
    if (runs.empty() || std::fabs(t - previous) > 0.01)
      runs.push_back(SoundRun{t, t});
    runs.back().last = t;
    previous = t;
  }
  return runs;
}

#endif
