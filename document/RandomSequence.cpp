/*
 * Gives each thread its drand48 numbers from one of three states: that of a placed row, the
 * process's own drand48 state, or a state of the thread. state and setState choose among them, a
 * placed row first. draw and skip read the state once, move it on by the same number of steps and
 * store it, so either can replace the other without shifting later numbers.
 */
#include "RandomSequence.h"

#include "Drand48.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> sharedSequenceTaken{false};
std::atomic<uint32_t> ownSequences{0};

thread_local RandomSequence sequence;

using rand48::kMask;
using rand48::step;
using rand48::value;

// Four steps at once: four interleaved chains give the same numbers as one, without each
// step waiting for the multiplication before it.
constexpr rand48::Jump kFourSteps = rand48::jumpOf(4);

uint64_t fromShorts(const unsigned short s[3])
{
  return uint64_t(s[0]) | uint64_t(s[1]) << 16 | uint64_t(s[2]) << 32;
}

void toShorts(uint64_t x, unsigned short s[3])
{
  s[0] = static_cast<unsigned short>(x);
  s[1] = static_cast<unsigned short>(x >> 16);
  s[2] = static_cast<unsigned short>(x >> 32);
}

// The process's drand48 state, read by setting it (seed48 answers the former state) and
// setting it back.
uint64_t processState()
{
  unsigned short any[3] = {0, 0, 0};
  // The answer of seed48 points to a buffer that its next call overwrites, so the state is copied
  // into x first.
  const uint64_t x = fromShorts(seed48(any));
  toShorts(x, any);
  seed48(any);
  return x;
}

void setProcessState(uint64_t x)
{
  unsigned short s[3];
  toShorts(x, s);
  seed48(s);
}

// splitmix64's finaliser: every bit of the input moves about half the bits of the output.
uint64_t mixed(uint64_t z)
{
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

} // namespace

RandomSequence& RandomSequence::ofThisThread() { return sequence; }

RandomSequence::~RandomSequence()
{
  // Lets a thread that starts its sequence later take over the process's sequence.
  if (shared)
    sharedSequenceTaken.store(false, std::memory_order_release);
}

void RandomSequence::start()
{
  bool expected = false;
  // Of several threads arriving at once, just one can change false to true and share the process's
  // state.
  shared = sharedSequenceTaken.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
  if (!shared) {
    const uint32_t n = ownSequences.fetch_add(1, std::memory_order_relaxed) + 1;
    // The first such thread has n = 1 and starts from 0x1330E.
    own = 0x330E | uint64_t(n) << 16;
  }
  started = true;
}

uint64_t RandomSequence::rowStart(double time, int row)
{
  uint64_t bits;
  // The exact bits of the time count, so times that differ only in the last bit give unrelated
  // rows.
  std::memcpy(&bits, &time, sizeof bits);
  return mixed(mixed(bits) ^ (uint64_t(uint32_t(row)) + 0x9E3779B97F4A7C15ull)) & kMask;
}

void RandomSequence::placeRow(double time, int row)
{
  placedState = rowStart(time, row);
  placed = true;
}

uint64_t RandomSequence::state() const { return placed ? placedState : shared ? processState() : own; }

void RandomSequence::setState(uint64_t x)
{
  if (placed)
    placedState = x;
  else if (shared)
    setProcessState(x);
  else
    own = x;
}

void RandomSequence::draw(double* values, int count, bool remember)
{
  if (count <= 0)
    return;
  // A thread drawing from a placed row needs no sequence of its own yet, and so does not claim the
  // process's.
  if (!started && !placed)
    start();
  uint64_t x = state();
  if (remember) {
    rememberedState = x;
    remembered = true;
  }
  int i = 0;
  if (count >= 8) {
    // The lanes hold the next four states and each jumps four steps per round, so values come out
    // in sequence order. x follows the last value written: for count = 10, two rounds give eight
    // numbers and the loop below draws the last two from there.
    uint64_t lane[4];
    lane[0] = step(x);
    for (int j = 1; j < 4; j++)
      lane[j] = step(lane[j - 1]);
    for (; i + 4 <= count; i += 4) {
      for (int j = 0; j < 4; j++) {
        values[i + j] = value(lane[j]);
        x = lane[j];
        lane[j] = kFourSteps.from(lane[j]);
      }
    }
  }
  for (; i < count; i++) {
    x = step(x);
    values[i] = value(x);
  }
  setState(x);
}

uint64_t RandomSequence::skip(int count, bool remember)
{
  if (!started && !placed)
    start();
  const uint64_t x = state();
  if (remember) {
    rememberedState = x;
    remembered = true;
  }
  // One jump of count steps leaves the state where draw would after count numbers.
  if (count > 0)
    setState(rand48::jumpOf(uint64_t(count)).from(x));
  return x;
}

void RandomSequence::rewind()
{
  // The state goes back into whichever sequence is current, so rewind has to come before the next
  // placeRow or unplace. It works once for each remembered draw.
  if (remembered)
    setState(rememberedState);
  remembered = false;
}
