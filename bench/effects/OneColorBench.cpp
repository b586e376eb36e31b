/*
 * Times renderFrames on an EffectDocument made for OneColor, its configuration left untouched.
 */
#include "EffectBench.h"

static void OneColorAlone(benchmark::State& state)
{
  EffectDocument d("OneColor");
  renderFrames(state, d);
}
BENCHMARK(OneColorAlone);
