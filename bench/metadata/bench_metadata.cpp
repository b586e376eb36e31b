// Reading an add-on's metadata text with N parameters: the time should grow with N, not
// with N² (the reader once looked every name up in the list read so far).
#include "AddOnMetadata.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string metadataText(int parameters)
{
  std::string text = R"({"name": "Probe", "kind": "renderer", "summary": "s", "description": "d", "parameters": [)";
  for (int i = 0; i < parameters; i++)
    text += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
            R"(", "kind": "number", "default": 0, "range": {"min": 0, "max": 1}, "meaning": "m"})";
  return text + "]}";
}

void readMetadata(benchmark::State& state)
{
  const std::string text = metadataText(int(state.range(0)));
  for (auto _ : state) {
    std::string problem;
    auto metadata = AddOnMetadata::fromJsonText(text, "bench", problem);
    benchmark::DoNotOptimize(metadata);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(readMetadata)->RangeMultiplier(4)->Range(1000, 64000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
