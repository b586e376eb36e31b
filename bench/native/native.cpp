// The work of each bench/peers case written as a plain loop over the frame: four doubles
// per pixel, pixel (c, r) at x = c / W, y = r / H, the arithmetic of the effects (the
// scenes' parameters), pictures as colours of four doubles sampled bilinearly, and
// nothing of the engine: no layers, events, requests or parameters. It is the limit that
// the engine is measured against. Frames are split in bands of rows over the threads.
//
//   bench_native --case NAME [--size WxH] [--frames N] [--jobs N]
//
// NAME: gradient, crossfade, zoom, noise, motionblur, plasma, fadein, solarize,
// scalemove, combine. Prints the frames per second, the nanoseconds per pixel and a
// checksum of the last frame (so that nothing is optimised away).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Pixel {
  double red, green, blue, transparency;
};

void lerp(Pixel& a, const Pixel& b, double t)
{
  a.red += (b.red - a.red) * t;
  a.green += (b.green - a.green) * t;
  a.blue += (b.blue - a.blue) * t;
  a.transparency += (b.transparency - a.transparency) * t;
}

// A picture of w x h colours, sampled as Draw bitmap samples (repeating, bilinear).
struct Picture {
  int width, height;
  std::vector<Pixel> pixels;
  Picture(int w, int h, bool alpha) : width(w), height(h), pixels(size_t(w) * h)
  {
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        pixels[size_t(y) * w + x] = {(x * 7 % 256) / 255.0, (y * 5 % 256) / 255.0, ((x ^ y) % 256) / 255.0,
                                     alpha ? ((x + y) % 256) / 255.0 : 0.0};
  }
  static double wrap(double v)
  {
    if (!std::isfinite(v))
      return 0.0;
    const double f = v - std::floor(v);
    return f < 1.0 ? f : 0x1.fffffffffffffp-1;
  }
  Pixel get(double x, double y) const
  {
    const double px = wrap(x) * (width - 1), py = wrap(y) * (height - 1);
    const int x0 = int(px), y0 = int(py);
    const int x1 = std::min(x0 + (px > x0 ? 1 : 0), width - 1), y1 = std::min(y0 + (py > y0 ? 1 : 0), height - 1);
    const Pixel* row0 = &pixels[size_t(y0) * width];
    const Pixel* row1 = &pixels[size_t(y1) * width];
    Pixel left = row0[x0], right = row0[x1];
    lerp(left, row1[x0], py - y0);
    lerp(right, row1[x1], py - y0);
    lerp(left, right, px - x0);
    return left;
  }
};

const Picture testcard(256, 192, false);
const Picture alphaPicture(128, 128, true);

Pixel gradient(double cx, double cy, double radius, double x, double y)
{
  const double d = std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y));
  double f = d / radius;
  if (f > 1)
    f = 1;
  else if (std::isnan(f))
    f = d == 0 ? 0 : 1;
  return {f, f, f, 0};
}

// A case makes, for a frame at time t, what the frame needs once: a function of (x, y)
// giving each pixel's colour, inlined into the loop over the frame.
struct Options {
  int width, height, frames, jobs;
};

template <class PixelAt>
void renderRows(const PixelAt& at, Pixel* frame, int width, int height, int first, int last)
{
  for (int row = first; row < last; row++) {
    const double y = static_cast<double>(row) / height;
    Pixel* line = frame + int64_t(row) * width;
    for (int column = 0; column < width; column++)
      line[column] = at(static_cast<double>(column) / width, y);
  }
}

// Renders the frames; the seconds they took.
template <class MakeFrame>
double renderFrames(MakeFrame make, const Options& o, std::vector<Pixel>& frame)
{
  const auto begin = std::chrono::steady_clock::now();
  for (int k = 0; k < o.frames; k++) {
    const auto at = make(k / 25.0);
    if (o.jobs == 1) {
      renderRows(at, frame.data(), o.width, o.height, 0, o.height);
      continue;
    }
    std::vector<std::thread> threads;
    for (int j = 0; j < o.jobs; j++) {
      const int first = int(int64_t(o.height) * j / o.jobs), last = int(int64_t(o.height) * (j + 1) / o.jobs);
      threads.emplace_back([&at, &frame, &o, first, last] { renderRows(at, frame.data(), o.width, o.height, first, last); });
    }
    for (auto& t : threads)
      t.join();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

using Case = std::function<double(const Options&, std::vector<Pixel>&)>;
template <class MakeFrame>
Case makeCase(MakeFrame make)
{
  return [make](const Options& o, std::vector<Pixel>& frame) { return renderFrames(make, o, frame); };
}

double centre(double t) { return 0.4 * std::cos((t / 5.5) * M_PI * 2) + 0.5; }

// drand48's generator on one thread, as Add noice draws it.
uint64_t noiseState = 0;
double nextNoise()
{
  noiseState = (0x5DEECE66Dull * noiseState + 0xB) & ((uint64_t(1) << 48) - 1);
  return static_cast<double>(noiseState) * 0x1p-48;
}

double clampUnit(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

const std::map<std::string, Case> cases = {
    {"gradient", makeCase([](double) { return [](double x, double y) { return gradient(0.5, 0.5, 0.7, x, y); }; })},
    {"crossfade", makeCase([](double t) {
       const double g = 0.5 + 0.5 * std::sin(t * 2 * M_PI);
       return [g](double, double) {
         Pixel a{0.9, 0.45, 0.1, 0};
         lerp(a, Pixel{0.1, 0.3, 0.8, 0}, g);
         return a;
       };
     })},
    {"zoom", makeCase([](double t) {
       const double s = 0 + (1 - 0) * (t / 4);
       return [s](double x, double y) { return testcard.get((x - 0.5) * s + 0.5, (y - 0.5) * s + 0.5); };
     })},
    {"noise", makeCase([](double) {
       return [](double, double) {
         const double a = 0.3, h = a * 0.5;
         const double r = nextNoise() * a - h, g = nextNoise() * a - h, b = nextNoise() * a - h;
         return Pixel{clampUnit(0.5 + r), clampUnit(0.5 + g), clampUnit(0.5 + b), 0};
       };
     })},
    {"motionblur", makeCase([](double t) {
       const double cx = 0.5 + 0.3 * std::sin(t * 2 * M_PI), length = 0.1, half = length * 0.5, step = length / 10;
       const double dx = std::cos(t), dy = std::sin(t);
       return [=](double x, double y) {
         Pixel sum{0, 0, 0, 0};
         for (double d = -half; d < half; d = d + step) {
           const double w = (half - std::fabs(d)) / half;
           const Pixel c = gradient(cx, 0.5, 0.7, x + dx * d, y + dy * d);
           sum.red += c.red * w, sum.green += c.green * w, sum.blue += c.blue * w, sum.transparency += c.transparency * w;
         }
         const double f = 1.0 / 10 + 1.0 / 10;
         return Pixel{sum.red * f, sum.green * f, sum.blue * f, sum.transparency * f};
       };
     })},
    {"plasma", makeCase([](double t) {
       const double c = centre(t), offset = t / 5.0;
       return [c, offset](double x, double y) {
         const double r = std::sqrt((c - x) * (c - x) + (c - y) * (c - y));
         return gradient(0.5, 0.5, 0.7, r + offset, r + offset);
       };
     })},
    {"fadein", makeCase([](double t) {
       const double p = t / 4;
       return [p](double, double) {
         Pixel a{0, 0, 0, 0};
         lerp(a, Pixel{0.9, 0.45, 0.1, 0}, p);
         return a;
       };
     })},
    {"solarize", makeCase([](double) {
       return [](double x, double y) {
         const Pixel c = testcard.get(x, y);
         auto level = [](double v) { return std::trunc(v * 8) / 8; };
         return Pixel{level(c.red), level(c.green), level(c.blue), level(c.transparency)};
       };
     })},
    {"scalemove", makeCase([](double t) {
       const double mx = 0.25 * std::sin(t), my = 0.05 * t;
       return [mx, my](double x, double y) { return testcard.get(x * 2 + mx, y * 2 + my); };
     })},
    {"combine", makeCase([](double) {
       return [](double x, double y) {
         const Pixel back = testcard.get(x, y), front = alphaPicture.get(x, y);
         const double a = front.transparency;
         return Pixel{front.red + (back.red - front.red) * a, front.green + (back.green - front.green) * a,
                      front.blue + (back.blue - front.blue) * a,
                      front.transparency + (back.transparency - front.transparency) * a};
       };
     })},
};

} // namespace

int main(int argc, char** argv)
{
  int width = 640, height = 480, frames = 100, jobs = 1;
  std::string name;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--case") == 0) {
      name = argv[i + 1];
      continue;
    }
    if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
      continue;
    if (std::strcmp(argv[i], "--frames") == 0 && (frames = std::atoi(argv[i + 1])) > 0)
      continue;
    if (std::strcmp(argv[i], "--jobs") == 0 && (jobs = std::atoi(argv[i + 1])) > 0)
      continue;
    std::fprintf(stderr, "usage: %s --case NAME [--size WxH] [--frames N] [--jobs N]\n", argv[0]);
    return 1;
  }
  const auto found = cases.find(name);
  if (found == cases.end() || width < 1 || height < 1 || jobs < 1) {
    std::fprintf(stderr, "bench_native: no case '%s', or a bad size or number of jobs\n", name.c_str());
    return 1;
  }
  if (name == "noise")
    jobs = 1; // one sequence of numbers, as on one render thread
  std::vector<Pixel> frame(size_t(width) * size_t(height));

  const double seconds = found->second(Options{width, height, frames, jobs}, frame);

  double sum = 0;
  for (const Pixel& p : frame)
    sum += p.red + p.transparency;
  std::printf("native %s %dx%d, %d frames, %d threads: %.3f s, %.1f frames/s, %.2f ns/pixel, checksum %.6f\n",
              name.c_str(), width, height, frames, jobs, seconds, frames / seconds,
              seconds * 1e9 / (double(frames) * width * height), sum);
  return 0;
}
