#ifndef TROVIX_DRAND48_H
#define TROVIX_DRAND48_H

#include <cstdint>

// drand48's generator, for code that draws its numbers itself: the 48-bit congruential
// step x' = a x + c modulo 2^48 and the number drawn, x' / 2^48 (exactly the double that
// drand48 and erand48 give). n steps at once are one step with other constants (jumpOf),
// so several numbers further on can be computed side by side.
namespace rand48 {

inline constexpr uint64_t kMultiplier = 0x5DEECE66Dull;
inline constexpr uint64_t kAddend = 0xB;
inline constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;

// x -> multiplier * x + addend, modulo 2^48.
struct Jump {
  uint64_t multiplier;
  uint64_t addend;

  constexpr uint64_t from(uint64_t x) const { return (multiplier * x + addend) & kMask; }
};

// `steps` steps of the generator as one.
constexpr Jump jumpOf(uint64_t steps)
{
  Jump result{1, 0};
  Jump power{kMultiplier, kAddend};
  for (; steps > 0; steps >>= 1) {
    if (steps & 1) // result after power: x -> p.m (r.m x + r.a) + p.a
      result = Jump{(power.multiplier * result.multiplier) & kMask,
                    (power.multiplier * result.addend + power.addend) & kMask};
    power = Jump{(power.multiplier * power.multiplier) & kMask, (power.multiplier * power.addend + power.addend) & kMask};
  }
  return result;
}

constexpr uint64_t step(uint64_t x) { return (kMultiplier * x + kAddend) & kMask; }
// The number drawn when the generator reaches x.
constexpr double value(uint64_t x) { return static_cast<double>(x) * 0x1p-48; }

} // namespace rand48

#endif
