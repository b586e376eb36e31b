/*
 * Renders a document's frame into RGBA bytes, row by row, on a pool of threads shared by the
 * process. The tasks of a frame draw row numbers from one counter, and each row is computed as
 * colours and then converted into its own part of the output. The caller blocks until the tasks
 * are done, or renders the rows itself when there is no pool.
 */
#include "FrameRender.h"

#include "Color.h"
#include "DemoProject.h"
#include "ProcessorSet.h"
#include "RandomSequence.h"
#include "TrovixLayerRendererAddOn.h"
#include "VisualLayer.h"
#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Never destroyed: its threads may be asked for frames until the host process ends. Null
// when the threads cannot be started; the frames are then rendered by the caller.
WorkerPool* renderThreads()
{
  // A function-local static is initialized once even when several threads arrive together; a
  // failed start is remembered as null and not tried again.
  static WorkerPool* const pool = []() -> WorkerPool* {
    try {
      return new WorkerPool(std::clamp(usableProcessors(), 1, 64));
    } catch (...) {
      return nullptr;
    }
  }();
  return pool;
}

void renderRow(const DemoProject& document, double t, int width, int height, int row, uint8_t* out)
{
  // Kept per thread, so the buffers are reused from row to row.
  thread_local std::vector<Color> colours;
  thread_local std::vector<double> xs, ys;
  colours.resize(size_t(width));
  xs.resize(size_t(width));
  ys.assign(size_t(width), static_cast<double>(row) / height);
  for (int c = 0; c < width; c++)
    xs[size_t(c)] = static_cast<double>(c) / width;
  RandomSequence::Rows random; // noise as the render engine draws it, whatever the thread
  random.place(t, row);
  document.getRun(PointRun{xs.data(), ys.data(), width}, t, document.getNumberOfLayers() - 1, colours.data());
  coloursToRgba(colours.data(), colours.size(), out + size_t(row) * size_t(width) * 4);
}

} // namespace

uint8_t alphaByte(double transparency)
{
  const double alpha = (1.0 - transparency) * 255.0;
  // The test for NaN comes first because converting NaN to an integer has no defined result. In
  // range, a transparency of 0.25 gives 191.25, so 191.
  if (std::isnan(alpha) || alpha >= 255)
    return 255;
  return alpha <= 0 ? 0 : static_cast<uint8_t>(std::lround(alpha));
}

void coloursToRgba(const Color* colours, size_t count, uint8_t* out)
{
  thread_local std::vector<uint8_t> rgb;
  rgb.resize(count * 3);
  VisualLayer::toRGB24(colours, count, rgb.data());
  for (size_t i = 0; i < count; i++, out += 4) {
    out[0] = rgb[i * 3];
    out[1] = rgb[i * 3 + 1];
    out[2] = rgb[i * 3 + 2];
    out[3] = alphaByte(colours[i].transparency);
  }
}

void renderRgba(const DemoProject& document, double t, int width, int height, uint8_t* out)
{
  WorkerPool* pool = renderThreads();
  if (pool == nullptr) {
    for (int row = 0; row < height; row++)
      renderRow(document, t, width, height, row, out);
    return;
  }
  // More tasks than rows would find nothing to do.
  const int tasks = std::min(pool->threadCount(), height);
  std::atomic<int> nextRow{0};
  TaskGroup group(tasks);
  pool->submit(tasks, [&] {
    // The atomic increment gives each row to one task, and a task with quick rows simply takes
    // more of them.
    for (int row = nextRow++; row < height; row = nextRow++)
      renderRow(document, t, width, height, row, out);
    group.done();
  });
  // The tasks hold references to nextRow, group and the arguments, so this frame of the stack must
  // last until they finish.
  group.wait();
}

void fillPlaceholder(int width, int height, uint8_t* out)
{
  Color placeholder = placeholderColor();
  const size_t pixels = size_t(width) * size_t(height);
  for (size_t i = 0; i < pixels; i++)
    coloursToRgba(&placeholder, 1, out + i * 4);
}
