#include "PictureDecoder.h"

#include "Bitmap.h"
#include "DataIO.h"
#include "TranslationDefs.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

namespace {

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// stb_image gives rows of `channels` bytes per pixel: grey, grey+alpha, RGB or RGBA.
std::unique_ptr<BBitmap> toBitmap(const stbi_uc* pixels, int width, int height, int channels)
{
  const color_space space = channels == 1 ? B_GRAY8 : channels == 3 ? B_RGB32 : B_RGBA32;
  auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, float(width - 1), float(height - 1)), space);
  if (!bitmap->IsValid())
    return nullptr;
  uint8* bits = static_cast<uint8*>(bitmap->Bits());
  const size_t bpr = size_t(bitmap->BytesPerRow());
  for (int y = 0; y < height; y++) {
    const stbi_uc* in = pixels + size_t(y) * size_t(width) * size_t(channels);
    uint8* out = bits + size_t(y) * bpr;
    if (channels == 1) {
      std::memcpy(out, in, size_t(width));
      continue;
    }
    for (int x = 0; x < width; x++, in += channels, out += 4) {
      const bool grey = channels == 2;
      out[0] = grey ? in[0] : in[2]; // blue, green, red, alpha
      out[1] = grey ? in[0] : in[1];
      out[2] = in[0];
      out[3] = grey ? in[1] : channels == 4 ? in[3] : 255;
    }
  }
  return bitmap;
}

// stb_image's own check refuses some huge PNG headers before we see their size; such a
// file is still a picture too large, not an unknown format.
bool pngHeaderTooLarge(const std::vector<uint8>& data)
{
  static const uint8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (data.size() < 24 || std::memcmp(data.data(), signature, 8) != 0 ||
      std::memcmp(data.data() + 12, "IHDR", 4) != 0)
    return false;
  auto word = [&data](size_t at) {
    return uint32(data[at]) << 24 | uint32(data[at + 1]) << 16 | uint32(data[at + 2]) << 8 | data[at + 3];
  };
  const uint32 width = word(16), height = word(20);
  return width > uint32(B_TRANSLATION_MAX_SIDE) || height > uint32(B_TRANSLATION_MAX_SIDE) ||
         int64(width) * int64(height) > B_TRANSLATION_MAX_PIXELS;
}

} // namespace

status_t readWholeStream(BPositionIO& source, std::vector<uint8>& data)
{
  data.clear();
  constexpr size_t chunk = 64 * 1024;
  for (;;) {
    const size_t had = data.size();
    if (int64(had) > B_TRANSLATION_MAX_SOURCE_SIZE)
      return B_TRANSLATION_TOO_LARGE;
    data.resize(had + chunk);
    const ssize_t n = source.Read(data.data() + had, chunk);
    if (n < 0) {
      data.clear();
      return status_t(n);
    }
    data.resize(had + size_t(n));
    if (n == 0)
      return B_OK;
  }
}

status_t decodePicture(const std::vector<uint8>& data, std::unique_ptr<BBitmap>& picture)
{
  picture.reset();
  if (data.empty() || data.size() > size_t(INT_MAX))
    return data.empty() ? B_NO_TRANSLATOR : B_TRANSLATION_TOO_LARGE;
  const int length = int(data.size());
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data.data(), length, &width, &height, &channels))
    return pngHeaderTooLarge(data) ? B_TRANSLATION_TOO_LARGE : B_NO_TRANSLATOR;
  if (width < 1 || height < 1)
    return B_ILLEGAL_DATA;
  if (width > B_TRANSLATION_MAX_SIDE || height > B_TRANSLATION_MAX_SIDE ||
      int64(width) * int64(height) > B_TRANSLATION_MAX_PIXELS)
    return B_TRANSLATION_TOO_LARGE;

  int decodedWidth = 0, decodedHeight = 0;
  std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load_from_memory(data.data(), length, &decodedWidth, &decodedHeight, &channels, 0));
  if (!pixels || channels < 1 || channels > 4)
    return B_ILLEGAL_DATA;
  // The decoder reads the header again; it must not have found a larger picture there.
  if (decodedWidth != width || decodedHeight != height)
    return B_ILLEGAL_DATA;
  picture = toBitmap(pixels.get(), width, height, channels);
  return picture ? B_OK : B_NO_MEMORY;
}
