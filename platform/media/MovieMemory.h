#ifndef TROVIX_PLATFORM_MOVIE_MEMORY_H
#define TROVIX_PLATFORM_MOVIE_MEMORY_H

#include <cstdint>
#include <string>

// What encoding a movie takes of memory, told before it starts so that a movie that
// cannot fit is refused in one line instead of being killed by the kernel half way, or
// ending in an allocation failure deep inside an encoder's threads.

// The memory the process may still take: of the machine (available memory and swap, and
// what its control group allows), and of its address space (the address-space limit,
// ulimit -v, less what it maps already). -1 where nothing limits it or it cannot be told.
struct MemoryRoom {
  int64_t physical = -1;
  int64_t addressSpace = -1;
};
MemoryRoom media_memory_room();

// What an encoder holds while it works on frames of `pixels` (its reference and
// look-ahead frames, its threads' buffers), besides the pictures waiting for it: in
// memory, and mapped into the address space (which counts memory reserved and not yet
// touched too). Measured with frames of 4096x4096 and 6144x6144 (docs/performance.md,
// "Memory of a movie"). An encoder not measured is taken to hold four pictures of
// `pictureBytesPerPixel`.
struct EncoderMemory {
  int64_t resident = 0;
  int64_t mapped = 0;
};
EncoderMemory media_encoder_memory(const std::string& encoder, int64_t pixels, double pictureBytesPerPixel);

// An amount of memory for people: "31 GB", "2.5 GB", "850 MB".
std::string media_memory_text(int64_t bytes);

#endif
