/*
 * Converts between microseconds and the system's seconds and nanoseconds, to sleep and to tell the
 * time.
 */
#include "OS.h"

#include <cerrno>
#include <ctime>

status_t snooze(bigtime_t microseconds)
{
  if (microseconds < 0)
    return B_BAD_VALUE;
  struct timespec left;
  left.tv_sec = time_t(microseconds / 1000000);
  left.tv_nsec = long(microseconds % 1000000) * 1000;
  // After a signal, left holds the unslept time, so the retry does not start over.
  while (nanosleep(&left, &left) != 0) {
    if (errno != EINTR)
      return status_from_errno(errno);
  }
  return B_OK;
}

bigtime_t system_time()
{
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return bigtime_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}
