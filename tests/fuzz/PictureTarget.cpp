#include "FuzzTargets.h"

#include "Bitmap.h"
#include "BitmapBuffer.h"
#include "loadBitmap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

// Input: the bytes of a picture file. It is handed to loadBitmap through a file in
// memory, converted to colours as the Draw bitmap effect does, and sampled, also at
// coordinates that are not finite. The property: a picture that loads converts to a
// buffer of its own size whose colours all lie in 0..1.

namespace {

// One file in memory, reused for every input.
struct MemoryFile {
  int fd = memfd_create("trovix-fuzz-picture", 0);
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  ~MemoryFile()
  {
    if (fd >= 0)
      close(fd);
  }
  bool hold(const uint8_t* data, size_t size) const
  {
    if (fd < 0 || ftruncate(fd, 0) != 0)
      return false;
    size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0)
        return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
};

bool inUnitRange(double v) { return v >= 0.0 && v <= 1.0; }

} // namespace

std::string fuzzPicture(const uint8_t* data, size_t size)
{
  static MemoryFile file;
  if (!file.hold(data, size))
    return "the memory file cannot hold the input";

  status_t status = B_ERROR;
  BBitmap* picture = loadBitmap(file.path.c_str(), &status);
  if (picture == nullptr)
    return status == B_OK ? "loadBitmap gave no picture but reported success" : "";
  const std::unique_ptr<BBitmap> owned(picture);
  if (status != B_OK)
    return "loadBitmap gave a picture but reported a failure";

  const BRect bounds = picture->Bounds();
  const int width = bounds.IntegerWidth() + 1;
  const int height = bounds.IntegerHeight() + 1;
  BitmapBuffer buffer;
  buffer = *picture;
  if (!buffer.isValid())
    return "";  // a colour space the effect does not draw
  if (buffer.getWidth() != width || buffer.getHeight() != height)
    return "the colour buffer has another size than the picture";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Color c = buffer.get(x, y);
      if (!inUnitRange(c.red) || !inUnitRange(c.green) || !inUnitRange(c.blue) ||
          !inUnitRange(c.transparency))
        return "a picture colour lies outside 0..1";
    }
  const double inf = std::numeric_limits<double>::infinity();
  const double places[][2] = {{0.5, 0.5}, {-3.25, 7.5}, {std::nan(""), inf}, {-inf, 1e300}};
  for (const auto& place : places) {
    buffer.get(place[0], place[1]);
    buffer.getNonSubpixel(place[0], place[1]);
  }
  buffer.get(-1, -1);
  buffer.get(width, height);
  return "";
}
