#include "EffectBench.h"

static void CalculateShadowDefaults(benchmark::State& state)
{
  EffectDocument d("CalculateShadow");
  renderFrames(state, d);
}
BENCHMARK(CalculateShadowDefaults);

static void DispatchDefaults(benchmark::State& state)
{
  EffectDocument d("Dispatch");
  renderFrames(state, d);
}
BENCHMARK(DispatchDefaults);

// One displaced request per pixel, to a moment before the document's start.
static void DisplaceInTimeOneStep(benchmark::State& state)
{
  EffectDocument d("DisplaceInTime");
  d.effect->getConfiguration()->ReplaceString("DISPLACE", "x-5");
  renderFrames(state, d);
}
BENCHMARK(DisplaceInTimeOneStep);

// The default "x-0.25" at local time 2.5: eleven requests back through its own span.
static void DisplaceInTimeDefaults(benchmark::State& state)
{
  EffectDocument d("DisplaceInTime");
  renderFrames(state, d);
}
BENCHMARK(DisplaceInTimeDefaults);
