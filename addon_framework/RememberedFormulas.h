#ifndef TROVIX_REMEMBERED_FORMULAS_H
#define TROVIX_REMEMBERED_FORMULAS_H

#include "TrovixAddOnConfiguration.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// The values of a renderer's formula fields at one time, as one render thread last read
// them from one configuration. A renderer keeps one per thread (a thread_local object in
// its own source) and reads the fields again only when the configuration's fields stamp
// or the time differs from the last call, so a frame reads them once per thread while its
// pixels need no lookup at all. The values are the ones FindFormular gives.
template <size_t N>
class RememberedFormulas {
public:
  // The values of the fields `names` (the same names on every call of one object).
  const double* at(const TrovixAddOnConfiguration& configuration, const char* const (&names)[N],
                   double time)
  {
    const uint64_t bits = std::bit_cast<uint64_t>(time);
    const uint64_t current = configuration.FieldsStamp();
    if (stamp != current || timeBits != bits) {
      for (size_t i = 0; i < N; i++)
        values[i] = configuration.FindFormular(names[i], time);
      stamp = current;
      timeBits = bits;
    }
    return values;
  }

private:
  uint64_t stamp = 0; // stamps start at 1: nothing remembered yet
  uint64_t timeBits = 0;
  double values[N] = {};
};

#endif
