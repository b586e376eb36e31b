// Evaluations per second of parse for typical formulas (the per-pixel path).
#include <benchmark/benchmark.h>

#include "parser.h"

namespace {

void evaluate(benchmark::State& state, const char* text)
{
    double time = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse(text, time));
        time += 1e-3;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(evaluate, constant, "0.50");
BENCHMARK_CAPTURE(evaluate, time, " x ");
BENCHMARK_CAPTURE(evaluate, cosine, "0.4*cos((x/5.5)*pi*2) + 0.5");
BENCHMARK_CAPTURE(evaluate, whole, "(1 + 2 * 3) MOD 4");

}  // namespace

BENCHMARK_MAIN();
