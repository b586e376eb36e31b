#ifndef TROVIX_VECTOR_KERNELS_H
#define TROVIX_VECTOR_KERNELS_H

// The loops where the time of a frame goes come in two forms: portable code, and a form
// written for AVX2 and FMA (four doubles or eight floats an instruction). Which one runs
// is decided once per process by the processor: the build itself targets plain x86-64,
// so the same program runs everywhere. Both forms give the same bits; TROVIX_KERNELS=portable
// in the environment keeps the portable code, so that tests can run each kernel both
// ways and compare, and a suspected difference can be checked on any machine.
enum class Kernels { Portable, Avx2 };

// Whether this processor has AVX2 and FMA.
bool processorHasAvx2();
// The kernels this process runs: Avx2 where the processor has it, unless the environment
// asks for the portable code.
Kernels chosenKernels();

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TROVIX_HAVE_AVX2_KERNELS 1
// Functions compiled for AVX2 and FMA within a build for plain x86-64; call them only
// when chosenKernels() is Kernels::Avx2. Each ends with _mm256_zeroupper() before it
// returns or calls other code: the compiler does not add it for such functions, and
// code of plain x86-64 that runs while the upper halves of the registers are in use
// runs at a fraction of its speed (the zoom over a picture took half as long again).
#define TROVIX_AVX2 __attribute__((target("avx2,fma")))
#else
#define TROVIX_HAVE_AVX2_KERNELS 0
#endif

#endif
