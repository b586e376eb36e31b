#ifndef TROVIX_FRAME_BYTES_H
#define TROVIX_FRAME_BYTES_H

#include "Color.h"
#include "VectorKernels.h"

#include <cstddef>

// The red, green and blue bytes of `count` colours, into out[0 .. 3 * count): each the
// component * 255 truncated toward zero, of which the low 8 bits remain (VisualLayer::toRGB24),
// with the kernels given; both give the same bytes.
void colorsToRGB24(const Color* colours, size_t count, uint8* out, Kernels kernels);

#endif
