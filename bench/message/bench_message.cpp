// Flatten / Unflatten throughput of BMessage (docs/performance.md, "Message flattening").
#include "DataIO.h"
#include "Message.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Shaped like an add-on configuration: a name, formula strings, plain numbers, colour
// sub-messages.
BMessage configuration()
{
  BMessage color(four_char_code("CLMO"));
  color.AddString("CLASSTYPE", "COLOR");
  color.AddDouble("RED", 0.25);
  color.AddDouble("GREEN", 0.5);
  color.AddDouble("BLUE", 0.75);
  color.AddDouble("TRANSPARITY", 0.0);

  BMessage m;
  m.AddString("ADDONNAME", "FillGradiantCircle");
  m.AddString("CENTERX", "0.5+0.25*sin(X*3.14159)");
  m.AddString("CENTERY", "0.5+0.25*cos(X*3.14159)");
  m.AddString("RADIUS", "0.1+X/10");
  m.AddString("FORMULAR", "sqrt(X)*0.5");
  m.AddInt32("LAYER", 3);
  m.AddInt32("SOURCELAYER", 2);
  m.AddDouble("FRAMESPERSECOND", 25.0);
  m.AddMessage("FILLCOLOR", &color);
  m.AddMessage("OUTERCOLOR", &color);
  return m;
}

BMessage largeRaw()
{
  // 1 << 20 is 1048576 bytes, which equals 128 x 256 cells of 32 bytes each.
  std::vector<char> bytes(1 << 20);
  // The product is shifted right by 24 and the cast keeps the low 8 bits, so the bytes vary but
  // are the same on each run: i = 0 gives 0, i = 1 gives 0x9E, i = 2 gives 0x3C.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 2654435761u >> 24);
  BMessage m;
  m.AddInt32("HEIGHT", 128);
  m.AddInt32("WIDTH", 256);
  m.AddData("BUFFER", B_ANY_TYPE, bytes.data(), ssize_t(bytes.size()), true, 1);
  return m;
}

void flattenToBuffer(benchmark::State& state, const BMessage& m)
{
  // Allocated once, outside the timed loop. The message is const, so the size asked for again in
  // each iteration still fits this buffer.
  std::vector<char> buffer(size_t(m.FlattenedSize()));
  for (auto _ : state) {
    ssize_t size = m.FlattenedSize();
    benchmark::DoNotOptimize(m.Flatten(buffer.data(), size));
    // Makes the compiler treat the bytes written to the buffer as read, so the writes can't be
    // dropped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

// Flattens once before timing starts, then reads the same bytes in each iteration. A new BMessage
// is made each time, so its construction and destruction count in the result.
void unflattenFromBuffer(benchmark::State& state, const BMessage& m)
{
  std::vector<char> buffer(size_t(m.FlattenedSize()));
  m.Flatten(buffer.data(), ssize_t(buffer.size()));
  for (auto _ : state) {
    BMessage back;
    benchmark::DoNotOptimize(back.Unflatten(buffer.data(), ssize_t(buffer.size())));
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

// The stream starts empty in each iteration, so the time includes growing its memory, unlike
// flattenToBuffer, which reuses one buffer.
void flattenToStream(benchmark::State& state, const BMessage& m)
{
  ssize_t size = m.FlattenedSize();
  for (auto _ : state) {
    BMallocIO io;
    benchmark::DoNotOptimize(m.Flatten(&io));
    benchmark::DoNotOptimize(io.Buffer());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void unflattenFromStream(benchmark::State& state, const BMessage& m)
{
  BMallocIO io;
  m.Flatten(&io);
  for (auto _ : state) {
    // Flatten and each Unflatten leave the position behind the data they handled; without going
    // back to 0 the next read would start at the end.
    io.Seek(0, SEEK_SET);
    BMessage back;
    benchmark::DoNotOptimize(back.Unflatten(&io));
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(io.BufferLength()));
}

// Built on the first call and then shared by the benchmarks that use it. The call is an argument
// of the helper, so the building is done before the timed loop starts.
const BMessage& config()
{
  static const BMessage m = configuration();
  return m;
}
const BMessage& raw()
{
  static const BMessage m = largeRaw();
  return m;
}

// Each wrapper pairs one of the four helpers with one of the two messages, since BENCHMARK
// registers a function that takes just the state.
void BM_FlattenConfiguration(benchmark::State& s) { flattenToBuffer(s, config()); }
void BM_UnflattenConfiguration(benchmark::State& s) { unflattenFromBuffer(s, config()); }
void BM_FlattenConfigurationStream(benchmark::State& s) { flattenToStream(s, config()); }
void BM_UnflattenConfigurationStream(benchmark::State& s) { unflattenFromStream(s, config()); }
void BM_FlattenRaw1MB(benchmark::State& s) { flattenToBuffer(s, raw()); }
void BM_UnflattenRaw1MB(benchmark::State& s) { unflattenFromBuffer(s, raw()); }
void BM_FlattenRaw1MBStream(benchmark::State& s) { flattenToStream(s, raw()); }
void BM_UnflattenRaw1MBStream(benchmark::State& s) { unflattenFromStream(s, raw()); }

} // namespace

BENCHMARK(BM_FlattenConfiguration);
BENCHMARK(BM_UnflattenConfiguration);
BENCHMARK(BM_FlattenConfigurationStream);
BENCHMARK(BM_UnflattenConfigurationStream);
BENCHMARK(BM_FlattenRaw1MB);
BENCHMARK(BM_UnflattenRaw1MB);
BENCHMARK(BM_FlattenRaw1MBStream);
BENCHMARK(BM_UnflattenRaw1MBStream);

BENCHMARK_MAIN();
