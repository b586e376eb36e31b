#ifndef TROVIX_RENDERER_TEST_SUPPORT_H
#define TROVIX_RENDERER_TEST_SUPPORT_H

// Loading add-on plug-ins from the build tree and building small documents with them.
#include "Color.h"
#include "ColorMessage.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"
#include "AddOnLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// The plug-in bin/addons/<fileName>.so, loaded once per test program; a failure to load
// it fails the test.
inline const AddOnFile& loadAddOn(const std::string& fileName)
{
  // Never destroyed: the add-on objects belong to the "host" for the whole program, and
  // the map keeps them reachable for the leak checker, which runs after static
  // destructors.
  static auto& loaded = *new std::map<std::string, AddOnFile>();
  auto found = loaded.find(fileName);
  if (found == loaded.end()) {
    found = loaded.emplace(fileName, loadAddOnFile(std::string(TROVIX_ADDON_DIR) + "/" + fileName + ".so")).first;
    if (!found->second)
      ADD_FAILURE() << found->second.path << ": " << found->second.problem;
  }
  return found->second;
}

// The renderer of bin/addons/<fileName>.so; null (and a failure) when it is none.
inline TrovixLayerRendererAddOn* loadRenderer(const std::string& fileName)
{
  const AddOnFile& file = loadAddOn(fileName);
  if (file && file.renderer() == nullptr)
    ADD_FAILURE() << file.path << ": not a renderer";
  return file.renderer();
}

// Puts an event with the given renderer on a layer; returns it (null on failure).
inline DemoScriptEvent* placeEvent(DemoProject& doc, int layer, double start, double length,
                                   TrovixLayerRendererAddOn* renderer)
{
  DemoLayer* l = doc.getLayer(layer);
  if (l == nullptr || !l->addEventAt(start))
    return nullptr;
  DemoScriptEvent* e = l->eventAt(start);
  e->setDuration(length);
  if (renderer != nullptr)
    e->changeLayerRenderer(renderer);
  return e;
}

// Replaces a colour parameter of a configuration.
inline void setColour(TrovixAddOnConfiguration* c, const char* name, const Color& colour)
{
  ColorMessage m(colour);
  c->ReplaceMessage(name, &m);
}

// A "One color" event filling a layer with a colour over a span.
inline DemoScriptEvent* placeOneColor(DemoProject& doc, int layer, double start, double length,
                                      const Color& colour)
{
  DemoScriptEvent* e = placeEvent(doc, layer, start, length, loadRenderer("OneColor"));
  if (e != nullptr)
    setColour(e->getConfiguration(), "FILLCOLOR", colour);
  return e;
}

// The colour the document shows at (x, y) at document time t, within one rendering run.
inline Color pixelAt(DemoProject& doc, double x, double y, double t)
{
  doc.initializeForRendering(t, t + 1);
  Color out;
  doc.getPixel(x, y, t, doc.getNumberOfLayers() - 1, out);
  doc.deinitializeRendering();
  return out;
}

inline void expectColorNear(const Color& actual, const Color& expected, double tolerance = 1e-12)
{
  EXPECT_NEAR(actual.red, expected.red, tolerance);
  EXPECT_NEAR(actual.green, expected.green, tolerance);
  EXPECT_NEAR(actual.blue, expected.blue, tolerance);
  EXPECT_NEAR(actual.transparency, expected.transparency, tolerance);
}

#endif
