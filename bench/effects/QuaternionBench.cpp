#include "EffectBench.h"

// Quaternion with its default formulas over One color: five formulas, the camera set-up
// and one ray per pixel.
static void QuaternionDefaults(benchmark::State& state)
{
  EffectDocument d("Quaternion");
  renderFrames(state, d);
}
BENCHMARK(QuaternionDefaults);
