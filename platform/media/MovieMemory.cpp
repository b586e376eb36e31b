#include "MovieMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// A number from the first line of a file; -1 when there is none ("max", no file).
int64_t numberIn(const std::string& path)
{
  std::ifstream in(path);
  long long value = -1;
  if (!(in >> value))
    return -1;
  return value;
}

// A field of /proc/meminfo in bytes; -1 when it is not there.
int64_t memInfo(const std::string& field)
{
  std::ifstream in("/proc/meminfo");
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, field.size() + 1, field + ":") == 0) {
      long long kib = -1;
      std::istringstream(line.substr(field.size() + 1)) >> kib;
      return kib < 0 ? -1 : int64_t(kib) * 1024;
    }
  }
  return -1;
}

// Room left by the memory control group of the process and its ancestors (cgroup v2's
// memory.max, v1's memory.limit_in_bytes), the least of them; -1 when none limits it.
int64_t controlGroupRoom()
{
  std::ifstream in("/proc/self/cgroup");
  int64_t room = -1;
  for (std::string line; std::getline(in, line);) {
    // "0::/path" (v2) or "N:memory:/path" (v1, possibly among other controllers)
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos)
      continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const bool v2 = controllers.empty();
    if (!v2 && ("," + controllers + ",").find(",memory,") == std::string::npos)
      continue;
    const std::string base = v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
    const char* limitFile = v2 ? "/memory.max" : "/memory.limit_in_bytes";
    const char* usageFile = v2 ? "/memory.current" : "/memory.usage_in_bytes";
    for (std::string path = line.substr(second + 1);;) {
      const int64_t limit = numberIn(base + path + limitFile);
      const int64_t usage = numberIn(base + path + usageFile);
      // v1 says "no limit" with a number near 2^63.
      if (limit > 0 && limit < (int64_t(1) << 62) && usage >= 0) {
        const int64_t left = std::max<int64_t>(0, limit - usage);
        room = room < 0 ? left : std::min(room, left);
      }
      if (path.empty() || path == "/")
        break;
      const size_t slash = path.rfind('/');
      path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
    }
  }
  return room;
}

} // namespace

MemoryRoom media_memory_room()
{
  MemoryRoom room;
  const int64_t available = memInfo("MemAvailable");
  if (available >= 0)
    room.physical = available + std::max<int64_t>(0, memInfo("SwapFree"));
  const int64_t group = controlGroupRoom();
  if (group >= 0)
    room.physical = room.physical < 0 ? group : std::min(room.physical, group);
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    if (statm >> pages) {
      const int64_t mapped = int64_t(pages) * sysconf(_SC_PAGE_SIZE);
      room.addressSpace = std::max<int64_t>(0, int64_t(limit.rlim_cur) - mapped);
    }
  }
  return room;
}

EncoderMemory media_encoder_memory(const std::string& encoder, int64_t pixels, double pictureBytesPerPixel)
{
  // Peak memory (VmHWM, VmPeak) at 6144x6144 less that at 4096x4096, over 40 frames, a
  // pixel, less eleven pictures queued (bench/outputs/movie_memory.sh; FFmpeg 5.1 of
  // Debian 12, 15 cores; on 2 to 8 the figures hardly change). FFV1's output buffer grows
  // with the frame up to FFmpeg's limit of 2 GB and then stays, beside a few bytes a pixel.
  struct Measured {
    const char* encoder;
    double residentPerPixel, mappedPerPixel;
    double boundedPerPixel; // up to kBounded bytes
  };
  constexpr int64_t kBounded = int64_t(2) << 30;
  constexpr Measured kMeasured[] = {
      {"libx264", 70, 95, 0},     {"libx264rgb", 70, 95, 0}, {"libvpx-vp9", 115, 115, 0},
      {"prores_ks", 42, 103, 0},  {"ffv1", 10, 10, 125},     {"mjpeg", 65, 175, 0},
      {"wrapped_avframe", 0, 0, 0}, {"rawvideo", 0, 0, 0},
  };
  const double p = double(pixels);
  for (const Measured& m : kMeasured) {
    if (encoder != m.encoder)
      continue;
    const int64_t bounded = std::min(kBounded, int64_t(m.boundedPerPixel * p));
    return EncoderMemory{int64_t(m.residentPerPixel * p) + bounded, int64_t(m.mappedPerPixel * p) + bounded};
  }
  const int64_t guess = int64_t(4 * pictureBytesPerPixel * p);
  return EncoderMemory{guess, guess};
}

std::string media_memory_text(int64_t bytes)
{
  const double gb = double(bytes) / 1e9;
  char text[32];
  if (gb >= 10)
    std::snprintf(text, sizeof text, "%.0f GB", gb);
  else if (gb >= 1)
    std::snprintf(text, sizeof text, "%.1f GB", gb);
  else
    std::snprintf(text, sizeof text, "%.0f MB", std::max(1.0, double(bytes) / 1e6));
  return text;
}
