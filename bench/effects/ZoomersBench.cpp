#include "EffectBench.h"

// Four formulas and one request for the colour beneath per pixel.
static void RepositionDefaults(benchmark::State& state)
{
  EffectDocument d("Reposition");
  renderFrames(state, d);
}
BENCHMARK(RepositionDefaults);

// Four counts and one request beneath per pixel.
static void SubBitmapDefaults(benchmark::State& state)
{
  EffectDocument d("SubBitmap");
  renderFrames(state, d);
}
BENCHMARK(SubBitmapDefaults);

// The duration, four numbers and one request beneath per pixel.
static void ZoomerDefaults(benchmark::State& state)
{
  EffectDocument d("Zoomer");
  renderFrames(state, d);
}
BENCHMARK(ZoomerDefaults);

// Four formulas and one request beneath per pixel.
static void ScaleAndMoveDefaults(benchmark::State& state)
{
  EffectDocument d("ScaleAndMove");
  renderFrames(state, d);
}
BENCHMARK(ScaleAndMoveDefaults);
