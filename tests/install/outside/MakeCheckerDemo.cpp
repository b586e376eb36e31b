// make_checker_demo ADDON.so DOCUMENT: writes a document of 2 layers whose layer 1 holds
// the checker add-on (TILES 2) for 2 s over an empty layer 0, and prints the colours of a
// light and of a dark square at 1 s as the document library answers them.
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "File.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"
#include "image.h"

#include <cstdio>

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_checker_demo ADDON.so DOCUMENT\n");
    return 1;
  }
  const image_id image = load_add_on(argv[1]);
  TrovixGetInstance getInstanceOf = nullptr;
  if (image < 0 || get_image_symbol(image, "getInstance", B_SYMBOL_TYPE_TEXT,
                                    reinterpret_cast<void**>(&getInstanceOf)) != B_OK) {
    std::fprintf(stderr, "make_checker_demo: %s: %s\n", argv[1], load_add_on_error().c_str());
    return 1;
  }
  // The host keeps an add-on object for as long as it runs (nothing destroys one).
  static TrovixAddOn* const addOn = getInstanceOf();
  if (addOn->getType() != TROVIX_LAYER_RENDERER_ADDON) {
    std::fprintf(stderr, "make_checker_demo: %s is not a renderer\n", argv[1]);
    return 1;
  }
  auto* renderer = static_cast<TrovixLayerRendererAddOn*>(addOn);

  DemoProject project(2);
  DemoLayer* layer = project.getLayer(1);
  if (!layer->addEventAt(0))
    return 1;
  DemoScriptEvent* event = layer->eventAt(0);
  event->setDuration(2);
  event->changeLayerRenderer(renderer);
  event->getConfiguration()->ReplaceString("TILES", "2");

  project.initializeForRendering(0, 2);
  Color light, dark;
  project.getPixel(0.1, 0.1, 1, 1, light);
  project.getPixel(0.6, 0.1, 1, 1, dark);
  project.deinitializeRendering();
  std::printf("light %g %g %g %g\ndark %g %g %g %g\n", light.red, light.green, light.blue, light.transparency,
              dark.red, dark.green, dark.blue, dark.transparency);

  BFile file(argv[2], B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
  if (file.InitCheck() != B_OK || !project.writeTo(&file)) {
    std::fprintf(stderr, "make_checker_demo: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
