#include "AddOnRegistry.h"

#include "AddOnLoader.h"
#include "AddOnNames.h"
#include "AtomicFile.h"
#include "HostError.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"
#include "TrovixOutputAddOn.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameName(const std::string& a, const char* b)
{
  return b != nullptr && strcasecmp(a.c_str(), b) == 0;
}

void skipped(const std::string& path, const std::string& why)
{
  std::fprintf(stderr, "trovix: %s: skipped: %s\n", path.c_str(), why.c_str());
}

std::vector<std::string> splitPath(const std::string& list)
{
  std::vector<std::string> parts;
  size_t begin = 0;
  while (begin <= list.size()) {
    const size_t end = std::min(list.find(':', begin), list.size());
    if (end > begin)
      parts.push_back(list.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

std::string programDirectory()
{
  std::string buffer(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0)
    return ".";
  buffer.resize(static_cast<size_t>(n));
  const auto slash = buffer.rfind('/');
  return slash == std::string::npos ? "." : buffer.substr(0, slash);
}

// Where the kinds of add-on files are remembered between runs; empty when there is no
// home for it.
std::string kindCachePath()
{
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/')
    return std::string(cache) + "/trovix/addon-kinds";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::string(home) + "/.cache/trovix/addon-kinds";
  return "";
}

// The identity of a file as the cache knows it; empty when it cannot be read.
std::string fileIdentity(const std::string& path)
{
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return "";
  std::ostringstream key;
  key << info.st_dev << ':' << info.st_ino << ':' << info.st_size << ':' << info.st_mtim.tv_sec << '.'
      << info.st_mtim.tv_nsec << ':' << info.st_ctim.tv_sec << '.' << info.st_ctim.tv_nsec << ':' << path;
  return key.str();
}

// A cache that is not there, not a regular file (a FIFO would block every command) or
// absurdly large is not used.
std::map<std::string, std::string> readKindCache(const std::string& path)
{
  std::map<std::string, std::string> kinds;
  std::istringstream file;
  try {
    file.str(readWholeFile(path, size_t(4) << 20));
  } catch (const HostError&) {
    return kinds;
  }
  std::string kind, identity;
  while (file >> kind && std::getline(file >> std::ws, identity))
    kinds[identity] = kind;
  return kinds;
}

// The file an identity names: what follows its fifth ':'.
std::string pathOf(const std::string& identity)
{
  size_t start = 0;
  for (int field = 0; field < 5; field++) {
    const size_t colon = identity.find(':', start);
    if (colon == std::string::npos)
      return "";
    start = colon + 1;
  }
  return identity.substr(start);
}

// Written whole and renamed into place, so readers never see half a file; a cache that
// cannot be written only costs the next run some time. Entries of files that are gone
// or have changed since are dropped, so the cache does not grow with every rebuild.
void writeKindCache(const std::string& path, const std::map<std::string, std::string>& kinds)
{
  const std::string dir = path.substr(0, path.rfind('/'));
  mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0755);
  mkdir(dir.c_str(), 0755);
  const std::string temporary = path + "." + std::to_string(getpid());
  {
    std::ofstream file(temporary, std::ios::trunc);
    for (const auto& [identity, kind] : kinds) {
      if (fileIdentity(pathOf(identity)) == identity)
        file << kind << ' ' << identity << '\n';
    }
    if (!file.flush())
      return (void)std::remove(temporary.c_str());
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0)
    std::remove(temporary.c_str());
}

} // namespace

AddOnRegistry& AddOnRegistry::instance()
{
  static AddOnRegistry* registry = new AddOnRegistry();
  return *registry;
}

void AddOnRegistry::loadFrom(const std::vector<std::string>& directories)
{
  if (done)
    return;
  done = true;
  searched = directories;
  const std::string cachePath = kindCachePath();
  if (!cachePath.empty())
    kindCache = readKindCache(cachePath);
  for (const std::string& dir : directories) {
    for (const std::string& path : addOnFilesIn(dir)) {
      const std::string name = path.substr(path.rfind('/') + 1);
      const std::string fileName = name.substr(0, name.size() - 3);
      const std::string identity = fileIdentity(path);
      const auto known = kindCache.find(identity);
      if (!identity.empty() && known != kindCache.end() && known->second == "output") {
        deferredOutputs.push_back({path, fileName});
        continue;
      }
      const size_t before = loaded.size();
      loadFile(path, fileName);
      if (!identity.empty() && loaded.size() > before) {
        const std::string kind = loaded.back().isRenderer ? "renderer" : "output";
        if (known == kindCache.end() || known->second != kind) {
          kindCache[identity] = kind;
          kindCacheChanged = true;
        }
      }
    }
  }
  if (kindCacheChanged && !cachePath.empty())
    writeKindCache(cachePath, kindCache);
}

void AddOnRegistry::loadDeferredOutputs() const
{
  // Loaded in the order they were found, so the same file wins a name as without the cache.
  std::vector<DeferredFile> files;
  files.swap(deferredOutputs);
  for (const DeferredFile& f : files)
    const_cast<AddOnRegistry*>(this)->loadFile(f.path, f.fileName);
}

const std::deque<LoadedAddOn>& AddOnRegistry::addOns() const
{
  loadDeferredOutputs();
  return loaded;
}

std::vector<const LoadedAddOn*> AddOnRegistry::renderers() const
{
  std::vector<const LoadedAddOn*> found;
  for (const LoadedAddOn& a : loaded) {
    if (a.isRenderer)
      found.push_back(&a);
  }
  return found;
}

void AddOnRegistry::settle(bool outputs)
{
  if (outputs)
    loadDeferredOutputs();
  for (const LoadedAddOn& a : loaded) {
    if (outputs || a.isRenderer)
      metadataFor(a.addOn->getName()); // and a file that cannot be read is said now
  }
}

void AddOnRegistry::loadFile(const std::string& path, const std::string& fileName)
{
  AddOnFile file = loadAddOnFile(path);
  if (!file)
    return skipped(path, file.problem);
  const bool renderer = file.isRenderer();
  for (const LoadedAddOn& other : loaded) {
    if (other.isRenderer == renderer && sameName(file.addOn->getName(), other.addOn->getName()))
      return skipped(path, std::string("\"") + file.addOn->getName() + "\" is already loaded from " + other.path);
  }
  LoadedAddOn entry;
  entry.path = path;
  entry.fileName = fileName;
  entry.addOn = file.addOn;
  entry.isRenderer = renderer;
  entry.image = file.image;
  loaded.push_back(std::move(entry));
}

const LoadedAddOn* AddOnRegistry::find(const std::string& name, bool renderer) const
{
  if (!renderer)
    loadDeferredOutputs();
  for (const LoadedAddOn& a : loaded) {
    if (a.isRenderer == renderer && sameName(name, a.addOn->getName()))
      return &a;
  }
  for (const LoadedAddOn& a : loaded) {
    if (a.isRenderer == renderer && sameName(name, a.fileName.c_str()))
      return &a;
  }
  for (const LoadedAddOn& a : loaded) {
    if (a.isRenderer == renderer && renderer && isEffectAlias(name, a.addOn->getName()))
      return &a;
  }
  return nullptr;
}

std::vector<const LoadedAddOn*> AddOnRegistry::addOnsOfKind(bool renderers) const
{
  if (!renderers)
    loadDeferredOutputs();
  std::vector<const LoadedAddOn*> found;
  for (const LoadedAddOn& a : loaded) {
    if (a.isRenderer == renderers)
      found.push_back(&a);
  }
  return found;
}

const AddOnMetadata* LoadedAddOn::metadata() const
{
  if (!metadataRead) {
    metadataRead = true;
    const std::string file = AddOnMetadata::pathFor(path);
    struct stat info;
    if (stat(file.c_str(), &info) == 0)
      metadataFile = AddOnMetadata::readFile(file, problem);
    if (metadataFile)
      checkMetadata(file);
  }
  return metadataFile ? &*metadataFile : nullptr;
}

// A metadata file is only a description: one that names another add-on (two files
// swapped) or kind is not used, and the descriptions of fields that the add-on's own
// configuration holds otherwise are dropped, with one warning, so the add-on's fields
// are taken as they are.
void LoadedAddOn::checkMetadata(const std::string& file) const
{
  const char* name = addOn->getName();
  const std::string kind = isRenderer ? "renderer" : "output";
  if (name == nullptr || metadataFile->name != name || metadataFile->kind != kind) {
    problem = file + ": describes the " + metadataFile->kind + " \"" + metadataFile->name + "\", not this " + kind +
              (name != nullptr ? std::string(" \"") + name + "\"" : std::string());
    metadataFile.reset();
    return;
  }
  const std::unique_ptr<TrovixAddOnConfiguration> configuration(addOn->newConfigurationInstance());
  if (configuration == nullptr)
    return;
  const std::vector<std::string> differences = metadataFile->keepWhatMatches(*configuration);
  if (differences.empty())
    return;
  std::fprintf(stderr, "trovix: warning: %s: does not match the add-on's configuration (%s%s); the add-on's own "
                       "fields are used\n",
               file.c_str(), differences.front().c_str(),
               differences.size() > 1 ? ("; and " + std::to_string(differences.size() - 1) + " more").c_str() : "");
}

const std::string& LoadedAddOn::metadataProblem() const
{
  metadata();
  return problem;
}

const AddOnMetadata* AddOnRegistry::metadataFor(const char* addOnName) const
{
  if (addOnName == nullptr)
    return nullptr;
  for (const LoadedAddOn& a : loaded) {
    if (std::strcmp(a.addOn->getName(), addOnName) != 0)
      continue;
    const AddOnMetadata* metadata = a.metadata();
    // A file that exists but cannot be read is a fault of the installation: said once.
    if (metadata == nullptr && !a.metadataProblem().empty() && warnedMetadata.insert(a.path).second)
      std::fprintf(stderr, "trovix: warning: %s; its parameters are taken by their types\n", a.metadataProblem().c_str());
    return metadata;
  }
  return nullptr;
}

const LoadedAddOn* AddOnRegistry::entryOf(const TrovixAddOn* addOn) const
{
  for (const LoadedAddOn& a : loaded) {
    if (a.addOn == addOn)
      return &a;
  }
  return nullptr;
}

TrovixLayerRendererAddOn* AddOnRegistry::findRenderer(const std::string& name) const
{
  const LoadedAddOn* a = find(name, true);
  return a ? static_cast<TrovixLayerRendererAddOn*>(a->addOn) : nullptr;
}

TrovixOutputAddOn* AddOnRegistry::findOutput(const std::string& name) const
{
  const LoadedAddOn* a = find(name, false);
  return a ? static_cast<TrovixOutputAddOn*>(a->addOn) : nullptr;
}

namespace {

std::string namesOf(const std::deque<LoadedAddOn>& loaded, bool renderers)
{
  std::string names;
  for (const LoadedAddOn& a : loaded) {
    if (a.isRenderer != renderers)
      continue;
    if (!names.empty())
      names += ", ";
    names += std::string("\"") + a.addOn->getName() + "\"";
  }
  return names.empty() ? "none" : names;
}

} // namespace

std::string AddOnRegistry::rendererNames() const { return namesOf(loaded, true); }
std::string AddOnRegistry::outputNames() const
{
  loadDeferredOutputs();
  return namesOf(loaded, false);
}

std::vector<std::string> addOnDirectories(const std::string& option)
{
  if (!option.empty())
    return splitPath(option);
  const char* environment = std::getenv("TROVIX_ADDON_PATH");
  if (environment != nullptr && environment[0] != '\0')
    return splitPath(environment);
  // Beside the program in a build tree (bin/addons); an installed program has them in
  // lib/trovix/addons of its prefix, wherever that prefix is.
  const std::string beside = programDirectory() + "/addons";
  // (The program's directory has no links left in it, so ".." goes where it says.)
  const std::string installed =
      (std::filesystem::path(programDirectory()) / TROVIX_INSTALLED_ADDONS).lexically_normal().string();
  struct stat status;
  const bool besideExists = ::stat(beside.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  if (besideExists || ::stat(installed.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return {beside};
  return {installed};
}
