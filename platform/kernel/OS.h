#ifndef TROVIX_PLATFORM_OS_H
#define TROVIX_PLATFORM_OS_H

#include "SupportDefs.h"

// Sleeps for at least the given number of microseconds (resuming after signals).
// B_OK, or B_BAD_VALUE for a negative time.
status_t snooze(bigtime_t microseconds);

// Microseconds on a monotonic clock (CLOCK_MONOTONIC); only differences are meaningful.
bigtime_t system_time();

#endif
