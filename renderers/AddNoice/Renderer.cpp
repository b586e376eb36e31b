#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

// drand48 keeps one sequence for the whole process and is not safe to call from several
// threads at once. The first render thread that draws noise takes it (so a render on one
// thread gives exactly the plain drand48 sequence) and keeps it until it ends; every
// other thread draws from its own erand48 state, the n-th such thread of the process
// starting from the 48-bit number 0x330E + n * 2^16 (drand48's own start has the same low
// 16 bits). No lock: each generator has one thread.
std::atomic<bool> sharedGeneratorTaken{false};
std::atomic<uint32_t> ownGenerators{0};

struct ThreadNoise {
  bool started = false;
  bool shared = false; // this thread draws from drand48
  unsigned short state[3] = {};

  ~ThreadNoise()
  {
    if (shared)
      sharedGeneratorTaken.store(false, std::memory_order_release);
  }
  void start()
  {
    bool expected = false;
    shared = sharedGeneratorTaken.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
    if (!shared) {
      const uint32_t n = ownGenerators.fetch_add(1, std::memory_order_relaxed) + 1;
      state[0] = 0x330E;
      state[1] = static_cast<unsigned short>(n & 0xFFFF);
      state[2] = static_cast<unsigned short>(n >> 16);
    }
    started = true;
  }
  double next() { return shared ? drand48() : erand48(state); }
};

thread_local ThreadNoise noise;

} // namespace

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Add noice", "Distortion")

void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const double aggression = configuration.FindFormular("AGGRESSION", time);
  const double half = aggression * 0.5;
  ThreadNoise& n = noise;
  if (!n.started)
    n.start();
  const double r1 = n.next();
  const double r2 = n.next();
  const double r3 = n.next();
  const double noiseRed = r1 * aggression - half;
  const double noiseGreen = r2 * aggression - half;
  const double noiseBlue = r3 * aggression - half;
  event.getUnderlyingColor(x, y, time, out);
  out.red += noiseRed;
  out.green += noiseGreen;
  out.blue += noiseBlue;
  out.makeValid();
}
