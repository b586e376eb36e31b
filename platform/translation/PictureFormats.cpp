#include "PictureFormats.h"

#include "TranslationDefs.h" // the status codes

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

namespace {

bool startsWith(const uint8* data, size_t size, const char* signature, size_t length)
{
  return size >= length && std::memcmp(data, signature, length) == 0;
}

uint32 bigEndian32(const uint8* p) { return uint32(p[0]) << 24 | uint32(p[1]) << 16 | uint32(p[2]) << 8 | p[3]; }
uint32 littleEndian16(const uint8* p) { return uint32(p[0]) | uint32(p[1]) << 8; }
uint32 littleEndian32(const uint8* p) { return littleEndian16(p) | littleEndian16(p + 2) << 16; }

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

namespace {

// Inflates `length` bytes more of `stream` into scratch, counting what comes out; false
// once the stream's output passes `limit`. `ended` becomes true when the data ends, and
// also when it is damaged (the decoder finds that too).
bool inflateWithin(z_stream& stream, const uint8* data, uint32 length, uint64 limit, std::vector<Bytef>& scratch,
                   bool& ended)
{
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = length;
  while (stream.avail_in > 0 && !ended) {
    stream.next_out = scratch.data();
    stream.avail_out = uInt(scratch.size());
    const int result = inflate(&stream, Z_NO_FLUSH);
    ended = result != Z_OK;
    if (stream.total_out > limit)
      return false;
  }
  return true;
}

// Where the compressed text of a zTXt, iTXt or iCCP chunk begins (decoders inflate these
// into memory whole), or 0 for any other chunk and for one without compressed text.
size_t compressedTextStart(const uint8* type, const uint8* body, uint32 length)
{
  const uint8* end = body + length;
  const uint8* keyword = std::find(body, end, uint8(0));
  if (std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0)
    return end - keyword > 2 ? size_t(keyword + 2 - body) : 0; // keyword, 0, method
  if (std::memcmp(type, "iTXt", 4) != 0 || end - keyword < 3 || keyword[1] != 1)
    return 0; // not compressed
  const uint8* language = std::find(keyword + 3, end, uint8(0));
  const uint8* translated = language == end ? end : std::find(language + 1, end, uint8(0));
  return translated == end ? 0 : size_t(translated + 1 - body);
}

} // namespace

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

  z_stream image = {};
  if (inflateInit(&image) != Z_OK)
    return B_NO_MEMORY;
  std::vector<Bytef> scratch(256 << 10);
  status_t status = B_OK;
  bool imageEnded = false;
  uint64 texts = 0; // what the compressed texts and profiles inflate to, together
  for (size_t at = 8; status == B_OK && size - at >= 12;) {
    const uint32 length = bigEndian32(data + at);
    const uint8* type = data + at + 4;
    if (length > size - at - 12 || std::memcmp(type, "IEND", 4) == 0)
      break; // the decoder tells what is wrong with the rest
    const uint8* body = data + at + 8;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!imageEnded && !inflateWithin(image, body, length, limit, scratch, imageEnded))
        status = B_ILLEGAL_DATA;
    } else if (const size_t start = compressedTextStart(type, body, length)) {
      z_stream text = {};
      if (inflateInit(&text) != Z_OK) {
        status = B_NO_MEMORY;
        break;
      }
      bool ended = false;
      if (!inflateWithin(text, body + start, uint32(length - start), kMaxPngTextBytes - texts, scratch, ended))
        status = B_ILLEGAL_DATA;
      texts += text.total_out;
      inflateEnd(&text);
    }
    at += 12 + size_t(length);
  }
  inflateEnd(&image);
  return status;
}

namespace {

// The first image directory of a classic TIFF: the tags that decide what a strip holds,
// each of which must be given once, with values of an integer type, in the file.
class TiffImage {
public:
  TiffImage(const uint8* bytes, size_t length) : data(bytes), size(length), little(bytes[0] == 'I') {}

  // A tag's values: their type, count and first byte.
  struct Values {
    uint32 type = 0, count = 0;
    size_t at = 0;
  };

  // Reads the directory; false when it is not all in the file (the decoder then refuses it).
  bool read()
  {
    const uint32 directory = get32(4);
    if (directory > size - 2)
      return false;
    const uint32 entries = get16(directory);
    if ((size - directory - 2) / 12 < entries)
      return false;
    static const uint32 decisive[] = {256, 257, 258, 259, 262, 273, 277, 278, 279, 284, 322, 323, 324, 325, 530};
    for (uint32 i = 0; i < entries; i++) {
      const size_t entry = directory + 2 + 12 * size_t(i);
      const uint32 tag = get16(entry), type = get16(entry + 2), count = get32(entry + 4);
      if (tag == 259) // a compression given in any form counts, whatever else is wrong
        for (uint32 value : {get16(entry + 8), get32(entry + 8)})
          compressions.push_back(value);
      if (std::find(std::begin(decisive), std::end(decisive), tag) == std::end(decisive))
        continue;
      const uint64 bytes = uint64(count) * (type == 3 ? 2 : type == 4 ? 4 : 1);
      const Values v{type, count, bytes <= 4 ? entry + 8 : get32(entry + 8)};
      unclear = unclear || tags.count(tag) != 0 || (type != 1 && type != 3 && type != 4) || count == 0 ||
                bytes > size || v.at > size - bytes;
      tags[tag] = v;
    }
    return true;
  }

  // Whether some Compression of the directory reads as one of these.
  bool compressed(std::initializer_list<uint32> codes) const
  {
    for (uint32 c : compressions)
      if (std::find(codes.begin(), codes.end(), c) != codes.end())
        return true;
    return false;
  }
  // A decisive tag given twice, of another type, or with values outside the file.
  bool isUnclear() const { return unclear; }
  bool has(uint32 tag) const { return tags.count(tag) != 0; }

  // The one value of a tag; `absent` when it is not there, `many` when it has several.
  uint32 single(uint32 tag, uint32 absent, uint32 many = UINT32_MAX) const
  {
    const auto found = tags.find(tag);
    if (found == tags.end())
      return absent;
    return found->second.count == 1 ? element(found->second, 0) : many;
  }
  Values values(uint32 tag) const
  {
    const auto found = tags.find(tag);
    return found == tags.end() ? Values{} : found->second;
  }
  uint32 element(const Values& v, uint32 i) const
  {
    return v.type == 1 ? data[v.at + i] : v.type == 3 ? get16(v.at + 2 * size_t(i)) : get32(v.at + 4 * size_t(i));
  }

private:
  uint32 get16(size_t at) const
  {
    return little ? uint32(data[at]) | uint32(data[at + 1]) << 8 : uint32(data[at]) << 8 | data[at + 1];
  }
  uint32 get32(size_t at) const
  {
    return little ? get16(at) | get16(at + 2) << 16 : get16(at) << 16 | get16(at + 2);
  }

  const uint8* data;
  size_t size;
  bool little;
  std::map<uint32, Values> tags;
  std::vector<uint32> compressions;
  bool unclear = false;
};

// How many bytes a Deflate stream inflates to, counting no further than `wanted`.
uint64 inflatedBytes(const uint8* data, size_t size, uint64 wanted)
{
  z_stream stream = {};
  if (inflateInit(&stream) != Z_OK)
    return 0;
  std::vector<Bytef> scratch(64 << 10);
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = uInt(size);
  while (stream.total_out < wanted) {
    stream.next_out = scratch.data();
    stream.avail_out = uInt(std::min<uint64>(scratch.size(), wanted - stream.total_out));
    if (inflate(&stream, Z_NO_FLUSH) != Z_OK)
      break;
  }
  const uint64 produced = stream.total_out;
  inflateEnd(&stream);
  return produced;
}

} // namespace

status_t checkTiffStrips(const uint8* data, size_t size)
{
  if (size < 8)
    return B_OK;
  TiffImage image(data, size);
  if (!image.read() || !image.compressed({8, 32946, 34925}))
    return B_OK; // the decoder refuses what is not there; other compressions fill strips whole
  // LZMA, tiles, and YCbCr with its chroma subsampled, have strips the checks here cannot
  // tell; a directory that is not clear could be read otherwise by the decoder.
  const bool tiled = image.has(322) || image.has(323) || image.has(324) || image.has(325);
  if (image.compressed({34925}) || tiled || image.single(262, 2) == 6)
    return B_NO_TRANSLATOR;
  const uint32 width = image.single(256, 0, 0), height = image.single(257, 0, 0);
  const uint32 samples = image.single(277, 1, 0);
  const TiffImage::Values bits = image.values(258), offsets = image.values(273), counts = image.values(279);
  const uint32 given = bits.type == 0 ? 1 : bits.count;
  if (image.isUnclear() || width == 0 || height == 0 || samples == 0 || offsets.type == 0 || counts.type == 0 ||
      (given != 1 && given != samples))
    return B_ILLEGAL_DATA;
  // Bits of a pixel: one BitsPerSample for all samples, or one for each. A strip holds
  // rows of all samples, or, when the samples lie in planes, of one.
  uint64 pixelBits = 0;
  for (uint32 i = 0; i < given; i++)
    pixelBits += bits.type == 0 ? 1 : image.element(bits, i);
  if (given == 1)
    pixelBits *= samples;
  const uint64 planes = image.single(284, 1) == 2 ? samples : 1;
  const uint64 rowBytes = (uint64(width) * pixelBits + 7) / 8 / planes;
  const uint32 rowsPerStrip = image.single(278, height);
  const uint64 rows = rowsPerStrip == 0 ? height : std::min(rowsPerStrip, height);
  // The strips, in the order the decoder takes them.
  uint32 strip = 0;
  for (uint64 plane = 0; plane < planes; plane++)
    for (uint64 first = 0; first < height; first += rows, strip++) {
      if (strip >= offsets.count || strip >= counts.count)
        return B_ILLEGAL_DATA;
      const uint64 wanted = std::min<uint64>(rows, height - first) * rowBytes;
      const uint32 offset = image.element(offsets, strip), length = image.element(counts, strip);
      if (offset > size || length > size - offset || inflatedBytes(data + offset, length, wanted) < wanted)
        return B_ILLEGAL_DATA;
    }
  return B_OK;
}

status_t checkTgaRuns(const uint8* data, size_t size)
{
  if (size < 18 || data[2] < 9) // types 9, 10 and 11 are run-length coded
    return B_OK;
  const uint64 mapBytes = data[1] == 1 ? uint64(littleEndian16(data + 5)) * ((data[7] + 7) / 8) : 0;
  const uint64 pixelBytes = (data[16] + 7) / 8;
  const uint64 pixels = uint64(littleEndian16(data + 12)) * littleEndian16(data + 14);
  uint64 at = 18 + uint64(data[0]) + mapBytes;
  // Every packet takes at least one byte: the walk ends within the file.
  for (uint64 covered = 0; covered < pixels && at < size;) {
    const uint8 packet = data[at++];
    const uint64 count = (packet & 0x7f) + 1;
    const uint64 colourBytes = packet & 0x80 ? pixelBytes : count * pixelBytes;
    if (packet & 0x80 && at + colourBytes > size)
      return B_ILLEGAL_DATA;
    at += colourBytes;
    covered += count;
  }
  return B_OK;
}

void alignBmpPixels(std::vector<uint8>& data)
{
  if (data.size() < 30)
    return;
  const uint32 offset = littleEndian32(&data[10]);
  const size_t depthAt = littleEndian32(&data[14]) == 12 ? 24 : 28; // OS/2 1's header, or later ones
  if (littleEndian16(&data[depthAt]) != 16 || offset % 2 == 0 || offset >= data.size())
    return;
  data.insert(data.begin() + offset, 0);
  const uint32 moved = offset + 1;
  for (int i = 0; i < 4; i++)
    data[10 + size_t(i)] = uint8(moved >> (8 * i));
}
