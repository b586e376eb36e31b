#include "FFmpegLibraries.h"

#ifdef TROVIX_FFMPEG_LINKED

status_t media_load_ffmpeg(FFmpegLibrary) { return B_OK; }

#else

extern "C" {
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
}

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <string>

namespace {

#define TROVIX_SONAME(name, major) "lib" name ".so." AV_STRINGIFY(major)
// In the order of FFmpegLibrary.
constexpr const char* kSonames[] = {
    TROVIX_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    TROVIX_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    TROVIX_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    TROVIX_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    TROVIX_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
};
#undef TROVIX_SONAME

// Opened on first use and kept for the life of the process: FFmpeg's own threads and the
// contexts callers keep may run its code until the very end.
struct Libraries {
  std::mutex mutex;
  void* handles[std::size(kSonames)] = {};
  size_t opened = 0;   // handles[0 .. opened) are open
  std::string problem; // why handles[opened] could not be opened; then nothing more is tried
};

Libraries& libraries()
{
  static Libraries* loaded = new Libraries(); // never destroyed, as the libraries stay
  return *loaded;
}

// B_OK when every library up to `through` is open; opens those that are not yet.
status_t open(Libraries& loaded, FFmpegLibrary through)
{
  std::lock_guard<std::mutex> guard(loaded.mutex);
  while (loaded.opened <= static_cast<size_t>(through) && loaded.problem.empty()) {
    const char* soname = kSonames[loaded.opened];
    // RTLD_LOCAL: the libraries' functions are reached only through their handles.
    loaded.handles[loaded.opened] = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (loaded.handles[loaded.opened] == nullptr) {
      const char* reason = dlerror();
      loaded.problem = std::string("cannot load ") + soname + ": " + (reason ? reason : "unknown reason");
      std::fprintf(stderr, "trovix: %s\n", loaded.problem.c_str());
    } else {
      loaded.opened++;
    }
  }
  return loaded.opened > static_cast<size_t>(through) ? B_OK : B_ERROR;
}

} // namespace

status_t media_load_ffmpeg(FFmpegLibrary through) { return open(libraries(), through); }

void* media_ffmpeg_function(FFmpegLibrary library, const char* name)
{
  Libraries& loaded = libraries();
  if (open(loaded, library) != B_OK) {
    std::fprintf(stderr, "trovix: %s needs FFmpeg, which is missing (%s)\n", name, loaded.problem.c_str());
    std::abort();
  }
  // dlsym on the library's own handle finds the real function, never the forwarder.
  void* function = dlsym(loaded.handles[library], name);
  if (function == nullptr) {
    std::fprintf(stderr, "trovix: %s has no function %s\n", kSonames[library], name);
    std::abort();
  }
  return function;
}

#endif
