#ifndef TROVIX_ENLARGED_FRAME_H
#define TROVIX_ENLARGED_FRAME_H

#include <vector>

// A frame of 8-bit RGB (rows from the top) scaled up to `toWidth` x `toHeight` by
// bilinear interpolation between the centres of its pixels (the edges repeat): how a
// frame rendered at a half or a quarter of its size to keep up is shown.
std::vector<unsigned char> enlargedFrame(const std::vector<unsigned char>& rgb, int width, int height, int toWidth,
                                         int toHeight);

#endif
