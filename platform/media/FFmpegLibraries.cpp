#include "FFmpegLibraries.h"

#ifdef TROVIX_FFMPEG_LINKED

status_t media_load_ffmpeg() { return B_OK; }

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
#include <string>

namespace {

#define TROVIX_SONAME(name, major) "lib" name ".so." AV_STRINGIFY(major)
// In the order of FFmpegLibrary; each needs only those before it.
constexpr const char* kSonames[] = {
    TROVIX_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    TROVIX_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    TROVIX_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    TROVIX_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    TROVIX_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
};
#undef TROVIX_SONAME

struct Libraries {
  void* handles[std::size(kSonames)] = {};
  std::string problem; // empty once all are open
};

// Opened once and kept for the life of the process: FFmpeg's own threads and the
// contexts callers keep may run its code until the very end.
const Libraries& libraries()
{
  static const Libraries loaded = [] {
    Libraries result;
    for (size_t i = 0; i < std::size(kSonames); ++i) {
      // RTLD_LOCAL: the libraries' functions are reached only through their handles.
      result.handles[i] = dlopen(kSonames[i], RTLD_NOW | RTLD_LOCAL);
      if (result.handles[i] == nullptr) {
        const char* reason = dlerror();
        result.problem = std::string("cannot load ") + kSonames[i] + ": " + (reason ? reason : "unknown reason");
        std::fprintf(stderr, "trovix: %s\n", result.problem.c_str());
        break;
      }
    }
    return result;
  }();
  return loaded;
}

} // namespace

status_t media_load_ffmpeg() { return libraries().problem.empty() ? B_OK : B_ERROR; }

void* media_ffmpeg_function(FFmpegLibrary library, const char* name)
{
  const Libraries& loaded = libraries();
  if (!loaded.problem.empty()) {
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
