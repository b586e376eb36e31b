#ifndef TROVIX_TEST_RENDERERS_H
#define TROVIX_TEST_RENDERERS_H

// Small renderers for exercising the document without loading add-ons.
#include "Color.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

#include <gtest/gtest.h>

#include <atomic>

// Puts an event on a layer, with `renderer` (null: unconfigured), and returns it.
inline DemoScriptEvent* place(DemoProject& doc, int layer, double start, double length,
                              TrovixLayerRendererAddOn* renderer)
{
  DemoLayer* l = doc.getLayer(layer);
  EXPECT_TRUE(l->addEventAt(start));
  DemoScriptEvent* e = l->eventAt(start);
  e->setDuration(length);
  if (renderer)
    e->changeLayerRenderer(renderer);
  return e;
}

// Answers (x, y, local time, layer number / 100): reveals what it was asked.
class ProbeRenderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Probe"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    auto* c = new TrovixAddOnConfiguration(getName());
    c->AddString("GAIN", "1");
    return c;
  }
  void render(double x, double y, const TrovixAddOnConfiguration& c, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    out = Color(x * c.FindFormular("GAIN", time), y, time, event.layerNumber() / 100.0);
  }
};

// Asks the given layer beneath at the same point and time, then darkens it.
class AskLayerRenderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Ask layer"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    auto* c = new TrovixAddOnConfiguration(getName());
    c->AddInt32("LAYER", 0);
    c->AddString("SHIFT", "0");
    return c;
  }
  void render(double x, double y, const TrovixAddOnConfiguration& c, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    event.getUnderlyingColor(x, y, c.FindInt32("LAYER"), time + c.FindFormular("SHIFT", time), out);
    out * 0.5;
  }
};

// Averages 100 samples of the layer beneath: stacked, the requests multiply.
class FanOutRenderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Fan out"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    return new TrovixAddOnConfiguration(getName());
  }
  void render(double x, double y, const TrovixAddOnConfiguration&, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    Color sum;
    for (int i = 0; i < 100; i++) {
      Color sample;
      event.getUnderlyingColor(x + i * 1e-3, y, time, sample);
      sum + (sample * 0.01);
    }
    out = sum;
  }
};

// Counts the rendering hooks of its configurations.
class CountingConfiguration : public TrovixAddOnConfiguration {
public:
  explicit CountingConfiguration(const char* name) : TrovixAddOnConfiguration(name) {}
  void startRendering() override { starts++; }
  void endRendering() override { ends++; }
  int starts = 0;
  int ends = 0;
};

class CountingRenderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Counting"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    return new CountingConfiguration(getName());
  }
  void render(double, double, const TrovixAddOnConfiguration&, double, Color& out,
              const DemoScriptEvent&) override
  {
    out = Color(0, 1, 0, 0);
  }
};

// ProbeRenderer with a run form that asks for nothing.
class RunProbeRenderer : public ProbeRenderer {
public:
  const char* getName() const override { return "Run probe"; }
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& c, double time, Color* out,
                 const DemoScriptEvent& event) override
  {
    runs++;
    for (int i = 0; i < run.count; i++)
      render(run.x[i], run.y[i], c, time, out[i], event);
    return true;
  }
  std::atomic<int> runs{0};
};

// Mixes layers "A" and "B" half and half, the points of "B" moved by "SHIFT" to the
// right; its run form asks for runs of both.
class RunMixRenderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Run mix"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    auto* c = new TrovixAddOnConfiguration(getName());
    c->AddInt32("A", 0);
    c->AddInt32("B", 0);
    c->AddDouble("SHIFT", 0);
    return c;
  }
  void render(double x, double y, const TrovixAddOnConfiguration& c, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    Color a, b;
    event.getUnderlyingColor(x, y, c.FindInt32("A"), time, a);
    event.getUnderlyingColor(x + c.FindDouble("SHIFT"), y, c.FindInt32("B"), time, b);
    out.gradiant(a, b, 0.5);
  }
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& c, double time, Color* out,
                 const DemoScriptEvent& event) override
  {
    runs++;
    Color a[kMaxRunPoints], b[kMaxRunPoints];
    double shifted[kMaxRunPoints];
    for (int i = 0; i < run.count; i++)
      shifted[i] = run.x[i] + c.FindDouble("SHIFT");
    event.getUnderlyingRun(run, c.FindInt32("A"), time, a);
    event.getUnderlyingRun(PointRun{shifted, run.y, run.count}, c.FindInt32("B"), time, b);
    for (int i = 0; i < run.count; i++)
      out[i].gradiant(a[i], b[i], 0.5);
    return true;
  }
  std::atomic<int> runs{0};
};

// FanOutRenderer with a run form: 100 runs beneath.
class RunFanOutRenderer : public FanOutRenderer {
public:
  const char* getName() const override { return "Run fan out"; }
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration&, double time, Color* out,
                 const DemoScriptEvent& event) override
  {
    Color sample[kMaxRunPoints];
    double xs[kMaxRunPoints];
    for (int i = 0; i < run.count; i++)
      out[i] = Color();
    for (int k = 0; k < 100; k++) {
      for (int i = 0; i < run.count; i++)
        xs[i] = run.x[i] + k * 1e-3;
      event.getUnderlyingRun(PointRun{xs, run.y, run.count}, time, sample);
      for (int i = 0; i < run.count; i++)
        out[i] + (sample[i] * 0.01);
    }
    return true;
  }
};

// Asks beneath more often the further right its point is (1 + 40 x times): the points
// of a run use up their budgets of requests at different rates.
class UnevenRenderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Uneven"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override { return new TrovixAddOnConfiguration(getName()); }
  void render(double x, double y, const TrovixAddOnConfiguration&, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    const int asks = 1 + static_cast<int>(x * 40);
    Color sum;
    for (int i = 0; i < asks; i++) {
      Color sample;
      event.getUnderlyingColor(x, y + i * 1e-3, time, sample);
      sum + (sample * (1.0 / asks));
    }
    out = sum;
  }
};

// Adds a random number to the red of the colour beneath, drawn before it asks: point
// by point and as runs.
class NoiseRenderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Noise"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    auto* c = new TrovixAddOnConfiguration(getName());
    c->AddInt32("LAYER", -1); // -1: the layer beneath
    return c;
  }
  void render(double x, double y, const TrovixAddOnConfiguration& c, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    double r;
    event.drawRandom(1, 1, &r);
    ask(c, PointRun{&x, &y, 1}, time, &out, event);
    out.red += r;
  }
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& c, double time, Color* out,
                 const DemoScriptEvent& event) override
  {
    double r[kMaxRunPoints];
    event.drawRandom(run.count, 1, r);
    ask(c, run, time, out, event);
    for (int i = 0; i < run.count; i++)
      out[i].red += r[i];
    return true;
  }

private:
  static void ask(const TrovixAddOnConfiguration& c, const PointRun& run, double time, Color* out,
                  const DemoScriptEvent& event)
  {
    const int32 layer = c.FindInt32("LAYER");
    if (layer < 0)
      event.getUnderlyingRun(run, time, out);
    else
      event.getUnderlyingRun(run, layer, time, out);
  }
};

#endif
