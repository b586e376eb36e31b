#ifndef TROVIX_ADDON_REGISTRY_H
#define TROVIX_ADDON_REGISTRY_H

#include "AddOnMetadata.h"
#include "image.h"

#include <deque>
#include <map>
#include <optional>
#include <set>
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

  // The add-on's metadata file (docs/metadata.md), read on first use and held against
  // the add-on (AddOnRegistry.cpp); null when it has none (metadataProblem empty), or it
  // cannot be read or describes another add-on (metadataProblem says why).
  // Like the rest of the registry, for the host's own thread (not the render threads).
  const AddOnMetadata* metadata() const;
  const std::string& metadataProblem() const;

private:
  void checkMetadata(const std::string& file) const;

  mutable bool metadataRead = false;
  mutable std::optional<AddOnMetadata> metadataFile;
  mutable std::string problem;
};

// The add-ons of the process. Each file is loaded once and its object lives until the
// process ends: events and outputs borrow these objects, so nothing is ever deleted or
// unloaded. The registry itself is never destroyed either, which keeps the objects
// reachable to the end.
//
// Output add-ons bring big libraries (the movie writer's codecs, the window system), so
// a file known to be an output add-on is loaded only when outputs are asked for. What
// kind each file is, is remembered in a small cache file (~/.cache/trovix/addon-kinds)
// under the file's identity (device, inode, size, modification and change times): a
// file that changed in any way is loaded again.
class AddOnRegistry {
public:
  static AddOnRegistry& instance();

  // Loads every *.so of the directories (earlier directories win when two files have
  // the same add-on name). A file that is not an add-on gets one line on stderr and is
  // skipped. Loading happens once; later calls do nothing.
  void loadFrom(const std::vector<std::string>& directories);

  // Every add-on, output add-ons included.
  const std::deque<LoadedAddOn>& addOns() const;
  // The renderer add-ons, in the order they were loaded; no output add-on is loaded for it.
  std::vector<const LoadedAddOn*> renderers() const;
  // Loads the output add-ons too (when `outputs`) and reads every add-on's metadata file
  // now, so that nothing in the registry changes afterwards: a front end with threads of
  // its own (a window's beside the host's) settles it before they start, and they may all
  // ask it from then on.
  void settle(bool outputs);
  const std::vector<std::string>& directories() const { return searched; }

  // The loaded add-on of that name (as findRenderer and findOutput find it); null when none.
  // References stay valid for the life of the process.
  const LoadedAddOn* find(const std::string& name, bool renderer) const;
  // The loaded add-on whose object this is; null when none.
  const LoadedAddOn* entryOf(const TrovixAddOn* addOn) const;

  // The add-ons of one kind, in the order they were found (asking for outputs loads them).
  std::vector<const LoadedAddOn*> addOnsOfKind(bool renderers) const;

  // A renderer by getName() (case-insensitive), file name or alias (AddOnNames.h); null when none.
  TrovixLayerRendererAddOn* findRenderer(const std::string& name) const;
  // An output add-on by file name or getName() (case-insensitive); null when none.
  TrovixOutputAddOn* findOutput(const std::string& name) const;
  // The metadata of the loaded add-on whose getName() is `addOnName` (exactly, as a
  // configuration's "ADDONNAME" holds it); null when there is none. A metadata file that
  // cannot be read is named once on stderr.
  const AddOnMetadata* metadataFor(const char* addOnName) const;

  // Renderer names for messages: "One color, Cross fade, ...".
  std::string rendererNames() const;
  std::string outputNames() const;

private:
  AddOnRegistry() = default;
  void loadFile(const std::string& path, const std::string& fileName);
  void loadDeferredOutputs() const;

  struct DeferredFile {
    std::string path;
    std::string fileName;
  };

  bool done = false;
  std::vector<std::string> searched;
  mutable std::deque<LoadedAddOn> loaded;
  mutable std::vector<DeferredFile> deferredOutputs; // known output add-ons not loaded yet
  std::map<std::string, std::string> kindCache;    // file identity -> "renderer"/"output"
  bool kindCacheChanged = false;
  mutable std::set<std::string> warnedMetadata;  // add-on files whose unreadable metadata was named
};

// Where add-ons are looked for: --addons when given, else TROVIX_ADDON_PATH, else the
// directory "addons" beside the trovix program, else (an installed trovix, PREFIX/bin)
// PREFIX/lib/trovix/addons. Both lists may hold several directories separated by ':'.
std::vector<std::string> addOnDirectories(const std::string& option);

#endif
