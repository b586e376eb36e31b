#include "EffectBench.h"

// One request beneath, two cached colours.
static void MakeGradiantDefaults(benchmark::State& state)
{
  EffectDocument d("MakeGradiant");
  renderFrames(state, d);
}
BENCHMARK(MakeGradiantDefaults);

// One request beneath, one formula.
static void SolarizeDefaults(benchmark::State& state)
{
  EffectDocument d("Solarize");
  renderFrames(state, d);
}
BENCHMARK(SolarizeDefaults);

// One formula, three drand48 numbers, one request beneath.
static void AddNoiceDefaults(benchmark::State& state)
{
  EffectDocument d("AddNoice");
  renderFrames(state, d);
}
BENCHMARK(AddNoiceDefaults);

// Two formulas and ten requests beneath.
static void MotionBlurDefaults(benchmark::State& state)
{
  EffectDocument d("MotionBlur");
  renderFrames(state, d);
}
BENCHMARK(MotionBlurDefaults);

// One formula and four requests beneath.
static void PlastifyDefaults(benchmark::State& state)
{
  EffectDocument d("Plastify");
  renderFrames(state, d);
}
BENCHMARK(PlastifyDefaults);
