#ifndef TROVIX_ADLER32_H
#define TROVIX_ADLER32_H

#include <cstddef>
#include <cstdint>

// The Adler-32 checksum of bytes (RFC 1950): 1 for no bytes.
uint32_t adler32(const unsigned char* bytes, size_t size);

#endif
