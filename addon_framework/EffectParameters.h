#ifndef TROVIX_EFFECT_PARAMETERS_H
#define TROVIX_EFFECT_PARAMETERS_H

#include "TrovixAddOnConfiguration.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// The parameters of a renderer's configuration at one local time as plain values: its
// formulas evaluated at that time, its numbers, counts, layer numbers and colours. The
// effect shapes keep one EffectParameters per effect and thread and ask `at` in render
// and renderRun: every point and every run of a frame is answered from one resolution per
// event and thread.
//
// Values are remembered under the configuration's fields stamp, which every change of a
// field renews and which no two messages share, a reading stamp of the caller's (what the
// configuration read when its rendering run started: its colours), the stamp of the
// document's words its formulas may read (the event moved, the tempo, a track changed)
// and the bits of the time: a changed field, a new run, another configuration, a change
// of the document's words or another time resolves them anew.
template <class Values>
class EffectParameters {
public:
  using Resolve = void (*)(const TrovixAddOnConfiguration& configuration, double time, Values& values);

  // A copy: a request made while it is in use may resolve other values on this thread.
  Values at(const TrovixAddOnConfiguration& configuration, uint64_t reading, double time, Resolve resolve)
  {
    const uint64_t stamp = configuration.FieldsStamp();
    const uint64_t context = configuration.formulaContextStamp();
    const uint64_t timeBits = std::bit_cast<uint64_t>(time);
    Entry& e = entries[slot(stamp, reading, timeBits)];
    if (e.stamp != stamp || e.reading != reading || e.context != context || e.timeBits != timeBits) {
      resolve(configuration, time, e.values);
      e.stamp = stamp;
      e.reading = reading;
      e.context = context;
      e.timeBits = timeBits;
    }
    return e.values;
  }

private:
  // Several events of one effect in one frame (at one time each) keep their values side
  // by side.
  static constexpr size_t kEntries = 8;
  struct Entry {
    uint64_t stamp = 0; // stamps start at 1: nothing resolved yet
    uint64_t reading = 0;
    uint64_t context = 0;
    uint64_t timeBits = 0;
    Values values{};
  };
  static size_t slot(uint64_t stamp, uint64_t reading, uint64_t timeBits)
  {
    uint64_t h = ((stamp + reading * 0xD6E8FEB86659FD93ull) * 0x9E3779B97F4A7C15ull) ^ timeBits;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h >> 61); // the top three bits: 0 to kEntries - 1
  }
  Entry entries[kEntries];
};

#endif
