#ifndef TROVIX_TEST_RENDERERS_H
#define TROVIX_TEST_RENDERERS_H

// Small renderers for exercising the document without loading add-ons.
#include "Color.h"
#include "DemoScriptEvent.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

#include <atomic>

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

// ProbeRenderer with a row form that asks for nothing.
class RowProbeRenderer : public ProbeRenderer {
public:
  const char* getName() const override { return "Row probe"; }
  bool renderRow(const PointRow& row, const TrovixAddOnConfiguration& c, double time, Color* out,
                 const DemoScriptEvent& event) override
  {
    rows++;
    for (int i = 0; i < row.count; i++)
      render(row.x(i), row.y, c, time, out[i], event);
    return true;
  }
  bool rowsAskNothing() const override { return true; }
  std::atomic<int> rows{0};
};

// Mixes layers "A" and "B" half and half; its row form asks for rows of both.
class RowMixRenderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Row mix"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    auto* c = new TrovixAddOnConfiguration(getName());
    c->AddInt32("A", 0);
    c->AddInt32("B", 0);
    return c;
  }
  void render(double x, double y, const TrovixAddOnConfiguration& c, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    Color a, b;
    event.getUnderlyingColor(x, y, c.FindInt32("A"), time, a);
    event.getUnderlyingColor(x, y, c.FindInt32("B"), time, b);
    out.gradiant(a, b, 0.5);
  }
  bool renderRow(const PointRow& row, const TrovixAddOnConfiguration& c, double time, Color* out,
                 const DemoScriptEvent& event) override
  {
    Color b[64];
    if (row.count > 64)
      return false;
    if (!event.getUnderlyingRow(row, c.FindInt32("A"), time, out) ||
        !event.getUnderlyingRow(row, c.FindInt32("B"), time, b))
      return false;
    rows++;
    for (int i = 0; i < row.count; i++)
      out[i].gradiant(out[i], b[i], 0.5);
    return true;
  }
  std::atomic<int> rows{0};
};

#endif
