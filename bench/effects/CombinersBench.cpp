// Layer combiners, both layer numbers pointing at the One color layer 0 (the
// defaults would name the effect's own layer 1); one 320x200 frame per iteration.
#include "EffectBench.h"

static void combine(benchmark::State& state, const char* file, const char* first,
                    const char* second)
{
  EffectDocument d(file);
  d.effect->getConfiguration()->ReplaceInt32(first, 0);
  d.effect->getConfiguration()->ReplaceInt32(second, 0);
  renderFrames(state, d);
}

// "GRADIANT" keeps its default "0.50": one formula evaluation per pixel.
static void Transparicy(benchmark::State& state) { combine(state, "Transparicy", "LAYER1", "LAYER2"); }
BENCHMARK(Transparicy);

static void Combine(benchmark::State& state) { combine(state, "Combine", "BACKGROUND", "FOREGROUND"); }
BENCHMARK(Combine);

static void Intensivest(benchmark::State& state) { combine(state, "Intensivest", "LAYER1", "LAYER2"); }
BENCHMARK(Intensivest);

static void RecalculateAlpha(benchmark::State& state)
{
  combine(state, "RecalculateAlpha", "COLORLAYER", "ALPHALAYER");
}
BENCHMARK(RecalculateAlpha);
