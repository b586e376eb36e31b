#ifndef TROVIX_REQUEST_RECORDER_H
#define TROVIX_REQUEST_RECORDER_H

// Helpers for the fader and combiner tests: a renderer that records the order in
// which the layers beneath are asked, the field layout of a configuration, and a
// direct render call (for times the pixel walk cannot reach, such as the span's end).
#include "RendererTestSupport.h"
#include "TypeConstants.h"

#include <string>
#include <utility>
#include <vector>

// Answers its "COLOR" parameter (read at every call) and appends its layer number to
// a log shared by all its instances.
class RecordingRenderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Recording"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    auto* c = new TrovixAddOnConfiguration(getName());
    ColorMessage colour;
    c->AddMessage("COLOR", &colour);
    return c;
  }
  void render(double, double, const TrovixAddOnConfiguration& c, double, Color& out,
              const DemoScriptEvent& event) override
  {
    log.push_back(event.layerNumber());
    out = c.FindColor("COLOR");
  }
  std::vector<int> log;
};

inline DemoScriptEvent* placeRecording(DemoProject& doc, RecordingRenderer& r, int layer,
                                       const Color& colour)
{
  DemoScriptEvent* e = placeEvent(doc, layer, 0.0, 10.0, &r);
  if (e != nullptr)
    setColour(e->getConfiguration(), "COLOR", colour);
  return e;
}

// (name, type) of every field, in the order in which they were added.
inline std::vector<std::pair<std::string, type_code>> fieldLayout(const BMessage& m)
{
  std::vector<std::pair<std::string, type_code>> fields;
  for (int32 i = 0; i < m.CountNames(B_ANY_TYPE); i++) {
    const char* name = nullptr;
    type_code type = 0;
    if (m.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK)
      fields.emplace_back(name, type);
  }
  return fields;
}

// What the event's renderer writes for (x, y) at local time `time`, called directly.
inline Color renderDirect(const DemoScriptEvent* e, double x, double y, double time)
{
  Color out(9, 9, 9, 9);
  e->getRenderer()->render(x, y, *e->getConfiguration(), time, out, *e);
  return out;
}

#endif
