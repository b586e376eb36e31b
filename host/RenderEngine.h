#ifndef TROVIX_RENDER_ENGINE_H
#define TROVIX_RENDER_ENGINE_H

#include "FrameRange.h"
#include "FrameSink.h"
#include "WorkerPool.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DemoProject;
class Color;
class VisualLayer;

// Limits of a render.
inline constexpr int kMaxFrameSide = 16384;
inline constexpr int64_t kMaxFramePixels = int64_t(1) << 28;
inline constexpr double kMaxFramesPerSecond = 1000;
inline constexpr int64_t kMaxFrames = 10000000;
inline constexpr int kMaxJobs = 1024;

// Throws HostError (bad input) when the format breaks a limit; sizeSource and
// rateSource name where the size and the rate came from.
void checkFrameFormat(const FrameFormat& format, const std::string& sizeSource, const std::string& rateSource);

// The frame times of a span: frame k is at from + k / fps, for every k with that time
// before `to`. Throws HostError when there are too many.
int64_t frameCount(double from, double to, double framesPerSecond);
inline double frameTime(double from, int64_t k, double framesPerSecond)
{
  return from + static_cast<double>(k) / framesPerSecond;
}

// Renders frames of a document row by row on a pool of threads. Pixel (column c,
// row r) of a W x H frame is the document's colour at x = c / W, y = r / H, asked from
// the top layer down. A frame is the same whatever the number of threads.
class RenderEngine {
public:
  RenderEngine(const DemoProject& document, int jobs);

  // One frame at document time t into `frame` (already sized).
  void renderFrame(double t, VisualLayer& frame);

  // Frames `frames.first` to `frames.first + frames.count - 1` of the span that begins at
  // `from` (frame k at frameTime(from, k, fps)), in the sink's format, into the sink
  // under their index k, the next frames rendering while the sink takes the current one.
  // Between initializeForRendering and deinitializeRendering of the document, which the
  // caller does. `stopRequested` is asked between frames; it ends the render with an
  // interruption (HostError). `progress` is told the number of frames finished.
  void run(double from, FrameRange frames, const FrameFormat& format, FrameSink& sink,
           const std::function<bool()>& stopRequested,
           const std::function<void(int64_t done)>& progress);

  WorkerPool& workers() { return pool; }

private:
  // A frame being rendered: its tasks take bands of rows one at a time; with the frame's
  // 8-bit RGB bytes or the checksums of its bands when the sink takes them.
  struct FrameJob {
    std::atomic<int> nextRow{0};
    TaskGroup group;
    int band = 1;
    std::vector<unsigned char> rgb24;
    std::vector<uint32_t> bandSums;
  };
  // Starts the tasks of one width x height frame, `inFlight` frames rendering at once:
  // into `colours` (width * height of them) unless it is null, and into the job's RGB
  // bytes or band checksums as `content` asks.
  void startFrame(double t, int width, int height, Color* colours, FrameJob& job, int inFlight,
                  FrameContent content);
  static uint32_t frameChecksum(const FrameJob& job, int width, int height);

  const DemoProject& document;
  WorkerPool pool;
};

#endif
