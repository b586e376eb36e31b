// Renders frames of a document file the way the host does (pixel (c, r) of a W x H frame
// is the colour at x = c / W, y = r / H, asked from the top layer down, rows in bands over
// the threads) and prints a 64-bit FNV-1a checksum of the raw bits of every colour of
// every frame, one line per frame and one for the whole span.
//
//   bench_frame_digest DOC.demo [--size WxH] [--fps F] [--from S] [--to S] [--jobs N]
//                      [--addons DIR] [--points]
//
// Rows are asked as runs of points (DemoProject::getRun), as the host asks for them;
// --points asks every pixel on its own (getPixel) instead.
//
// Each row draws its random numbers (Add noice) from the sequence the render engine
// places for it (RandomSequence::placeRow), so noise too is the same at every thread count.
//
// Two builds, or two thread counts, that print the same lines rendered the same frames.

#include "Color.h"
#include "DataIO.h"
#include "DemoProject.h"
#include "RandomSequence.h"
#include "TrovixLayerRendererAddOn.h"
#include "File.h"
#include "AddOnLoader.h"
#include "NamedFile.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string addonDirectory = TROVIX_ADDON_DIR;

// Every renderer add-on of the directory, by name.
std::map<std::string, TrovixLayerRendererAddOn*> loadRenderers()
{
  std::map<std::string, TrovixLayerRendererAddOn*> renderers;
  for (const std::string& path : addOnFilesIn(addonDirectory)) {
    const AddOnFile file = loadAddOnFile(path, AddOnKind::renderer);
    if (file)
      renderers[file.addOn->getName()] = file.renderer();
  }
  return renderers;
}

uint64_t fnv(uint64_t h, const void* data, size_t n)
{
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; i++) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DOC.demo [--size WxH] [--fps F] [--from S] [--to S] [--jobs N] [--addons DIR] [--points]\n",
                 argv[0]);
    return 1;
  }
  int width = 640, height = 480, jobs = 1;
  double fps = 25, from = 0, to = -1;
  bool points = false;
  for (int i = 2; i < argc; i += 2) {
    const char* option = argv[i];
    if (std::strcmp(option, "--points") == 0) {
      points = true;
      i--;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "bench_frame_digest: %s needs a value\n", option);
      return 1;
    }
    const char* value = argv[i + 1];
    if (std::strcmp(option, "--size") == 0)
      std::sscanf(value, "%dx%d", &width, &height);
    else if (std::strcmp(option, "--fps") == 0)
      fps = std::atof(value);
    else if (std::strcmp(option, "--from") == 0)
      from = std::atof(value);
    else if (std::strcmp(option, "--to") == 0)
      to = std::atof(value);
    else if (std::strcmp(option, "--jobs") == 0)
      jobs = std::atoi(value);
    else if (std::strcmp(option, "--addons") == 0)
      addonDirectory = value;
    else {
      std::fprintf(stderr, "bench_frame_digest: unknown option %s\n", option);
      return 1;
    }
  }
  if (width < 1 || height < 1 || jobs < 1 || !(fps > 0)) {
    std::fprintf(stderr, "bench_frame_digest: bad size, rate or jobs\n");
    return 1;
  }

  BFile file(argv[1], B_READ_ONLY);
  const auto renderers = loadRenderers();
  DemoProject document;
  document.setRendererLookup([&renderers](const char* name) -> TrovixLayerRendererAddOn* {
    const auto found = renderers.find(name);
    return found != renderers.end() ? found->second : nullptr;
  });
  if (!document.readFrom(&file)) {
    std::fprintf(stderr, "bench_frame_digest: %s: not a document\n", argv[1]);
    return 1;
  }
  resolvePictureFiles(document, argv[1]); // beside the document, then in the current directory
  if (to < 0)
    to = document.duration();

  std::vector<Color> frame(size_t(width) * size_t(height));
  const int top = document.getNumberOfLayers() - 1;
  std::vector<double> xs(static_cast<size_t>(width));
  for (int column = 0; column < width; column++)
    xs[size_t(column)] = static_cast<double>(column) / width;
  auto rows = [&](double t, int first, int last) {
    std::vector<double> ys(static_cast<size_t>(width));
    RandomSequence::Rows random; // each row's noise placed as the render engine places it
    for (int row = first; row < last; row++) {
      random.place(t, row);
      const double y = static_cast<double>(row) / height;
      Color* line = frame.data() + size_t(row) * size_t(width);
      if (points) {
        std::fill(line, line + width, Color()); // as the run of a whole row starts
        for (int column = 0; column < width; column++)
          document.getPixel(xs[size_t(column)], y, t, top, line[column]);
      } else {
        std::fill(ys.begin(), ys.end(), y);
        document.getRun(PointRun{xs.data(), ys.data(), width}, t, top, line);
      }
    }
  };

  document.initializeForRendering(from, to);
  uint64_t all = 0xcbf29ce484222325ull;
  for (int64_t k = 0;; k++) {
    const double t = from + static_cast<double>(k) / fps;
    if (!(t < to))
      break;
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; j++)
      threads.emplace_back(rows, t, int(int64_t(height) * j / jobs), int(int64_t(height) * (j + 1) / jobs));
    for (auto& thread : threads)
      thread.join();
    const uint64_t h = fnv(0xcbf29ce484222325ull, frame.data(), frame.size() * sizeof(Color));
    all = fnv(all, &h, sizeof h);
    std::printf("frame %" PRId64 " t=%.17g %016" PRIx64 "\n", k, t, h);
  }
  document.deinitializeRendering();
  std::printf("all %016" PRIx64 "\n", all);
  return 0;
}
