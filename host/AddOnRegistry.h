#ifndef TROVIX_ADDON_REGISTRY_H
#define TROVIX_ADDON_REGISTRY_H

#include "image.h"

#include <string>
#include <vector>

class TrovixAddOn;
class TrovixLayerRendererAddOn;
class TrovixOutputAddOn;

// One loaded add-on file and the object its getInstance made.
struct LoadedAddOn {
  std::string path;
  std::string fileName;  // "OneColor" for .../OneColor.so
  TrovixAddOn* addOn = nullptr;
  bool isRenderer = false;
  image_id image = -1;  // for the add-on's other exported functions
};

// The add-ons of the process. Each file is loaded once and its object lives until the
// process ends: events and outputs borrow these objects, so nothing is ever deleted or
// unloaded. The registry itself is never destroyed either, which keeps the objects
// reachable to the end.
class AddOnRegistry {
public:
  static AddOnRegistry& instance();

  // Loads every *.so of the directories (earlier directories win when two files have
  // the same add-on name). A file that is not an add-on gets one line on stderr and is
  // skipped. Loading happens once; later calls do nothing.
  void loadFrom(const std::vector<std::string>& directories);

  const std::vector<LoadedAddOn>& addOns() const { return loaded; }
  const std::vector<std::string>& directories() const { return searched; }

  // The loaded add-on of that name (as findRenderer and findOutput find it); null when none.
  const LoadedAddOn* find(const std::string& name, bool renderer) const;
  // The loaded add-on whose object this is; null when none.
  const LoadedAddOn* entryOf(const TrovixAddOn* addOn) const;

  // A renderer by getName() (case-insensitive) or file name; null when none.
  TrovixLayerRendererAddOn* findRenderer(const std::string& name) const;
  // An output add-on by file name or getName() (case-insensitive); null when none.
  TrovixOutputAddOn* findOutput(const std::string& name) const;
  // Renderer names for messages: "One color, Cross fade, ...".
  std::string rendererNames() const;
  std::string outputNames() const;

private:
  AddOnRegistry() = default;
  void loadFile(const std::string& path, const std::string& fileName);

  bool done = false;
  std::vector<std::string> searched;
  std::vector<LoadedAddOn> loaded;
  std::vector<TrovixAddOn*> refused;  // objects of skipped files: kept, like all others
};

// Where add-ons are looked for: --addons when given, else TROVIX_ADDON_PATH, else the
// directory "addons" beside the trovix program. Both lists may hold several
// directories separated by ':'.
std::vector<std::string> addOnDirectories(const std::string& option);

#endif
