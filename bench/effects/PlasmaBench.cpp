#include "EffectBench.h"

// Flagship: the gradient circle at its defaults, three formulas per pixel.
static void FillGradiantCircleDefaults(benchmark::State& state)
{
  EffectDocument d("FillGradiantCircle");
  renderFrames(state, d);
}
BENCHMARK(FillGradiantCircleDefaults);

// Four formulas and one request for the colour beneath per pixel.
static void SquarerootPlasmaDefaults(benchmark::State& state)
{
  EffectDocument d("SquarerootPlasma");
  renderFrames(state, d);
}
BENCHMARK(SquarerootPlasmaDefaults);
