/*
 * Finds the plug-in's own file through the dynamic linker and derives from it the name used in
 * messages and the directory where add-ons are looked for. TROVIX_ADDON_PATH takes the place of
 * that directory when it is set and not empty. The same kind of lookup, made on a caller's
 * address, tells FFmpeg's filter library from other hosts. Nothing is cached, so each call asks
 * the linker or the environment again.
 */
#include "PluginPlace.h"

#include "RenderEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

std::string pluginPath()
{
  Dl_info info;
  // The address is that of this very function, so dladdr names the shared library that holds it
  // and not the host program that loaded it.
  if (dladdr(reinterpret_cast<const void*>(&pluginPath), &info) == 0 || info.dli_fname == nullptr)
    return "";
  return info.dli_fname;
}

bool isDirectory(const std::string& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The path without "..", as messages name it; the path itself when it does not exist.
std::string resolved(const std::string& path)
{
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr)
    return path;
  const std::string result = real;
  std::free(real);
  return result;
}

} // namespace

std::string pluginDirectory()
{
  const std::string path = pluginPath();
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string pluginName()
{
  std::string name = pluginPath();
  // With no slash in the path rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept
  // as the name.
  name = name.substr(name.rfind('/') + 1);
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
    name.resize(name.size() - 3);
  return name.empty() ? "trovix" : name;
}

std::string addOnDirectory()
{
  const std::string dir = pluginDirectory();
  const std::string installed = dir + "/../trovix/addons";
  return resolved(isDirectory(installed) ? installed : dir + "/../../bin/addons");
}

std::vector<std::string> documentAddOnDirectories()
{
  const char* list = std::getenv("TROVIX_ADDON_PATH");
  if (list == nullptr || list[0] == '\0')
    return {addOnDirectory()};
  std::vector<std::string> directories;
  for (const char* part = list;; part = std::strchr(part, ':') + 1) {
    const char* end = std::strchr(part, ':');
    const std::string dir = end ? std::string(part, end) : std::string(part);
    // The parts of "a::b" are "a", "" and "b"; the empty one is dropped here.
    if (!dir.empty())
      directories.push_back(dir);
    if (end == nullptr)
      break;
  }
  return directories;
}

double hostTicksPerSecond(const void* caller)
{
  // libavfilter hands its frame times over in milliseconds (its frei0r filter and source
  // multiply the time in seconds by 1000).
  Dl_info info;
  if (caller == nullptr || dladdr(caller, &info) == 0 || info.dli_fname == nullptr)
    return 1.0;
  const char* file = std::strrchr(info.dli_fname, '/');
  // The 14 characters compared end at ".so", so a file name with a version after it matches too.
  return std::strncmp(file ? file + 1 : info.dli_fname, "libavfilter.so", 14) == 0 ? 1000.0 : 1.0;
}

void reportProblem(const std::string& what)
{
  const std::string line = pluginName() + ": " + what + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

bool frameSizeTaken(unsigned width, unsigned height)
{
  if (width >= 1 && height >= 1 && width <= unsigned(kMaxFrameSide) && height <= unsigned(kMaxFrameSide))
    return true;
  reportProblem("frames of " + std::to_string(width) + "x" + std::to_string(height) + " are not made: 1 to " +
                std::to_string(kMaxFrameSide) + " pixels a side");
  return false;
}
