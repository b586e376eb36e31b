#ifndef TROVIX_PROCESSOR_SET_H
#define TROVIX_PROCESSOR_SET_H

// The processors this process may run on (sched_getaffinity: taskset, cgroup cpusets,
// a batch system's allocation), not the machine's count; at least 1. Where the set
// cannot be read, the machine's count.
int usableProcessors();

#endif
