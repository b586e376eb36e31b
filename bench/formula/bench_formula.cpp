// Evaluations per second of typical formulas: parse(text, time), which reads the text
// anew on every call, against the same text compiled once and evaluated at each time,
// and a configuration's FindFormular (what an effect pays for one formula of a frame).
#include <benchmark/benchmark.h>

#include "CompiledFormula.h"
#include "FormulaContext.h"
#include "TrovixAddOnConfiguration.h"
#include "parser.h"

namespace {

// Parses inside the timed loop, so each iteration pays for reading the text as well as working out
// its value.
void parsed(benchmark::State& state, const char* text)
{
  double time = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(parse(text, time));
    // Time moves on by a millisecond per iteration, so formulas of x get a new input on every
    // call.
    time += 1e-3;
  }
  state.SetItemsProcessed(state.iterations());
}

void compiled(benchmark::State& state, const char* text)
{
  // Built before the loop starts, so compiling stays out of the measured time; compiling()
  // measures that part.
  const trovix_formula::CompiledFormula formula(text);
  double time = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formula.valueAt(time));
    time += 1e-3;
  }
  state.SetItemsProcessed(state.iterations());
}

void configuration(benchmark::State& state, const char* text)
{
  TrovixAddOnConfiguration c("Bench");
  // The loop asks only for VALUE; DEGREE makes it one of two entries in the configuration.
  c.AddString("DEGREE", "0.5");
  c.AddString("VALUE", text);
  double time = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.FindFormular("VALUE", time));
    time += 1e-3;
  }
  state.SetItemsProcessed(state.iterations());
}

// An event at 2 s of a document at 120 BPM with one track, as the document answers them.
class Words : public FormulaContext {
public:
  // Local 0.5 s is document time 2.5 s.
  double documentTime(double local) const override { return 2.0 + local; }
  double beats(double t) const override { return t * 2.0; }
  // Four beats to a bar, two seconds each: t = 3 gives 6 beats and 1.5 bars.
  double bars(double t) const override { return t * 0.5; }
  double level(double) const override { return 0.5; }
  double band(int, double) const override { return 0.25; }
  // "cam" is the one known track, at index 0; other names give -1.
  int trackIndex(std::string_view name) const override { return name == "cam" ? 0 : -1; }
  double track(int, double t) const override { return t * 0.1; }
  std::vector<std::string> trackNames() const override { return {"cam"}; }
};

void withWords(benchmark::State& state, const char* text)
{
  // Static, so the context outlives the formula compiled against it.
  static const Words words;
  const trovix_formula::CompiledFormula formula(text, &words);
  double time = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formula.valueAt(time, &words));
    time += 1e-3;
  }
  state.SetItemsProcessed(state.iterations());
}

// Each iteration builds and destroys a temporary formula, so both are timed and nothing is
// evaluated.
void compiling(benchmark::State& state, const char* text)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(trovix_formula::CompiledFormula(text).accepted());
  state.SetItemsProcessed(state.iterations());
}

// Registers one function with five texts, named like parsed/cosine. The last line has no
// semicolon; each use supplies it.
#define FORMULA_CASES(function)                                                                                     \
  BENCHMARK_CAPTURE(function, constant, "0.50");                                                                    \
  BENCHMARK_CAPTURE(function, time, " x ");                                                                         \
  BENCHMARK_CAPTURE(function, cosine, "0.4*cos((x/5.5)*pi*2) + 0.5");                                               \
  BENCHMARK_CAPTURE(function, whole, "(1 + 2 * 3) MOD 4");                                                          \
  BENCHMARK_CAPTURE(function, pulse, "0.5+0.5*Sqr(Sqr(Cos(2*pi*x)))")

FORMULA_CASES(parsed);
FORMULA_CASES(compiled);
FORMULA_CASES(configuration);
BENCHMARK_CAPTURE(compiling, cosine, "0.4*cos((x/5.5)*pi*2) + 0.5");
// Same text as compiled/cosine, so comparing the two shows what passing a context costs.
BENCHMARK_CAPTURE(withWords, cosine, "0.4*cos((x/5.5)*pi*2) + 0.5");
BENCHMARK_CAPTURE(withWords, beat, "0.5+0.3*Frac BEAT");
BENCHMARK_CAPTURE(withWords, track, "0.5+0.3*@cam");

} // namespace

BENCHMARK_MAIN();
