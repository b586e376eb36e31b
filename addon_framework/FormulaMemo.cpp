#include "FormulaMemo.h"

#include "parser.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct MemoEntry {
  const char* textAddress = nullptr; // where the text lived; a hint, the copy decides
  uint64_t timeBits = 0;
  std::string text;
  double value = 0.0;
};

constexpr size_t kMemoSlots = 64;

thread_local MemoEntry memo[kMemoSlots];

uint64_t bitsOf(double time)
{
  uint64_t bits;
  std::memcpy(&bits, &time, sizeof bits);
  return bits;
}

size_t slotFor(const char* text, uint64_t timeBits)
{
  uint64_t h = reinterpret_cast<uintptr_t>(text) ^ (timeBits * 0x9E3779B97F4A7C15ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<size_t>(h % kMemoSlots);
}

} // namespace

double memoizedParse(const char* text, double time)
{
  const uint64_t timeBits = bitsOf(time);
  MemoEntry& entry = memo[slotFor(text, timeBits)];
  if (entry.textAddress == text && entry.timeBits == timeBits && entry.text == text)
    return entry.value;

  const double value = parse(text, time);
  entry.textAddress = text;
  entry.timeBits = timeBits;
  entry.text = text;
  entry.value = value;
  return value;
}
