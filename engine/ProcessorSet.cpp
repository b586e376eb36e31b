#include "ProcessorSet.h"

#include <sched.h>

#include <cerrno>

#include <thread>

int usableProcessors()
{
  // The set may be larger than a cpu_set_t on machines with many processors: the size
  // grows until the kernel takes it.
  for (int processors = CPU_SETSIZE; processors <= (1 << 16); processors *= 2) {
    cpu_set_t* set = CPU_ALLOC(processors);
    if (set == nullptr)
      break;
    const size_t bytes = CPU_ALLOC_SIZE(processors);
    CPU_ZERO_S(bytes, set);
    const int status = sched_getaffinity(0, bytes, set);
    const int count = status == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (status == 0)
      return count > 0 ? count : 1;
    if (errno != EINVAL)
      break;
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}
