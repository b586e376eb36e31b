#include "RenderEngine.h"

#include "Adler32.h"
#include "Color.h"
#include "DemoProject.h"
#include "HostError.h"
#include "RandomSequence.h"
#include "TextParse.h"
#include "TrovixLayerRendererAddOn.h"
#include "VisualLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// What a render thread keeps from frame to frame: the colours of the row and the bytes of
// the band it renders where the frame has none, and the coordinates of a row. Made when the thread
// starts (WorkerPool).
struct ThreadBuffers {
  std::vector<Color> rowColours;
  std::vector<uint8> bandBytes;
  std::vector<double> xs, ys;
};

ThreadBuffers& threadBuffers()
{
  thread_local ThreadBuffers buffers;
  return buffers;
}

} // namespace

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

int64_t frameMemory(const FrameFormat& format, FrameContent content)
{
  const int64_t points = int64_t(format.width) * format.height;
  switch (content) {
  case FrameContent::Colours:
    return points * int64_t(sizeof(Color));
  case FrameContent::RGB24:
    return points * 3;
  case FrameContent::Adler32:
  case FrameContent::Picture: // the sink's, counted by it
  case FrameContent::Nothing:
    break;
  }
  return 0;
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

RenderEngine::RenderEngine(const DemoProject& doc, int jobs)
  : document(doc), pool(jobs, WorkerPool::kStackBytes, [] { threadBuffers(); })
{
}

namespace {

// Points a task of a frame is given at least: a task is a hand-off between threads, worth
// it only for a few tens of microseconds of work even for the cheapest effects.
constexpr int64_t kPointsPerTask = 8192;

// Frames rendering at once: the one the sink takes and those after it, about half a
// million points (16 MB of colours) in all, and at least two. Small frames get many, so
// that the threads are not left waiting while the sink's thread wakes up for each frame;
// more than that moves the frames out of the processor's cache, which costs more than
// the waits (three frames of 640x480 render slower than two on 15 threads). A frame
// whose memory alone passes kFrameMemoryBudget is rendered alone.
int framesInFlight(const FrameFormat& format, FrameContent content, int64_t frames)
{
  const int64_t points = int64_t(format.width) * format.height;
  int64_t wanted = std::clamp<int64_t>((int64_t(1) << 19) / points, 2, 32);
  if (frameMemory(format, content) > kFrameMemoryBudget)
    wanted = 1;
  // A sink of pictures hands each frame to an encoder that keeps its own pace: more
  // frames in flight let the render threads go on while the sink waits for room (each
  // band's colours stay in the cache all the same; the pictures are the sink's).
  if (content == FrameContent::Picture)
    wanted = std::max<int64_t>(wanted, 4);
  return static_cast<int>(std::clamp<int64_t>(frames, 1, wanted));
}

// Tasks for one frame of `inFlight` rendering at once: enough that the frames in flight
// together keep every thread busy, and no more than the frame's points are worth.
int tasksPerFrame(int width, int height, int threads, int inFlight)
{
  const int64_t byPoints = (int64_t(width) * height + kPointsPerTask - 1) / kPointsPerTask;
  const int64_t needed = (threads + inFlight - 1) / inFlight;
  return static_cast<int>(std::min<int64_t>({std::max(byPoints, needed), threads, height}));
}

// Rows a task takes at a time. Neighbouring rows written by different cores cost about a
// tenth of the speed (the cache lines at their borders move between the cores), so tasks
// take bands, small enough that each task of a frame gets several.
int bandRows(int height, int tasks) { return std::clamp(height / (tasks * 4), 1, 16); }

// Waits for the frames in flight when a render ends early, so that no task outlives
// the buffer it fills.
template <typename Job>
struct InFlight {
  Job* jobs;
  std::vector<char> pending;
  InFlight(Job* jobs, int count) : jobs(jobs), pending(count, 0) {}
  void waitAll()
  {
    for (size_t i = 0; i < pending.size(); i++) {
      if (pending[i])
        jobs[i].group.wait();
      pending[i] = 0;
    }
  }
  ~InFlight() { waitAll(); }
};

} // namespace

void RenderEngine::startFrame(double t, int width, int height, Color* colours, FrameJob& job, int inFlight,
                              FrameContent content, PictureConverter* converter)
{
  uint8* bytes = nullptr;
  if (content == FrameContent::RGB24) {
    job.rgb24.resize(size_t(width) * size_t(height) * 3); // anew when the sink kept the last ones
    bytes = job.rgb24.data();
  }
  job.picture = content == FrameContent::Picture && converter != nullptr ? converter->newPicture() : nullptr;
  void* const picture = job.picture;
  const int top = document.getNumberOfLayers() - 1;
  // Each task takes the next band of rows until none is left, so slow bands even out and
  // a task that is done lets its thread move on to the next frame in the queue.
  const int tasks = tasksPerFrame(width, height, pool.threadCount(), inFlight);
  // Pictures are converted in bands of an even number of rows, at least four (4:2:0
  // chroma comes from pairs of rows); a shorter last band joins the one before.
  const int band = picture != nullptr ? std::max(4, (bandRows(height, tasks) + 1) & ~1) : bandRows(height, tasks);
  const int shortestBand = picture != nullptr ? 4 : 1;
  job.band = band;
  job.bandSums.assign(content == FrameContent::Adler32 ? size_t((height + band - 1) / band) : 0, 1);
  uint32_t* sums = job.bandSums.data();
  job.nextRow.store(0, std::memory_order_relaxed);
  job.failed.store(false, std::memory_order_relaxed);
  job.unfinished.store(false, std::memory_order_relaxed);
  job.failure = nullptr;
  job.group.reset(tasks);
  pool.submit(tasks, [this, t, width, height, band, shortestBand, colours, bytes, sums, picture, converter, top, &job] {
    try {
      // Each row draws its random numbers from a sequence placed by the frame's time and
      // the row, so the frame is the same whichever thread renders it.
      RandomSequence::Rows random;
      // Without a frame of colours, each row is rendered into this thread's own row and
      // converted to bytes at once, while its colours are still in the processor's
      // cache; a band's bytes are then summed or made into the sink's picture.
      ThreadBuffers& buffers = threadBuffers();
      std::vector<Color>& rowColours = buffers.rowColours;
      std::vector<uint8>& bandBytes = buffers.bandBytes;
      const size_t bandPoints = size_t(band + shortestBand - 1) * size_t(width);
      if (colours == nullptr && rowColours.size() < size_t(width))
        rowColours.resize(size_t(width));
      if ((sums != nullptr || picture != nullptr) && bandBytes.size() < bandPoints * 3)
        bandBytes.resize(bandPoints * 3);
      // Point (c, r) is at x = c / W, y = r / H: the row's x once for the frame.
      std::vector<double>& xs = buffers.xs;
      std::vector<double>& ys = buffers.ys;
      xs.resize(size_t(width));
      ys.resize(size_t(width));
      for (int c = 0; c < width; c++)
        xs[size_t(c)] = static_cast<double>(c) / width;
      for (int first = job.nextRow.fetch_add(band, std::memory_order_relaxed); first < height;
           first = job.nextRow.fetch_add(band, std::memory_order_relaxed)) {
        if (first > 0 && height - first < shortestBand)
          continue; // the band before took these rows
        const int last = height - (first + band) < shortestBand ? height : first + band;
        const size_t points = size_t(last - first) * size_t(width);
        uint8* const rowBytes = bytes != nullptr ? bytes + int64_t(first) * width * 3
                                : sums != nullptr || picture != nullptr ? bandBytes.data()
                                                                        : nullptr;
        for (int row = first; row < last; row++) {
          // A failure elsewhere, or an interruption, ends the frame at the next row.
          if (job.failed.load(std::memory_order_relaxed))
            return job.group.done();
          if (rowsInterrupted != nullptr && rowsInterrupted()) {
            job.unfinished.store(true, std::memory_order_relaxed);
            return job.group.done();
          }
          Color* const line = colours != nullptr ? colours + int64_t(row) * width : rowColours.data();
          std::fill(ys.begin(), ys.end(), static_cast<double>(row) / height);
          random.place(t, row);
          document.getRun(PointRun{xs.data(), ys.data(), width}, t, top, line);
          if (rowBytes != nullptr)
            VisualLayer::toRGB24(line, size_t(width), rowBytes + int64_t(row - first) * width * 3);
        }
        if (sums != nullptr)
          sums[first / band] = adler32(bandBytes.data(), points * 3);
        if (picture != nullptr)
          converter->convertRows(picture, bandBytes.data(), first, last - first);
      }
    } catch (...) {
      job.fail(std::current_exception());
    }
    job.group.done();
  });
}

void RenderEngine::FrameJob::fail(std::exception_ptr e)
{
  std::lock_guard lock(failureLock);
  if (!failure)
    failure = std::move(e);
  failed.store(true, std::memory_order_relaxed);
}

void RenderEngine::FrameJob::rethrowFailure()
{
  std::lock_guard lock(failureLock);
  if (failure)
    std::rethrow_exception(failure);
}

// The checksum of a frame's bytes from those of its bands (rows of `band` rows, the last
// one shorter).
uint32_t RenderEngine::frameChecksum(const FrameJob& job, int width, int height)
{
  uint32_t sum = 1;
  for (size_t i = 0; i < job.bandSums.size(); i++) {
    const int rows = std::min(job.band, height - int(i) * job.band);
    sum = adler32Combine(sum, job.bandSums[i], size_t(rows) * size_t(width) * 3);
  }
  return sum;
}

void RenderEngine::renderFrame(double t, VisualLayer& frame)
{
  FrameJob job;
  startFrame(t, frame.getWidth(), frame.getHeight(), frame.getPixels(), job, 1, FrameContent::Colours);
  finishAlone(job);
}

std::vector<unsigned char> RenderEngine::renderFrameBytes(double t, int width, int height)
{
  FrameJob job;
  startFrame(t, width, height, nullptr, job, 1, FrameContent::RGB24);
  finishAlone(job);
  return std::move(job.rgb24);
}

void RenderEngine::finishAlone(FrameJob& job)
{
  job.group.wait();
  job.rethrowFailure();
  if (job.unfinished.load(std::memory_order_relaxed))
    throw HostError(kExitInterrupted, "interrupted");
}

void RenderEngine::run(double from, FrameRange frames, const FrameFormat& format, FrameSink& sink,
                       const std::function<bool()>& stopRequested,
                       const std::function<void(int64_t)>& progress)
{
  const double fps = format.framesPerSecond;
  const FrameContent content = sink.takes();
  const int slots = framesInFlight(format, content, frames.count);
  PictureConverter* const converter = content == FrameContent::Picture ? sink.converter() : nullptr;

  // Frames of colours only for a sink that takes them; the others are given empty ones.
  std::vector<VisualLayer> buffers(slots);
  if (content == FrameContent::Colours) {
    for (VisualLayer& buffer : buffers)
      buffer.setSize(format.width, format.height);
  }
  const std::unique_ptr<FrameJob[]> jobs(new FrameJob[slots]);
  InFlight<FrameJob> inFlight(jobs.get(), slots);
  int64_t started = 0;
  int64_t interruptedAfter = -1;
  const auto startNext = [&] {
    const int slot = static_cast<int>(started % slots);
    Color* colours = content == FrameContent::Colours ? buffers[slot].getPixels() : nullptr;
    startFrame(frameTime(from, frames.first + started, fps), format.width, format.height, colours, jobs[slot],
               slots, content, converter);
    inFlight.pending[slot] = 1;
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
      inFlight.pending[current] = 0;
      jobs[current].rethrowFailure();
      if (jobs[current].unfinished.load(std::memory_order_relaxed) || stopRequested()) {
        interruptedAfter = done;
        break;
      }
      RenderedFrame frame{buffers[current], jobs[current].rgb24};
      frame.picture = jobs[current].picture;
      if (content == FrameContent::Adler32)
        frame.adler32 = frameChecksum(jobs[current], format.width, format.height);
      sink.write(k, frameTime(from, k, fps), frame);
      progress(done + 1);
      if (started < frames.count)
        startNext(); // into the buffer the sink has just given back
    }
    inFlight.waitAll();
    if (interruptedAfter < 0) {
      sink.close();
      return;
    }
    // What was written is finished, so a movie stays playable and the frames or
    // checksums so far are kept; where a finished file would replace another, under a
    // partial name.
    const std::string kept = sink.closePartial();
    throw HostError(kExitInterrupted, "interrupted after " + std::to_string(interruptedAfter) + " frames; " +
                                          (kept.empty() ? "those frames are written" : kept));
  } catch (const HostError& e) {
    if (e.exitCode() == kExitInterrupted && interruptedAfter >= 0)
      throw;
    inFlight.waitAll();
    sink.abandon();
    throw;
  } catch (...) {
    inFlight.waitAll();
    sink.abandon();
    throw;
  }
}
