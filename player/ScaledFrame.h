#ifndef TROVIX_SCALED_FRAME_H
#define TROVIX_SCALED_FRAME_H

#include <vector>

// The size a frame is shown at in a room of `roomWidth` x `roomHeight` pixels: its own
// size when it fits, else scaled down, keeping its shape, to the largest that fits (at
// least a pixel each way).
struct ShownSize {
  int width = 0;
  int height = 0;
};
ShownSize fittedSize(int frameWidth, int frameHeight, int roomWidth, int roomHeight);

// A frame of 8-bit RGB (rows from the top) scaled down to `toWidth` x `toHeight`: each
// pixel the mean of the pixels it covers. A frame of that size already is copied.
std::vector<unsigned char> scaledFrame(const std::vector<unsigned char>& rgb, int width, int height, int toWidth,
                                       int toHeight);

#endif
