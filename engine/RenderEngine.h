#ifndef TROVIX_RENDER_ENGINE_H
#define TROVIX_RENDER_ENGINE_H

#include "FrameRange.h"
#include "FrameSink.h"
#include "WorkerPool.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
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

// The memory of one frame as a sink takes it: its colours (32 bytes a point), its RGB
// bytes (3), or none (checksums and nothing: each render thread then works in rows of
// its own).
int64_t frameMemory(const FrameFormat& format, FrameContent content);
// Frames whose memory passes this are rendered one at a time, not two.
inline constexpr int64_t kFrameMemoryBudget = int64_t(256) << 20;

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
  // One width x height frame at document time t as 8-bit RGB bytes (VisualLayer::toRGB24),
  // without a frame of colours: 3 bytes a point.
  std::vector<unsigned char> renderFrameBytes(double t, int width, int height);

  // Frames `frames.first` to `frames.first + frames.count - 1` of the span that begins at
  // `from` (frame k at frameTime(from, k, fps)), in the sink's format, into the sink
  // under their index k, the next frames rendering while the sink takes the current one.
  // Between initializeForRendering and deinitializeRendering of the document, which the
  // caller does. `stopRequested` is asked between frames; it ends the render with an
  // interruption (HostError), as does a frame that the render threads leave unfinished
  // (stopRowsWhen). `progress` is told the number of frames finished.
  //
  // A failure on a render thread (not enough memory, an exception of an add-on) ends
  // the frame's tasks and is thrown here, as it would be by a single thread.
  void run(double from, FrameRange frames, const FrameFormat& format, FrameSink& sink,
           const std::function<bool()>& stopRequested,
           const std::function<void(int64_t done)>& progress);

  // The render threads ask `interrupted` (safe to call from any thread, such as a
  // signal's flag) between rows: a frame of a heavy document may take minutes, and an
  // interruption ends it at the next row. The frame is then not used.
  void stopRowsWhen(bool (*interrupted)()) { rowsInterrupted = interrupted; }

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
    void* picture = nullptr; // the sink's, for FrameContent::Picture
    // The first failure of a task; the others stop at their next row.
    std::atomic<bool> failed{false};
    std::atomic<bool> unfinished{false}; // a task stopped on an interruption
    std::mutex failureLock;
    std::exception_ptr failure;
    void fail(std::exception_ptr e);
    // After group.wait(): throws the failure, if any.
    void rethrowFailure();
  };
  // Starts the tasks of one width x height frame, `inFlight` frames rendering at once:
  // into `colours` (width * height of them) unless it is null, and into the job's RGB
  // bytes, band checksums or a picture of the converter as `content` asks.
  void startFrame(double t, int width, int height, Color* colours, FrameJob& job, int inFlight,
                  FrameContent content, PictureConverter* converter = nullptr);
  static uint32_t frameChecksum(const FrameJob& job, int width, int height);
  // Waits for a frame rendered on its own; throws what ended it early.
  static void finishAlone(FrameJob& job);
  const DemoProject& document;
  bool (*rowsInterrupted)() = nullptr;
  WorkerPool pool;
};

#endif
