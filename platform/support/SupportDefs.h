/*
 * Gathers the fixed-width integer names, status codes and type codes behind one include.
 */
#ifndef TROVIX_PLATFORM_SUPPORT_DEFS_H
#define TROVIX_PLATFORM_SUPPORT_DEFS_H

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
/* Must stay signed, since error codes are negative and B_OK is 0. */
typedef int32 status_t;
typedef uint32 type_code;
typedef int64 bigtime_t;

#include "Errors.h"
#include "TypeConstants.h"

#endif
