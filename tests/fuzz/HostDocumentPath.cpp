#include "FuzzTargets.h"

#include "AddOnRegistry.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "DocumentFile.h"
#include "HostError.h"
#include "JsonScene.h"
#include "Parameters.h"
#include "PictureCheck.h"
#include "RenderEngine.h"
#include "TrovixAddOnConfiguration.h"

#include <cmath>
#include <memory>

// The host's own way with a document file, as `trovix info`, `frame` and `export` take
// it: the host's loader with the add-ons it finds, the timeline's parameters and
// warnings, the picture warnings and a small frame rendered on two render threads, and
// the JSON export. The property: what export writes, import takes.

namespace {

bool everyEffectAvailable(const DemoProject& document)
{
  for (int i = 0; i < document.getNumberOfLayers(); i++)
    for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent())
      if (e->getRenderer() == nullptr)
        return false;
  return true;
}

// What info shows of each event.
void describe(const DemoProject& document)
{
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      layerNumberWarnings(*e);
      if (const TrovixAddOnConfiguration* c = e->getConfiguration()) {
        for (const std::string& field : parameterNames(*c)) {
          formatParameter(*c, field);
          valueWarnings(*c, field);
        }
      }
    }
  }
}

void renderAt(DemoProject& document, RenderEngine& engine, double t)
{
  document.initializeForRendering(t, std::nextafter(t, INFINITY));
  pictureLoadWarnings(document, "fuzz.demo");
  engine.renderFrameBytes(t, 8, 6);
  document.deinitializeRendering();
}

} // namespace

void loadHostAddOns()
{
  static const bool loaded = [] {
    AddOnRegistry::instance().loadFrom({TROVIX_ADDON_DIR});
    return true;
  }();
  (void)loaded;
}

std::string fuzzDocumentThroughHost(const uint8_t* data, size_t size)
{
  loadHostAddOns();

  std::unique_ptr<DemoProject> document;
  try {
    document = documentFromBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz.demo");
  } catch (const HostError&) {
    return "";
  }
  describe(*document);
  {
    RenderEngine engine(*document, 2);
    renderAt(*document, engine, 0.0);
    renderAt(*document, engine, document->duration() / 2);
  }

  std::string exported;
  try {
    exported = documentToScene(*document, "fuzz.demo");
  } catch (const HostError&) {
    return ""; // a text that is no UTF-8 has no JSON form
  }
  if (!everyEffectAvailable(*document))
    return ""; // import names the missing effect
  try {
    sceneToDocument(exported, "exported.json");
  } catch (const HostError& e) {
    return std::string("import refuses what export wrote: ") + e.what();
  }
  return "";
}
