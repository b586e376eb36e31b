#include "FuzzTargets.h"

#include "Bitmap.h"
#include "BitmapBuffer.h"
#include "PictureDecoder.h"
#include "loadBitmap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Input: the bytes of a picture file, decoded by the translation kit's decoder with
// small limits (so that a header claiming millions of pixels costs nothing), and, when
// that gives a picture, handed to loadBitmap through a file in memory, converted to
// colours as the Draw bitmap effect does, and sampled, also at coordinates that are not
// finite. The properties: the file gives the picture the decoder gave, and a picture that
// loads converts to a buffer of its own size whose colours all lie in 0..1.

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

bool samePicture(const BBitmap& a, const BBitmap& b)
{
  return a.ColorSpace() == b.ColorSpace() && a.Bounds() == b.Bounds() && a.BitsLength() == b.BitsLength() &&
         std::memcmp(a.Bits(), b.Bits(), size_t(a.BitsLength())) == 0;
}

std::string fuzzPicture(const uint8_t* data, size_t size)
{
  std::vector<uint8> bytes(data, data + size);
  std::unique_ptr<BBitmap> decoded;
  const status_t decodedStatus = decodePicture(bytes, decoded, PictureLimits{512, 512 * 512});
  if (decodedStatus != B_OK)
    return decoded ? "the decoder gave a picture but reported a failure" : "";
  if (!decoded)
    return "the decoder gave no picture but reported success";

  static MemoryFile file;
  if (!file.hold(data, size))
    return "the memory file cannot hold the input";
  status_t status = B_ERROR;
  BBitmap* picture = loadBitmap(file.path.c_str(), &status);
  if (picture == nullptr)
    return "loadBitmap gave no picture for a file that decodes";
  const std::unique_ptr<BBitmap> owned(picture);
  if (status != B_OK)
    return "loadBitmap gave a picture but reported a failure";
  if (!samePicture(*picture, *decoded))
    return "loadBitmap gave another picture than the decoder";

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
