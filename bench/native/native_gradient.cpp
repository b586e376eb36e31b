// The radial gradient that Fill gradiant circle draws at its defaults (centre 0.5, 0.5,
// radius 0.7), written directly as a loop over the frame: four doubles per pixel, pixel
// (c, r) at x = c / W, y = r / H, the same arithmetic as the add-on. Frames are split in
// bands of rows over the threads like the host does.
//
//   bench_native_gradient [--size WxH] [--frames N] [--jobs N]
//
// Prints the frames per second, the nanoseconds per pixel and a checksum of the last
// frame (so that nothing is optimised away).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Pixel {
  double red, green, blue, transparency;
};

void renderRows(Pixel* frame, int width, int height, int first, int last)
{
  const double cx = 0.5, cy = 0.5, radius = 0.7;
  for (int row = first; row < last; row++) {
    const double y = static_cast<double>(row) / height;
    Pixel* line = frame + int64_t(row) * width;
    for (int column = 0; column < width; column++) {
      const double x = static_cast<double>(column) / width;
      const double d = std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y));
      double f = d / radius;
      if (f > 1)
        f = 1;
      else if (std::isnan(f))
        f = d == 0 ? 0 : 1;
      line[column] = {0 + (1 - 0) * f, 0 + (1 - 0) * f, 0 + (1 - 0) * f, 0 + (0 - 0) * f};
    }
  }
}

} // namespace

int main(int argc, char** argv)
{
  int width = 640, height = 480, frames = 100, jobs = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
      continue;
    if (std::strcmp(argv[i], "--frames") == 0 && (frames = std::atoi(argv[i + 1])) > 0)
      continue;
    if (std::strcmp(argv[i], "--jobs") == 0 && (jobs = std::atoi(argv[i + 1])) > 0)
      continue;
    std::fprintf(stderr, "usage: %s [--size WxH] [--frames N] [--jobs N]\n", argv[0]);
    return 1;
  }
  if (width < 1 || height < 1 || jobs < 1) {
    std::fprintf(stderr, "bad size or jobs\n");
    return 1;
  }
  std::vector<Pixel> frame(size_t(width) * size_t(height));

  const auto begin = std::chrono::steady_clock::now();
  for (int k = 0; k < frames; k++) {
    if (jobs == 1) {
      renderRows(frame.data(), width, height, 0, height);
      continue;
    }
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; j++) {
      const int first = int(int64_t(height) * j / jobs), last = int(int64_t(height) * (j + 1) / jobs);
      threads.emplace_back(renderRows, frame.data(), width, height, first, last);
    }
    for (auto& t : threads)
      t.join();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  double sum = 0;
  for (const Pixel& p : frame)
    sum += p.red + p.transparency;
  std::printf("native gradient %dx%d, %d frames, %d threads: %.3f s, %.1f frames/s, %.2f ns/pixel, checksum %.6f\n",
              width, height, frames, jobs, seconds, frames / seconds,
              seconds * 1e9 / (double(frames) * width * height), sum);
  return 0;
}
