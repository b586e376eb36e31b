#include "PictureFormats.h"

#include "TranslationDefs.h" // the status codes

#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

bool startsWith(const uint8* data, size_t size, const char* signature, size_t length)
{
  return size >= length && std::memcmp(data, signature, length) == 0;
}

uint32 bigEndian32(const uint8* p) { return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3]; }
uint32 littleEndian16(const uint8* p) { return uint32(p[0]) | uint32(p[1]) << 8; }

// "P1" to "P7" followed by white space.
PictureFormat netpbmFormat(const uint8* data, size_t size)
{
  if (size < 3 || data[0] != 'P' || std::strchr(" \t\r\n", data[2]) == nullptr || data[2] == '\0')
    return PictureFormat::Unknown;
  switch (data[1]) {
  case '1': case '4': return PictureFormat::Pbm;
  case '2': case '5': return PictureFormat::Pgm;
  case '3': case '6': return PictureFormat::Ppm;
  case '7': return PictureFormat::Pam;
  default: return PictureFormat::Unknown;
  }
}

// The TGA header: a colour map type, an image type that goes with it, a size and a
// pixel depth of the kinds the format has.
bool looksLikeTga(const uint8* data, size_t size)
{
  if (size < 18)
    return false;
  const uint8 mapType = data[1], imageType = data[2], depth = data[16];
  const bool mapped = imageType == 1 || imageType == 9;
  const bool plain = imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11;
  if (mapType > 1 || (mapType == 1) != mapped || !(mapped || plain))
    return false;
  if (mapped && data[7] != 15 && data[7] != 16 && data[7] != 24 && data[7] != 32)
    return false;
  const bool depthKnown = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  return depthKnown && littleEndian16(data + 12) > 0 && littleEndian16(data + 14) > 0;
}

// Bytes of the filtered rows of a w × h PNG of `bits` bits a pixel: a filter byte
// before each row, of each of the seven passes when interlaced.
uint64 pngRowBytes(uint64 w, uint64 h, uint64 bits, bool interlaced)
{
  auto rows = [bits](uint64 width, uint64 height) {
    return width == 0 || height == 0 ? 0 : height * (1 + (width * bits + 7) / 8);
  };
  if (!interlaced)
    return rows(w, h);
  static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  uint64 total = 0;
  for (const auto& p : passes)
    total += rows((w + p[2] - 1 - p[0]) / p[2], (h + p[3] - 1 - p[1]) / p[3]);
  return total;
}

} // namespace

PictureFormat identifyPicture(const uint8* data, size_t size)
{
  if (startsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
    return PictureFormat::Png;
  if (startsWith(data, size, "\xff\xd8\xff", 3))
    return PictureFormat::Jpeg;
  if (startsWith(data, size, "GIF87a", 6) || startsWith(data, size, "GIF89a", 6))
    return PictureFormat::Gif;
  if (startsWith(data, size, "BM", 2) && size >= 18) {
    const uint32 header = uint32(data[14]) | uint32(data[15]) << 8 | uint32(data[16]) << 16 | uint32(data[17]) << 24;
    if (header >= 12 && header <= 124)
      return PictureFormat::Bmp;
  }
  if (startsWith(data, size, "II*\0", 4) || startsWith(data, size, "MM\0*", 4))
    return PictureFormat::Tiff;
  const PictureFormat netpbm = netpbmFormat(data, size);
  if (netpbm != PictureFormat::Unknown)
    return netpbm;
  return looksLikeTga(data, size) ? PictureFormat::Tga : PictureFormat::Unknown;
}

status_t checkPngInflation(const uint8* data, size_t size, int32 maxSide, int64 maxPixels)
{
  // The signature, then IHDR: width, height, bit depth, colour type, ..., interlace.
  if (size < 33 || bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
    return B_ILLEGAL_DATA;
  const uint32 width = bigEndian32(data + 16), height = bigEndian32(data + 20);
  const uint8 depth = data[24], colourType = data[25], interlace = data[28];
  if (width == 0 || height == 0)
    return B_ILLEGAL_DATA;
  if (width > uint32(maxSide) || height > uint32(maxSide) || int64(width) * height > maxPixels)
    return B_TRANSLATION_TOO_LARGE;
  const int channels = colourType == 0 || colourType == 3 ? 1 : colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 0;
  if (channels == 0 || depth == 0 || depth > 16 || interlace > 1)
    return B_ILLEGAL_DATA;
  const uint64 limit = pngRowBytes(width, height, uint64(channels) * depth, interlace == 1) + (64 << 10);

  z_stream stream = {};
  if (inflateInit(&stream) != Z_OK)
    return B_NO_MEMORY;
  std::vector<Bytef> scratch(256 << 10);
  status_t status = B_OK;
  bool ended = false;
  for (size_t at = 8; !ended && status == B_OK && size - at >= 12;) {
    const uint32 length = bigEndian32(data + at);
    const bool imageData = std::memcmp(data + at + 4, "IDAT", 4) == 0;
    if (length > size - at - 12 || std::memcmp(data + at + 4, "IEND", 4) == 0)
      break; // the decoder tells what is wrong with the rest
    if (imageData) {
      stream.next_in = const_cast<Bytef*>(data + at + 8);
      stream.avail_in = length;
      while (stream.avail_in > 0 && !ended) {
        stream.next_out = scratch.data();
        stream.avail_out = uInt(scratch.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        ended = result == Z_STREAM_END;
        if (result != Z_OK && !ended) {
          ended = true; // damaged: the decoder finds that too
          break;
        }
        if (stream.total_out > limit) {
          status = B_ILLEGAL_DATA;
          break;
        }
      }
    }
    at += 12 + size_t(length);
  }
  inflateEnd(&stream);
  return status;
}
