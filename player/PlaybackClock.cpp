/*
 * Keeps the position as a base plus, while running, what the source has measured since its last
 * begin(). Every change of state folds the elapsed time into the base or replaces the base, under
 * the mutex.
 */
#include "PlaybackClock.h"

double PlaybackClock::position() const
{
  std::lock_guard lock(mutex);
  return isRunning ? base + source->elapsed() : base;
}

bool PlaybackClock::running() const
{
  std::lock_guard lock(mutex);
  return isRunning;
}

void PlaybackClock::setSource(TimeSource& next)
{
  std::lock_guard lock(mutex);
  if (&next == source)
    return;
  if (isRunning) {
    // The old source's time is banked before it ends, so the position does not jump.
    base += source->elapsed();
    source->end();
    next.begin(base);
  }
  source = &next;
}

void PlaybackClock::run()
{
  std::lock_guard lock(mutex);
  if (isRunning)
    return;
  source->begin(base);
  isRunning = true;
}

void PlaybackClock::hold()
{
  std::lock_guard lock(mutex);
  if (!isRunning)
    return;
  base += source->elapsed();
  source->end();
  isRunning = false;
}

void PlaybackClock::set(double position)
{
  std::lock_guard lock(mutex);
  base = position;
  if (isRunning) {
    source->end();
    source->begin(base);
  }
}
