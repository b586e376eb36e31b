/*
 * Loads the listed add-on files as plug-ins on first use and keeps one map from the name each
 * renderer reports to the renderer itself. The lookup by name and the full list both read that
 * map, so they hand out the same pointers, which callers must not delete.
 */
#include "FuzzTargets.h"

#include "TrovixLayerRendererAddOn.h"
#include "AddOnLoader.h"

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
      const AddOnFile loaded =
          loadAddOnFile(std::string(TROVIX_ADDON_DIR) + "/" + file + ".so", AddOnKind::renderer);
      if (loaded)
        (*byName)[loaded.addOn->getName()] = loaded.renderer();
    }
    return byName;
  }();
  return renderers;
}

} // namespace

TrovixLayerRendererAddOn* findFuzzRenderer(const char* name)
{
  auto& renderers = loadRenderers();
  // Null is looked up as an empty name, because a std::string key cannot be built from a null
  // pointer.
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
