#ifndef TROVIX_EFFECT_BENCH_H
#define TROVIX_EFFECT_BENCH_H

// Renders frames of a small document through the pixel walk, as the host does.
#include "Color.h"
#include "ColorMessage.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"
#include "AddOnLoader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include <algorithm>

inline TrovixLayerRendererAddOn* benchRenderer(const std::string& fileName)
{
  static std::map<std::string, TrovixLayerRendererAddOn*> loaded;
  auto found = loaded.find(fileName);
  if (found != loaded.end())
    return found->second;
  const AddOnFile file = loadAddOnFile(std::string(TROVIX_ADDON_DIR) + "/" + fileName + ".so", AddOnKind::renderer);
  if (!file) {
    std::fprintf(stderr, "%s: %s\n", file.path.c_str(), file.problem.c_str());
    std::exit(1);
  }
  TrovixLayerRendererAddOn* renderer = file.renderer();
  loaded[fileName] = renderer;
  return renderer;
}

// Layer 0: One color; layer 1: the effect under test, over 10 seconds.
struct EffectDocument {
  DemoProject doc{2};
  DemoScriptEvent* effect = nullptr;

  explicit EffectDocument(const char* effectFile)
  {
    doc.getLayer(0)->addEventAt(0);
    DemoScriptEvent* base = doc.getLayer(0)->getFirstEvent();
    base->setDuration(10);
    base->changeLayerRenderer(benchRenderer("OneColor"));
    ColorMessage fill(Color(0.3, 0.5, 0.7, 0));
    base->getConfiguration()->ReplaceMessage("FILLCOLOR", &fill);
    doc.getLayer(1)->addEventAt(0);
    effect = doc.getLayer(1)->getFirstEvent();
    effect->setDuration(10);
    effect->changeLayerRenderer(benchRenderer(effectFile));
  }
};

// One 320x200 frame per iteration at time 2.5 s, row by row as runs of points as the
// host asks for them; reports megapixels per second and nanoseconds per pixel.
inline void renderFrames(benchmark::State& state, EffectDocument& d)
{
  constexpr int width = 320, height = 200;
  d.doc.initializeForRendering(0, 10);
  std::vector<double> xs(width), ys(width);
  for (int x = 0; x < width; x++)
    xs[size_t(x)] = x / double(width);
  std::vector<Color> row(width);
  double sink = 0;
  for (auto _ : state) {
    for (int y = 0; y < height; y++) {
      std::fill(ys.begin(), ys.end(), y / double(height));
      d.doc.getRun(PointRun{xs.data(), ys.data(), width}, 2.5, 1, row.data());
      sink += row[size_t(y)].red;
    }
  }
  benchmark::DoNotOptimize(sink);
  d.doc.deinitializeRendering();
  const double pixels = double(width) * height * state.iterations();
  state.counters["Mpixel/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
  state.counters["ns/pixel"] = benchmark::Counter(pixels / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

#endif
