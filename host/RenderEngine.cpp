#include "RenderEngine.h"

#include "Color.h"
#include "DemoProject.h"
#include "HostError.h"
#include "TextParse.h"
#include "TrovixLayerRendererAddOn.h"
#include "VisualLayer.h"

#include <algorithm>
#include <cmath>

void checkFrameFormat(const FrameFormat& f, const std::string& sizeSource, const std::string& rateSource)
{
  if (f.width < 1 || f.height < 1 || f.width > kMaxFrameSide || f.height > kMaxFrameSide)
    throw HostError(kExitBadInput, sizeSource + ": frame size " + std::to_string(f.width) + "x" +
                                       std::to_string(f.height) + " is out of range (1 to " +
                                       std::to_string(kMaxFrameSide) + " a side)");
  if (int64_t(f.width) * f.height > kMaxFramePixels)
    throw HostError(kExitBadInput, sizeSource + ": frame size " + std::to_string(f.width) + "x" +
                                       std::to_string(f.height) + " has more than 2^28 pixels");
  if (!(f.framesPerSecond > 0) || f.framesPerSecond > kMaxFramesPerSecond)
    throw HostError(kExitBadInput, rateSource + ": frame rate " + formatNumber(f.framesPerSecond) +
                                       " is out of range (more than 0, at most 1000)");
}

int64_t frameCount(double from, double to, double fps)
{
  if (!(to > from))
    return 0;
  const double estimate = std::ceil((to - from) * fps);
  if (!(estimate <= double(kMaxFrames) + 1))
    throw HostError(kExitBadInput, "the span from " + formatNumber(from) + " to " + formatNumber(to) +
                                       " s at " + formatNumber(fps) + " frames/s has more than " +
                                       std::to_string(kMaxFrames) + " frames");
  // The estimate may be one off in the last bit; the frame times decide.
  int64_t k = std::max<int64_t>(0, static_cast<int64_t>(estimate) - 2);
  while (k > 0 && !(frameTime(from, k - 1, fps) < to))
    k--;
  while (frameTime(from, k, fps) < to)
    k++;
  if (k > kMaxFrames)
    throw HostError(kExitBadInput, "more than " + std::to_string(kMaxFrames) + " frames to render");
  return k;
}

RenderEngine::RenderEngine(const DemoProject& doc, int jobs) : document(doc), pool(jobs) {}

void RenderEngine::startFrame(double t, VisualLayer& frame, FrameJob& job)
{
  const int width = frame.getWidth();
  const int height = frame.getHeight();
  Color* pixels = frame.getPixels();
  const int top = document.getNumberOfLayers() - 1;
  // One task per thread; each takes the next row until none is left, so slow rows even
  // out and a thread that is done moves on to the next frame in the queue.
  const int tasks = std::min(height, pool.threadCount());
  job.nextRow.store(0, std::memory_order_relaxed);
  job.group.reset(tasks);
  for (int i = 0; i < tasks; i++) {
    pool.submit([this, t, width, height, pixels, top, &job] {
      for (int row = job.nextRow.fetch_add(1, std::memory_order_relaxed); row < height;
           row = job.nextRow.fetch_add(1, std::memory_order_relaxed)) {
        const PointRow points{static_cast<double>(row) / height, width, 0, width};
        document.getRow(points, t, top, pixels + int64_t(row) * width);
      }
      job.group.done();
    });
  }
}

void RenderEngine::renderFrame(double t, VisualLayer& frame)
{
  FrameJob job;
  startFrame(t, frame, job);
  job.group.wait();
}

namespace {

// Frames rendering at once: the one the sink takes and the two after it.
constexpr int kFramesInFlight = 3;

// Waits for the frames in flight when a render ends early, so that no task outlives
// the buffer it fills.
template <typename Job>
struct InFlight {
  Job* jobs = nullptr;
  bool pending[kFramesInFlight] = {};
  void waitAll()
  {
    for (int i = 0; i < kFramesInFlight; i++) {
      if (pending[i])
        jobs[i].group.wait();
      pending[i] = false;
    }
  }
  ~InFlight() { waitAll(); }
};

} // namespace

void RenderEngine::run(double from, FrameRange frames, const FrameFormat& format, FrameSink& sink,
                       const std::function<bool()>& stopRequested,
                       const std::function<void(int64_t)>& progress)
{
  const double fps = format.framesPerSecond;
  const int slots = static_cast<int>(std::clamp<int64_t>(frames.count, 1, kFramesInFlight));
  VisualLayer buffers[kFramesInFlight];
  FrameJob jobs[kFramesInFlight];
  for (int i = 0; i < slots; i++)
    buffers[i].setSize(format.width, format.height);
  InFlight<FrameJob> inFlight;
  inFlight.jobs = jobs;
  int64_t started = 0;
  int64_t interruptedAfter = -1;
  const auto startNext = [&] {
    const int slot = static_cast<int>(started % slots);
    startFrame(frameTime(from, frames.first + started, fps), buffers[slot], jobs[slot]);
    inFlight.pending[slot] = true;
    started++;
  };
  try {
    sink.open(pool);
    while (started < frames.count && started < slots)
      startNext();
    for (int64_t done = 0; done < frames.count; done++) {
      const int64_t k = frames.first + done;
      const int current = static_cast<int>(done % slots);
      jobs[current].group.wait();
      inFlight.pending[current] = false;
      if (stopRequested()) {
        interruptedAfter = done;
        break;
      }
      sink.write(k, frameTime(from, k, fps), buffers[current]);
      progress(done + 1);
      if (started < frames.count)
        startNext(); // into the buffer the sink has just given back
    }
    // Also when interrupted: what was written is finished, so a movie stays playable
    // and the frames or checksums so far are kept.
    inFlight.waitAll();
    sink.close();
  } catch (...) {
    inFlight.waitAll();
    sink.abandon();
    throw;
  }
  if (interruptedAfter >= 0)
    throw HostError(kExitInterrupted, "interrupted after " + std::to_string(interruptedAfter) +
                                          " frames; those frames are written");
}
