#ifndef TROVIX_FREI0R_HOST_FRAME_LAYER_H
#define TROVIX_FREI0R_HOST_FRAME_LAYER_H

#include "Color.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

#include <cstdint>

// A frame the frei0r host hands over: RGBA8888, rows from the top, no padding.
struct HostFrame {
  const uint8_t* bytes = nullptr;
  int width = 0;
  int height = 0;
};

// The colour of the frame at (x, y). Pixel (c, r) stands at (c / width, r / height), the
// point the host asks for it, and gives exactly its bytes / 255 (transparency 1 − alpha
// / 255); between pixels the colour is interpolated bilinearly. Like a picture of Draw
// bitmap, the frame repeats with period 1 in both directions, so effects that look
// beyond its edges (zooming out, the plasma's rings) find it there. No frame at all gives
// the placeholder colour.
Color sampleFrame(const HostFrame& frame, double x, double y);

class HostFrameConfiguration : public TrovixAddOnConfiguration {
public:
  explicit HostFrameConfiguration(const char* addOnName) : TrovixAddOnConfiguration(addOnName) {}
  void startRendering() override {}
  void endRendering() override {}

  HostFrame frame; // set before each frame is rendered
};

// The layer renderer that shows the host's frame: the picture beneath an effect, or one
// of the two inputs of a mixer.
class HostFrameLayer : public TrovixLayerRendererAddOn {
public:
  HostFrameLayer() = default;
  ~HostFrameLayer() = default;

  const char* getName() const override { return "Host frame"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    return new HostFrameConfiguration(getName());
  }
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time, Color& out,
              const DemoScriptEvent& event) override;
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time, Color* out,
                 const DemoScriptEvent& event) override;
};

#endif
