#include "FormulaMemo.h"

#include "Message.h"
#include "parser.h"

#include <cstring>

namespace {

// Names up to this many characters (without the terminating zero) are remembered;
// longer ones are evaluated on every call.
constexpr size_t kMaxName = 39;

struct MemoEntry {
  uint64_t stamp = 0; // 0: empty (stamps start at 1)
  uint64_t timeBits = 0;
  double value = 0.0;
  char name[kMaxName + 1] = {};
};

// Two ways per set: a new value goes into the first way and the one it replaces moves to
// the second, so two fields that meet in one set do not push each other out.
constexpr size_t kSets = 128;

thread_local constinit MemoEntry memo[kSets][2];

uint64_t bitsOf(double time)
{
  uint64_t bits;
  std::memcpy(&bits, &time, sizeof bits);
  return bits;
}

size_t setFor(uint64_t stamp, const char* name, uint64_t timeBits)
{
  uint64_t h = stamp * 0x9E3779B97F4A7C15ull ^ timeBits ^ (reinterpret_cast<uintptr_t>(name) << 7);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<size_t>(h % kSets);
}

bool sameName(const char* stored, const char* asked)
{
  for (;; stored++, asked++) {
    if (*stored != *asked)
      return false;
    if (*stored == '\0')
      return true;
  }
}

bool holds(const MemoEntry& e, uint64_t stamp, uint64_t timeBits, const char* name)
{
  return e.stamp == stamp && e.timeBits == timeBits && sameName(e.name, name);
}

} // namespace

double memoizedField(const BMessage& message, const char* name, double time)
{
  if (name == nullptr)
    return 0.0;
  const uint64_t stamp = message.FieldsStamp();
  const uint64_t timeBits = bitsOf(time);
  MemoEntry* set = memo[setFor(stamp, name, timeBits)];
  if (holds(set[0], stamp, timeBits, name))
    return set[0].value;
  if (holds(set[1], stamp, timeBits, name))
    return set[1].value;

  const char* text = message.FindString(name, 0);
  if (text == nullptr)
    return 0.0;
  const double value = parse(text, time);
  const size_t length = std::strlen(name);
  if (length <= kMaxName) {
    set[1] = set[0];
    set[0].stamp = stamp;
    set[0].timeBits = timeBits;
    set[0].value = value;
    std::memcpy(set[0].name, name, length + 1);
  }
  return value;
}
