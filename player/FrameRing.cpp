/*
 * Passes finished frames from a rendering thread to the one that shows them, under a single mutex.
 * `push` and `waitForRoom` block on `room`; `take` never waits for a frame. Whatever may let a
 * waiter go on (frames removed, a new generation, closing) notifies all of them, and each checks
 * its own condition again.
 */
#include "FrameRing.h"

#include <algorithm>

FrameRing::FrameRing(size_t capacity) : limit(std::max<size_t>(capacity, 1)) {}

void FrameRing::restart(uint64_t generation)
{
  std::deque<PlayerFrame> dropped;
  {
    std::lock_guard lock(mutex);
    current = generation;
    dropped.swap(frames); // freed outside the lock
  }
  room.notify_all();
}

bool FrameRing::waitForRoom(uint64_t generation, size_t most)
{
  std::unique_lock lock(mutex);
  // At least 1, because fewer than 0 frames can never be held; at most the capacity: with 10,
  // asking for 3 gives 3 and SIZE_MAX gives 10.
  const size_t wanted = std::min(limit, std::max<size_t>(most, 1));
  room.wait(lock, [&] { return closed || generation != current || frames.size() < wanted; });
  return !closed && generation == current;
}

bool FrameRing::push(PlayerFrame&& frame)
{
  std::unique_lock lock(mutex);
  room.wait(lock, [&] { return closed || frame.generation != current || frames.size() < limit; });
  if (closed || frame.generation != current)
    return false;
  frames.push_back(std::move(frame));
  return true;
}

bool FrameRing::take(int64_t sequence, PlayerFrame& out)
{
  bool found = false;
  std::deque<PlayerFrame> dropped;
  {
    std::lock_guard lock(mutex);
    while (!frames.empty() && frames.front().sequence < sequence) {
      dropped.push_back(std::move(frames.front()));
      frames.pop_front();
    }
    if (!frames.empty() && frames.front().sequence == sequence) {
      out = std::move(frames.front());
      frames.pop_front();
      found = true;
    }
    // Nothing was removed, so there is no new room to announce.
    if (!found && dropped.empty())
      return false;
  }
  room.notify_all();
  return found;
}

int64_t FrameRing::firstSequence() const
{
  std::lock_guard lock(mutex);
  return frames.empty() ? -1 : frames.front().sequence;
}

size_t FrameRing::size() const
{
  std::lock_guard lock(mutex);
  return frames.size();
}

void FrameRing::close()
{
  {
    std::lock_guard lock(mutex);
    closed = true;
  }
  room.notify_all();
}
