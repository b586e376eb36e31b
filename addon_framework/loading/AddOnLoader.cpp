#include "AddOnLoader.h"

#include "TrovixLayerRendererAddOn.h"
#include "TrovixOutputAddOn.h"

#include <algorithm>
#include <dirent.h>
#include <exception>
#include <mutex>

namespace {

// Every object getInstance made, kept reachable to the end of the process: add-on
// objects are never destroyed, and a caller may drop its AddOnFile.
std::mutex madeLock;
void keep(TrovixAddOn* made)
{
  // The list is allocated with new and never deleted, so no destructor at process exit releases
  // it. The lock is needed because several threads may load add-ons.
  static auto* objects = new std::vector<TrovixAddOn*>();
  std::lock_guard<std::mutex> lock(madeLock);
  objects->push_back(made);
}

// The image id is left as it is, so it still tells whether an image stayed loaded.
AddOnFile refuse(AddOnFile file, const std::string& why)
{
  file.addOn = nullptr;
  file.problem = why;
  return file;
}

std::string baseName(const std::string& path)
{
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name that is just ".so" is kept whole, so the result does not become empty.
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
    name.resize(name.size() - 3);
  return name;
}

} // namespace

bool AddOnFile::isRenderer() const { return addOn != nullptr && addOn->getType() == TROVIX_LAYER_RENDERER_ADDON; }

TrovixLayerRendererAddOn* AddOnFile::renderer() const
{
  // static_cast checks nothing at run time, so it relies on getType matching the object's real
  // class.
  return isRenderer() ? static_cast<TrovixLayerRendererAddOn*>(addOn) : nullptr;
}

TrovixOutputAddOn* AddOnFile::output() const
{
  return addOn != nullptr && addOn->getType() == TROVIX_OUTPUT_ADDON ? static_cast<TrovixOutputAddOn*>(addOn)
                                                                     : nullptr;
}

void* AddOnFile::symbol(const char* name) const
{
  void* location = nullptr;
  if (image < 0 || get_image_symbol(image, name, B_SYMBOL_TYPE_TEXT, &location) != B_OK)
    return nullptr;
  return location;
}

AddOnFile loadAddOnFile(const std::string& path, AddOnKind wanted)
{
  AddOnFile file;
  file.path = path;
  file.fileName = baseName(path);
  // What is no whole shared object is never loaded: a FIFO would block the loader, a
  // truncated file would be mapped and fault when used.
  const status_t checked = check_add_on_file(path.c_str());
  if (checked == B_BAD_IMAGE_ID)
    return refuse(file, "not an add-on (" + load_add_on_error() + ")");
  file.image = checked == B_OK ? load_add_on(path.c_str()) : checked;
  if (file.image < 0)
    return refuse(file, "not loadable: " + load_add_on_error());
  // The thread's table of thread-local storage grows for a loaded module at the next
  // thread-local access (one in the C++ runtime will do), and the C library aborts when it
  // cannot: grown now, not when memory has run out and a bad_alloc is being thrown.
  volatile int inFlight = std::uncaught_exceptions(); // declared pure: kept only when used
  (void)inFlight;
  void* entry = nullptr;
  if (get_image_symbol(file.image, "getInstance", B_SYMBOL_TYPE_TEXT, &entry) != B_OK || entry == nullptr) {
    unload_add_on(file.image); // nothing of it was used
    file.image = -1;
    return refuse(file, "not an add-on (no getInstance)");
  }
  TrovixAddOn* made = reinterpret_cast<TrovixGetInstance>(entry)();
  if (made == nullptr)
    return refuse(file, "getInstance gave no add-on");
  keep(made);
  const int type = made->getType();
  if (type != TROVIX_LAYER_RENDERER_ADDON && type != TROVIX_OUTPUT_ADDON)
    return refuse(file, "unknown add-on kind " + std::to_string(type));
  if (made->getName() == nullptr)
    return refuse(file, "add-on without a name");
  if (wanted == AddOnKind::renderer && type != TROVIX_LAYER_RENDERER_ADDON)
    return refuse(file, "an output add-on, not a renderer");
  if (wanted == AddOnKind::output && type != TROVIX_OUTPUT_ADDON)
    return refuse(file, "a renderer, not an output add-on");
  file.addOn = made;
  return file;
}

std::vector<std::string> addOnFilesIn(const std::string& directory)
{
  std::vector<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr)
    return names;
  while (const dirent* entry = readdir(listing)) {
    // Copied at once, because the next readdir may reuse the entry.
    const std::string name = entry->d_name;
    // Only the name is tested; whether it is a loadable file is decided in loadAddOnFile.
    if (name.size() > 3 && name[0] != '.' && name.compare(name.size() - 3, 3, ".so") == 0)
      names.push_back(name);
  }
  closedir(listing);
  // readdir gives no fixed order. Sorting compares bytes, so upper-case names come before
  // lower-case ones.
  std::sort(names.begin(), names.end());
  for (std::string& name : names)
    name = directory + "/" + name;
  return names;
}
