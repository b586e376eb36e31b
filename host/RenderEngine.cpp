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

void RenderEngine::startFrame(double t, VisualLayer& frame, TaskGroup& group)
{
  const int width = frame.getWidth();
  const int height = frame.getHeight();
  // Several bands per thread, so that slow rows even out.
  const int bands = std::min(height, pool.threadCount() * 8);
  group.reset(bands);
  Color* pixels = frame.getPixels();
  const int top = document.getNumberOfLayers() - 1;
  for (int b = 0; b < bands; b++) {
    const int first = static_cast<int>(int64_t(height) * b / bands);
    const int last = static_cast<int>(int64_t(height) * (b + 1) / bands);
    pool.submit([this, t, width, height, pixels, top, first, last, &group] {
      for (int row = first; row < last; row++) {
        const PointRow points{static_cast<double>(row) / height, width, 0, width};
        document.getRow(points, t, top, pixels + int64_t(row) * width);
      }
      group.done();
    });
  }
}

void RenderEngine::renderFrame(double t, VisualLayer& frame)
{
  TaskGroup group;
  startFrame(t, frame, group);
  group.wait();
}

namespace {

// Waits for the frame in flight when a render ends early, so that no task outlives
// the buffer it fills.
struct InFlight {
  TaskGroup* group = nullptr;
  ~InFlight()
  {
    if (group)
      group->wait();
  }
};

} // namespace

void RenderEngine::run(double from, FrameRange frames, const FrameFormat& format, FrameSink& sink,
                       const std::function<bool()>& stopRequested,
                       const std::function<void(int64_t)>& progress)
{
  const double fps = format.framesPerSecond;
  VisualLayer buffers[2];
  TaskGroup groups[2];
  buffers[0].setSize(format.width, format.height);
  if (frames.count > 1)
    buffers[1].setSize(format.width, format.height);
  InFlight inFlight;
  try {
    sink.open(pool);
    if (frames.count > 0) {
      startFrame(frameTime(from, frames.first, fps), buffers[0], groups[0]);
      inFlight.group = &groups[0];
    }
    for (int64_t done = 0; done < frames.count; done++) {
      const int64_t k = frames.first + done;
      const int current = static_cast<int>(done % 2);
      groups[current].wait();
      inFlight.group = nullptr;
      if (stopRequested())
        throw HostError(kExitInterrupted, "interrupted after " + std::to_string(done) + " frames");
      if (done + 1 < frames.count) {
        startFrame(frameTime(from, k + 1, fps), buffers[1 - current], groups[1 - current]);
        inFlight.group = &groups[1 - current];
      }
      sink.write(k, frameTime(from, k, fps), buffers[current]);
      progress(done + 1);
    }
    sink.close();
  } catch (...) {
    if (inFlight.group) {
      inFlight.group->wait();
      inFlight.group = nullptr;
    }
    sink.abandon();
    throw;
  }
}
