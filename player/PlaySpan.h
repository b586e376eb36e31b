#ifndef TROVIX_PLAY_SPAN_H
#define TROVIX_PLAY_SPAN_H

#include "RenderEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The span being played: `frames` frames from `from` at `fps`, frame k at
// frameTime(from, k, fps), as `render` numbers them. The play position is measured in
// seconds from `from`; when the span loops it goes on counting up, one lap after the
// other, and a frame's sequence number is lap * frames + k.
struct PlaySpan {
  double from = 0;
  double to = 0;
  double fps = 25;
  int64_t frames = 0;

  PlaySpan() = default;
  PlaySpan(double from, double to, double fps) : from(from), to(to), fps(fps), frames(frameCount(from, to, fps)) {}

  double lapSeconds() const { return static_cast<double>(frames) / fps; }
  int64_t frameOf(int64_t sequence) const { return sequence % frames; }
  int64_t lapOf(int64_t sequence) const { return sequence / frames; }
  // The document time of the frame at that sequence number.
  double timeOf(int64_t sequence) const { return frameTime(from, frameOf(sequence), fps); }
  // The play position at which that frame is due.
  double positionOf(int64_t sequence) const { return static_cast<double>(sequence) / fps; }
  // The frame due at a play position (the one whose time has come and whose successor's
  // has not); the small allowance keeps a position set to a frame's time on that frame.
  int64_t sequenceAt(double position) const
  {
    return std::max<int64_t>(0, static_cast<int64_t>(std::floor(position * fps + 1e-6)));
  }
};

#endif
