#ifndef TROVIX_FREI0R_EFFECT_INSTANCE_H
#define TROVIX_FREI0R_EFFECT_INSTANCE_H

#include "DemoProject.h"
#include "EffectPlugin.h"
#include "HostFrameLayer.h"

#include <cstdint>
#include <string>
#include <vector>

class DemoScriptEvent;

// One instance of an effect plug-in: a document of its own in which the host's frames
// are the layers from 0 up (one for a filter, two for a mixer) and the effect is an event
// on the layer above them (layer 1 for a source, below which nothing is shown), from time
// 0 for the plug-in's duration. Each frame is that document at the host's time.
class EffectInstance {
public:
  EffectInstance(const EffectPlugin& plugin, int width, int height, double ticksPerSecond);
  ~EffectInstance();
  EffectInstance(const EffectInstance&) = delete;
  EffectInstance& operator=(const EffectInstance&) = delete;

  // frei0r values: a double, an f0r_param_color_t or a char* (behind the pointer).
  void set(int index, const void* value);
  void get(int index, void* value) const;

  // The frame at the host's time: the effect's local time, held within its span. A value
  // that cannot be used gives the placeholder frame until it is mended.
  void update(double time, const uint8_t* first, const uint8_t* second, uint8_t* out);

private:
  struct Value {
    double number = 0;
    f0r_param_color_t colour{0, 0, 0};
    std::string text;
    std::string problem; // why the value is not used; empty when it is
  };

  void setNumber(const EffectParameter& p, Value& v, double number);
  void setColour(const EffectParameter& p, Value& v, const f0r_param_color_t& colour);
  void setText(const EffectParameter& p, Value& v, const char* text);
  void prepare();
  double localTime(double time) const;
  bool usable() const;

  const EffectPlugin& plugin;
  const int width;
  const int height;
  const double ticksPerSecond;
  HostFrameLayer hostFrames; // before the document, whose events borrow it
  DemoProject document;
  HostFrameConfiguration* inputs[2] = {nullptr, nullptr};
  DemoScriptEvent* effect = nullptr;
  std::vector<Value> values;
  std::string pictureProblem;
  bool changed = true;
  bool prepared = false;
};

#endif
