#ifndef TROVIX_ADLER32_H
#define TROVIX_ADLER32_H

#include "VectorKernels.h"

#include <cstddef>
#include <cstdint>

// The Adler-32 checksum of bytes (RFC 1950): 1 for no bytes.
uint32_t adler32(const unsigned char* bytes, size_t size);
// The checksum `sum` of some bytes continued over more bytes.
uint32_t adler32Continue(uint32_t sum, const unsigned char* bytes, size_t size);
// The same with the kernels given; both give the same checksum.
uint32_t adler32Continue(uint32_t sum, const unsigned char* bytes, size_t size, Kernels kernels);
// The checksum of bytes X followed by bytes Y, from adler32 of X, adler32 of Y and the
// length of Y.
uint32_t adler32Combine(uint32_t first, uint32_t second, size_t secondSize);

#endif
