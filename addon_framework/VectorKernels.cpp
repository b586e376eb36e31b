/*
 * Chooses between the AVX2 and the portable loops on first use and keeps the answer in function
 * statics, so later changes of the environment have no effect.
 */
#include "VectorKernels.h"

#include <cstdlib>
#include <cstring>

bool processorHasAvx2()
{
#if TROVIX_HAVE_AVX2_KERNELS
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }();
  return has;
#else
  return false;
#endif
}

Kernels chosenKernels()
{
  static const Kernels chosen = [] {
    const char* asked = std::getenv("TROVIX_KERNELS");
    // Other values leave the choice to the processor.
    if (asked != nullptr && std::strcmp(asked, "portable") == 0)
      return Kernels::Portable;
    return processorHasAvx2() ? Kernels::Avx2 : Kernels::Portable;
  }();
  return chosen;
}
