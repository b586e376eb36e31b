// Faders over a One color layer, one 320x200 frame per iteration at 2.5 s.
#include "EffectBench.h"

static void FadeIn(benchmark::State& state)
{
  EffectDocument d("FadeIn");
  renderFrames(state, d);
}
BENCHMARK(FadeIn);

static void FadeOut(benchmark::State& state)
{
  EffectDocument d("FadeOut");
  renderFrames(state, d);
}
BENCHMARK(FadeOut);

// Both sides on layer 0 (the default "TO" of 1 would be the effect's own layer).
static void CrossFade(benchmark::State& state)
{
  EffectDocument d("CrossFade");
  d.effect->getConfiguration()->ReplaceInt32("FROM", 0);
  d.effect->getConfiguration()->ReplaceInt32("TO", 0);
  renderFrames(state, d);
}
BENCHMARK(CrossFade);

static void FadeColorToColor(benchmark::State& state)
{
  EffectDocument d("FadeColorToColor");
  renderFrames(state, d);
}
BENCHMARK(FadeColorToColor);
