#ifndef TROVIX_ADDON_LOADER_H
#define TROVIX_ADDON_LOADER_H

#include "image.h"

#include <string>
#include <vector>

class TrovixAddOn;
class TrovixLayerRendererAddOn;
class TrovixOutputAddOn;

// The kind of add-on a caller asks for.
enum class AddOnKind { any, renderer, output };

// One add-on file, opened and asked for its object. The image stays loaded and the
// object alive (and reachable, kept by the loader) for the rest of the process: events
// and outputs borrow add-on objects, and the add-on interfaces offer no way to destroy one.
struct AddOnFile {
  std::string path;
  std::string fileName;          // "OneColor" for .../OneColor.so
  image_id image = -1;
  TrovixAddOn* addOn = nullptr;  // null when the file was refused
  std::string problem;           // why it was refused, one line; empty when loaded

  explicit operator bool() const { return addOn != nullptr; }
  bool isRenderer() const;
  TrovixLayerRendererAddOn* renderer() const;  // null unless a renderer
  TrovixOutputAddOn* output() const;           // null unless an output add-on
  // Another function the add-on file exports; null when it has none of that name.
  void* symbol(const char* name) const;
};

// Opens the file, looks up getInstance, calls it once and checks what it made: an object,
// of a known kind (the one asked for), with a name. A refused file says why in `problem`:
// "not an add-on (no getInstance)", "an output add-on, not a renderer", ...
AddOnFile loadAddOnFile(const std::string& path, AddOnKind wanted = AddOnKind::any);

// The add-on files (*.so, not hidden) of a directory, as full paths sorted by name;
// empty when the directory cannot be read.
std::vector<std::string> addOnFilesIn(const std::string& directory);

#endif
