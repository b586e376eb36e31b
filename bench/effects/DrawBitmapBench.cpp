#include "EffectBench.h"

#include <filesystem>

// Draw bitmap over One color, showing the example test card.
static void DrawBitmapTestCard(benchmark::State& state)
{
  EffectDocument d("DrawBitmap");
  const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  d.effect->getConfiguration()->ReplaceString("FILENAME",
                                              (source / "examples/pictures/testcard.png").c_str());
  renderFrames(state, d);
}
BENCHMARK(DrawBitmapTestCard);
