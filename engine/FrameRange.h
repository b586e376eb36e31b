#ifndef TROVIX_FRAME_RANGE_H
#define TROVIX_FRAME_RANGE_H

#include <cstdint>
#include <string>

// A contiguous run of frames of a render's frame sequence: frames first to
// first + count - 1, each keeping its index in the whole sequence.
struct FrameRange {
  int64_t first = 0;
  int64_t count = 0;
};

// "--frames A-B" (or "A"): frames A to B inclusive of a sequence of `total` frames. A
// must be a frame of the sequence; B beyond the last frame means the last frame.
// Throws HostError (bad input).
FrameRange framesOption(const std::string& text, int64_t total);

// "--chunk I/N": the I-th (1-based) of N contiguous parts of nearly equal length; part I
// covers frames floor((I-1)*total/N) to floor(I*total/N) - 1. N may be at most `total`,
// so that no part is empty. Throws HostError (bad input).
FrameRange chunkOption(const std::string& text, int64_t total);

// A PNG frame name pattern: text with exactly one integer conversion (%d or %i, with
// optional flags 0 - + or blank and a width of at most 2 digits), "%%" for a percent
// sign, and no '/'. Throws HostError (bad input) naming --pattern.
class FramePattern {
public:
  explicit FramePattern(const std::string& pattern = "frame_%06d.png");
  std::string name(int64_t index) const;

private:
  std::string before, conversion, after;
};

#endif
