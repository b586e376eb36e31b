#include "image.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex imagesLock;
std::vector<void*> images; // index + 1 is the image id; null once unloaded

thread_local std::string lastError;

bool looksLikeElf(const char* path)
{
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr)
    return false;
  unsigned char magic[4] = {};
  const size_t got = std::fread(magic, 1, sizeof magic, file);
  std::fclose(file);
  return got == 4 && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

void* handleOf(image_id image)
{
  std::lock_guard<std::mutex> lock(imagesLock);
  if (image < 1 || static_cast<size_t>(image) > images.size())
    return nullptr;
  return images[image - 1];
}

} // namespace

image_id load_add_on(const char* path)
{
  if (path == nullptr || *path == '\0') {
    lastError = "no file name given";
    return B_BAD_VALUE;
  }
  struct stat info;
  if (stat(path, &info) != 0) {
    lastError = std::string("cannot open: ") + std::strerror(errno);
    return B_ENTRY_NOT_FOUND;
  }
  if (!S_ISREG(info.st_mode)) {
    lastError = "not a regular file";
    return B_BAD_IMAGE_ID;
  }
  if (!looksLikeElf(path)) {
    lastError = "not a shared object";
    return B_BAD_IMAGE_ID;
  }
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    lastError = why ? why : "cannot be loaded";
    return B_BAD_IMAGE_ID;
  }
  std::lock_guard<std::mutex> lock(imagesLock);
  images.push_back(handle);
  return static_cast<image_id>(images.size());
}

status_t unload_add_on(image_id image)
{
  void* handle = nullptr;
  {
    std::lock_guard<std::mutex> lock(imagesLock);
    if (image < 1 || static_cast<size_t>(image) > images.size() || images[image - 1] == nullptr)
      return B_BAD_IMAGE_ID;
    handle = images[image - 1];
    images[image - 1] = nullptr;
  }
  return dlclose(handle) == 0 ? B_OK : B_ERROR;
}

status_t get_image_symbol(image_id image, const char* name, int32, void** location)
{
  void* handle = handleOf(image);
  if (handle == nullptr) {
    lastError = "no such image";
    return B_BAD_IMAGE_ID;
  }
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    lastError = std::string("no symbol ") + name;
    return B_MISSING_SYMBOL;
  }
  *location = symbol;
  return B_OK;
}

const std::string& load_add_on_error() { return lastError; }
