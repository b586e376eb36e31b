#include "FuzzTargets.h"

#include "TrovixLayerRendererAddOn.h"
#include "image.h"

#include <map>
#include <string>

namespace {

// Name -> renderer. Never destroyed: the add-on objects live as long as the process,
// as they do in the host.
std::map<std::string, TrovixLayerRendererAddOn*>& loadRenderers()
{
  static auto& renderers = *[] {
    auto* byName = new std::map<std::string, TrovixLayerRendererAddOn*>();
    const char* files[] = {
#define TROVIX_ADDON(name) #name,
#include "AddOnList.h"
#undef TROVIX_ADDON
    };
    for (const char* file : files) {
      const std::string path = std::string(TROVIX_ADDON_DIR) + "/" + file + ".so";
      const image_id image = load_add_on(path.c_str());
      if (image < 0)
        continue;
      void* symbol = nullptr;
      if (get_image_symbol(image, "getInstance", B_SYMBOL_TYPE_TEXT, &symbol) != B_OK)
        continue;
      TrovixAddOn* addOn = reinterpret_cast<TrovixGetInstance>(symbol)();
      if (addOn != nullptr && addOn->getType() == TROVIX_LAYER_RENDERER_ADDON)
        (*byName)[addOn->getName()] = static_cast<TrovixLayerRendererAddOn*>(addOn);
    }
    return byName;
  }();
  return renderers;
}

} // namespace

TrovixLayerRendererAddOn* findFuzzRenderer(const char* name)
{
  auto& renderers = loadRenderers();
  auto found = renderers.find(name != nullptr ? name : "");
  return found != renderers.end() ? found->second : nullptr;
}

std::vector<TrovixLayerRendererAddOn*> allFuzzRenderers()
{
  std::vector<TrovixLayerRendererAddOn*> all;
  for (const auto& [name, renderer] : loadRenderers())
    all.push_back(renderer);
  return all;
}
