#include "BitmapHelpers.h"
#include "TXLRDrawBitmap.h"
#include "TXLRDrawBitmapConfiguration.h"
#include "TranslationDefs.h"
#include "loadBitmap.h"

#include "String.h"

#include <stb/stb_image_write.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PictureFiles : public testing::Test {
protected:
  void SetUp() override
  {
    dir = fs::temp_directory_path() /
          ("trovix_pictures_" + std::to_string(::getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const char* name) const { return (dir / name).string(); }
  std::string writeBytes(const char* name, const std::vector<uint8>& bytes) const
  {
    std::ofstream(path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path(name);
  }

  fs::path dir;
};

// The colour of pixel (x, y) of a loaded picture.
Color pixel(const BBitmap& b, int x, int y)
{
  BitmapBuffer buffer;
  buffer = b;
  return buffer.get(x, y);
}

struct LoadCase {
  const char* file; // in tests/drawbitmap/pictures, made with ImageMagick's convert
  color_space space;
  int width, height;
  int x, y;
  Color expected;
  double tolerance;
};

const LoadCase imageMagickCases[] = {
  {"im_rgb.png", B_RGB32, 4, 2, 1, 0, Color(200 / 255.0, 100 / 255.0, 50 / 255.0, 0), 1e-12},
  {"im_rgba.png", B_RGBA32, 4, 2, 1, 0, Color(0, 1, 0, 1 - 51 / 255.0), 1e-12},
  {"im_rgba.png", B_RGBA32, 4, 2, 0, 0, Color(1, 0, 0, 0), 1e-12},
  {"im_rgba.png", B_RGBA32, 4, 2, 3, 1, Color(0, 0, 0, 1), 1e-12},
  {"im_grey.png", B_GRAY8, 4, 2, 2, 0, Color(1, 1, 1, 0), 1e-12},
  {"im_rgb.bmp", B_RGB32, 4, 2, 1, 0, Color(200 / 255.0, 100 / 255.0, 50 / 255.0, 0), 1e-12},
  {"im_rgb.jpg", B_RGB32, 16, 16, 8, 8, Color(200 / 255.0, 100 / 255.0, 50 / 255.0, 0), 4 / 255.0},
  // A 1-bit palette, with no transparency among the colours it uses.
  {"im_palette.bmp", B_RGB32, 4, 2, 1, 0, Color(200 / 255.0, 100 / 255.0, 50 / 255.0, 0), 1e-12},
  // A JPEG in CMYK has no transparency either.
  {"im_cmyk.jpg", B_RGB32, 16, 16, 8, 8, Color(200 / 255.0, 100 / 255.0, 50 / 255.0, 0), 4 / 255.0},
  {"im_rgb.tif", B_RGB32, 4, 2, 1, 0, Color(200 / 255.0, 100 / 255.0, 50 / 255.0, 0), 1e-12},
  {"im_rgba.tif", B_RGBA32, 4, 2, 1, 0, Color(0, 1, 0, 1 - 51 / 255.0), 1e-12},
  {"im_rgba.pam", B_RGBA32, 4, 2, 1, 0, Color(0, 1, 0, 1 - 51 / 255.0), 1e-12},
  {"im_grey.pgm", B_GRAY8, 4, 2, 2, 0, Color(1, 1, 1, 0), 1e-12},
  {"im_rgba.gif", B_RGBA32, 4, 2, 0, 0, Color(1, 0, 0, 0), 1e-12},
  // A GIF pixel that shows nothing is transparent black.
  {"im_rgba.gif", B_RGBA32, 4, 2, 1, 0, Color(0, 0, 0, 1), 1e-12},
};

TEST_F(PictureFiles, LoadsImageMagickFiles)
{
  for (const LoadCase& c : imageMagickCases) {
    SCOPED_TRACE(c.file);
    status_t status = B_ERROR;
    std::unique_ptr<BBitmap> b(loadBitmap((std::string(TROVIX_TEST_PICTURES "/") + c.file).c_str(), &status));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(status, B_OK);
    EXPECT_EQ(b->ColorSpace(), c.space);
    EXPECT_EQ(b->Bounds().IntegerWidth() + 1, c.width);
    EXPECT_EQ(b->Bounds().IntegerHeight() + 1, c.height);
    expectColor(pixel(*b, c.x, c.y), c.expected, c.tolerance);
  }
}

TEST_F(PictureFiles, LoadsStbWrittenFiles)
{
  // 2 × 1: red, then a half-transparent blue; grey and grey+alpha beside them.
  const uint8 rgba[] = {255, 0, 0, 255, 0, 0, 255, 128};
  const uint8 rgb[] = {255, 0, 0, 0, 0, 255};
  const uint8 grey[] = {0, 255};
  const uint8 greyAlpha[] = {255, 0, 100, 255};
  ASSERT_TRUE(stbi_write_png(path("rgba.png").c_str(), 2, 1, 4, rgba, 8));
  ASSERT_TRUE(stbi_write_png(path("rgb.png").c_str(), 2, 1, 3, rgb, 6));
  ASSERT_TRUE(stbi_write_png(path("grey.png").c_str(), 2, 1, 1, grey, 2));
  ASSERT_TRUE(stbi_write_png(path("greyalpha.png").c_str(), 2, 1, 2, greyAlpha, 4));
  ASSERT_TRUE(stbi_write_bmp(path("rgb.bmp").c_str(), 2, 1, 3, rgb));
  ASSERT_TRUE(stbi_write_tga(path("rgba.tga").c_str(), 2, 1, 4, rgba));
  ASSERT_TRUE(stbi_write_jpg(path("rgb.jpg").c_str(), 2, 1, 3, rgb, 100));

  struct Case {
    const char* name;
    color_space space;
    Color second; // pixel (1, 0)
    double tolerance;
  } cases[] = {
    {"rgba.png", B_RGBA32, Color(0, 0, 1, 1 - 128 / 255.0), 1e-12},
    {"rgb.png", B_RGB32, Color(0, 0, 1, 0), 1e-12},
    {"grey.png", B_GRAY8, Color(1, 1, 1, 0), 1e-12},
    {"greyalpha.png", B_RGBA32, Color(100 / 255.0, 100 / 255.0, 100 / 255.0, 0), 1e-12},
    {"rgb.bmp", B_RGB32, Color(0, 0, 1, 0), 1e-12},
    {"rgba.tga", B_RGBA32, Color(0, 0, 1, 1 - 128 / 255.0), 1e-12},
    {"rgb.jpg", B_RGB32, Color(0, 0, 1, 0), 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<BBitmap> b(loadBitmap(path(c.name).c_str()));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->ColorSpace(), c.space);
    expectColor(pixel(*b, 1, 0), c.second, c.tolerance);
  }
}

TEST_F(PictureFiles, ExamplePicturesLoad)
{
  for (const char* name : {"testcard.png", "gradient.jpg", "alpha.png"}) {
    std::unique_ptr<BBitmap> b(loadBitmap(BString(TROVIX_EXAMPLE_PICTURES "/") << name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->ColorSpace(), std::string(name) == "alpha.png" ? B_RGBA32 : B_RGB32) << name;
  }
}

// Netpbm samples count up to the file's own maximum; two-byte samples are big-endian.
TEST_F(PictureFiles, NetpbmSamplesAreScaledByTheirMaximum)
{
  const std::string ppm16("P6\n1 1\n65535\n\xff\x00\x12\x34\x00\x01", 19);
  const std::string pgm15("P5\n4 1\n15\n\x00\x05\x0a\x0f", 15);
  std::unique_ptr<BBitmap> deep(loadBitmap(writeBytes("deep.ppm", {ppm16.begin(), ppm16.end()}).c_str()));
  ASSERT_NE(deep, nullptr);
  expectColor(pixel(*deep, 0, 0), Color(1, 0x12 / 255.0, 0, 0), 1e-12);
  std::unique_ptr<BBitmap> shallow(loadBitmap(writeBytes("shallow.pgm", {pgm15.begin(), pgm15.end()}).c_str()));
  ASSERT_NE(shallow, nullptr);
  for (int x = 0; x < 4; x++)
    expectColor(pixel(*shallow, x, 0), Color(x / 3.0, x / 3.0, x / 3.0, 0), 1e-12);
}

// A PNG signature and an IHDR chunk claiming w × h, then nothing decodable.
std::vector<uint8> pngHeader(uint32 w, uint32 h)
{
  std::vector<uint8> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32 v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8)
      b.push_back(uint8(v >> shift));
  for (uint8 v : {8, 6, 0, 0, 0, 0, 0, 0, 0}) // 8-bit RGBA, then a CRC (not checked)
    b.push_back(v);
  return b;
}

// A BMP file header claiming w × h at 24 bits, with hardly any pixel data behind it.
std::vector<uint8> bmpHeader(int32 w, int32 h)
{
  std::vector<uint8> b(54 + 16, 0);
  auto put = [&b](size_t at, uint32 v, int n) {
    for (int i = 0; i < n; i++)
      b[at + i] = uint8(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put(2, uint32(b.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, uint32(w), 4);
  put(22, uint32(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  return b;
}

TEST_F(PictureFiles, FailuresGiveNoPictureAndSayWhy)
{
  // A FIFO that nobody writes to: opening or reading it would block for ever.
  ASSERT_EQ(mkfifo(path("fifo.png").c_str(), 0600), 0);
  std::vector<uint8> truncated = pngHeader(4, 4);
  truncated.insert(truncated.end(), {0, 0, 0, 5, 'I', 'D', 'A', 'T', 1, 2, 3, 4, 5});
  struct Case {
    std::string path;
    status_t status;
  } cases[] = {
    {path("missing.png"), B_ENTRY_NOT_FOUND},
    {"", B_ENTRY_NOT_FOUND},
    {dir.string(), B_IS_A_DIRECTORY},
    {path("fifo.png"), B_NOT_A_REGULAR_FILE},
    {"/dev/zero", B_NOT_A_REGULAR_FILE},
    {writeBytes("empty.png", {}), B_NO_TRANSLATOR},
    {writeBytes("text.png", {'h', 'e', 'l', 'l', 'o', '\n'}), B_NO_TRANSLATOR},
    {writeBytes("corrupt.png", truncated), B_ILLEGAL_DATA},
    {writeBytes("bomb.png", pngHeader(100000, 100000)), B_TRANSLATION_TOO_LARGE},
    {writeBytes("bomb.bmp", bmpHeader(100000, 100000)), B_TRANSLATION_TOO_LARGE},
    {writeBytes("wide.png", pngHeader(16385, 1)), B_TRANSLATION_TOO_LARGE},
    {writeBytes("many.bmp", bmpHeader(16384, 16385)), B_TRANSLATION_TOO_LARGE},
    {writeBytes("pixels.bmp", bmpHeader(4097, 4096)), B_TRANSLATION_TOO_LARGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    status_t status = B_OK;
    EXPECT_EQ(loadBitmap(c.path.c_str(), &status), nullptr);
    EXPECT_EQ(status, c.status) << translation_status_text(status);
  }
  EXPECT_EQ(loadBitmap(nullptr), nullptr);
}

// A PNG chunk: length, type, data, CRC.
void appendChunk(std::vector<uint8>& png, const char* type, const std::vector<uint8>& data)
{
  std::vector<uint8> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  for (int shift = 24; shift >= 0; shift -= 8)
    png.push_back(uint8(data.size() >> shift));
  png.insert(png.end(), body.begin(), body.end());
  const uLong crc = crc32(0, body.data(), uInt(body.size()));
  for (int shift = 24; shift >= 0; shift -= 8)
    png.push_back(uint8(crc >> shift));
}

std::vector<uint8> deflated(size_t inflatedZeros)
{
  const std::vector<uint8> zeros(inflatedZeros, 0);
  std::vector<uint8> out(compressBound(uLong(inflatedZeros)));
  uLongf length = uLongf(out.size());
  compress2(out.data(), &length, zeros.data(), uLong(zeros.size()), 9);
  out.resize(length);
  return out;
}

// A chunk of compressed text or a colour profile: its type, what comes before the
// compressed bytes, and how much these inflate to.
struct TextChunk {
  const char* type;
  std::string prefix;
  size_t inflated;
};

// A w × h 8-bit RGBA PNG whose image data inflates to `inflated` zero bytes, with the
// text chunks before it.
std::vector<uint8> pngInflatingTo(uint32 w, uint32 h, size_t inflated, const std::vector<TextChunk>& texts = {})
{
  std::vector<uint8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8> header;
  for (uint32 v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8)
      header.push_back(uint8(v >> shift));
  header.insert(header.end(), {8, 6, 0, 0, 0});
  appendChunk(png, "IHDR", header);
  for (const TextChunk& t : texts) {
    std::vector<uint8> body(t.prefix.begin(), t.prefix.end());
    const std::vector<uint8> text = deflated(t.inflated);
    body.insert(body.end(), text.begin(), text.end());
    appendChunk(png, t.type, body);
  }
  appendChunk(png, "IDAT", deflated(inflated));
  appendChunk(png, "IEND", {});
  return png;
}

// A small file whose data inflates far beyond what its picture holds is refused before
// a decoder spends its time on it; the exact amount decodes.
TEST_F(PictureFiles, PngDataIsInflatedOnlyAsFarAsThePictureNeeds)
{
  const struct {
    const char* name;
    uint32 w, h;
    size_t inflated;
    status_t status;
  } cases[] = {
    {"exact.png", 3, 2, 2 * (1 + 3 * 4), B_OK},
    {"bomb-1x1.png", 1, 1, size_t(16) << 20, B_ILLEGAL_DATA},
    {"bomb-64x64.png", 64, 64, size_t(16) << 20, B_ILLEGAL_DATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8> png = pngInflatingTo(c.w, c.h, c.inflated);
    EXPECT_LT(png.size(), 32u << 10);
    status_t status = B_ERROR;
    std::unique_ptr<BBitmap> b(loadBitmap(writeBytes(c.name, png).c_str(), &status));
    EXPECT_EQ(status, c.status) << translation_status_text(status);
    EXPECT_EQ(b != nullptr, c.status == B_OK);
  }
}

// Compressed texts and colour profiles, which a decoder inflates into memory whole, may
// inflate to 16 MiB together: a small file that inflates to more is refused.
TEST_F(PictureFiles, PngTextsAndProfilesAreInflatedWithinALimit)
{
  using namespace std::string_literals;
  const size_t many = size_t(32) << 20, some = size_t(9) << 20;
  const struct {
    const char* name;
    std::vector<TextChunk> texts;
    status_t status;
  } cases[] = {
    {"text.png", {{"zTXt", "Comment\0\0"s, 1000}, {"iCCP", "icc\0\0"s, 3000}}, B_OK},
    {"ztxt-bomb.png", {{"zTXt", "Comment\0\0"s, many}}, B_ILLEGAL_DATA},
    {"iccp-bomb.png", {{"iCCP", "icc\0\0"s, many}}, B_ILLEGAL_DATA},
    {"itxt-bomb.png", {{"iTXt", "Comment\0\1\0en\0\0"s, many}}, B_ILLEGAL_DATA},
    {"itxt-plain.png", {{"iTXt", "Comment\0\0\0en\0\0"s, many}}, B_OK}, // not compressed: taken as text
    {"together.png", {{"zTXt", "A\0\0"s, some}, {"zTXt", "B\0\0"s, some}}, B_ILLEGAL_DATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8> png = pngInflatingTo(3, 2, 2 * (1 + 3 * 4), c.texts);
    EXPECT_LT(png.size(), 96u << 10);
    status_t status = B_ERROR;
    std::unique_ptr<BBitmap> b(loadBitmap(writeBytes(c.name, png).c_str(), &status));
    EXPECT_EQ(status, c.status) << translation_status_text(status);
    EXPECT_EQ(b != nullptr, c.status == B_OK);
  }
}

// Interlaced pictures, whose seven passes have rows of their own, decode as the plain
// ones do, at sizes and depths where their data is largest against the picture.
TEST_F(PictureFiles, InterlacedPngDecodesLikeThePlainOne)
{
  for (const char* form : {"-size 257x131 gradient:red-blue -depth 16", "-size 9x7 gradient:white-black -depth 8",
                           "-size 301x3 pattern:checkerboard -monochrome", "-size 1x1 xc:red"}) {
    SCOPED_TRACE(form);
    const std::string plain = path("plain.png"), interlaced = path("interlaced.png");
    ASSERT_EQ(std::system(("convert " + std::string(form) + " " + plain + " && convert " + plain +
                           " -interlace PNG " + interlaced).c_str()),
              0);
    status_t status = B_ERROR;
    std::unique_ptr<BBitmap> a(loadBitmap(plain.c_str())), b(loadBitmap(interlaced.c_str(), &status));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr) << translation_status_text(status);
    ASSERT_EQ(a->BitsLength(), b->BitsLength());
    EXPECT_EQ(std::memcmp(a->Bits(), b->Bits(), size_t(a->BitsLength())), 0);
  }
}

// A little-endian TIFF of w × h RGB pixels in one Deflate strip of those rows, the
// last `cut` bytes of the compressed strip left out; `compression` and `extra` (tag and
// LONG value) go into its directory.
std::vector<uint8> deflateTiff(uint32 w, uint32 h, size_t cut, uint16 compression = 8, uint16 extraTag = 0)
{
  std::vector<uint8> rows(size_t(w) * h * 3);
  for (size_t i = 0; i < rows.size(); i++)
    rows[i] = uint8(i * 7);
  std::vector<uint8> strip(compressBound(uLong(rows.size())));
  uLongf length = uLongf(strip.size());
  compress2(strip.data(), &length, rows.data(), uLong(rows.size()), 9);
  strip.resize(length - cut);
  std::vector<uint8> tiff = {'I', 'I', 42, 0};
  auto put = [&tiff](uint32 v, int bytes) {
    for (int i = 0; i < bytes; i++)
      tiff.push_back(uint8(v >> (8 * i)));
  };
  put(uint32(8 + strip.size()), 4);
  tiff.insert(tiff.end(), strip.begin(), strip.end());
  const std::vector<std::pair<uint16, uint32>> tags = {
      {256, w}, {257, h}, {258, 8}, {259, compression}, {262, 2}, {273, 8}, {277, 3}, {278, h},
      {279, uint32(strip.size())}, {extraTag, 16}};
  put(extraTag ? 10 : 9, 2);
  for (const auto& [tag, value] : tags) {
    if (tag == 0)
      continue;
    put(tag, 2);
    put(4, 2); // LONG
    put(1, 4);
    put(value, 4);
  }
  put(0, 4);
  return tiff;
}

// FFmpeg's TIFF decoder takes a Deflate strip that ends early for a whole one and fills
// the rest from memory nothing wrote: such a strip is refused before decoding, and the
// forms that it decodes alike without a check here are not read.
TEST_F(PictureFiles, TiffStripsMustHoldTheirRows)
{
  const struct {
    const char* name;
    std::vector<uint8> bytes;
    status_t status;
  } cases[] = {
    {"whole.tif", deflateTiff(5, 3, 0), B_OK},
    {"short.tif", deflateTiff(64, 48, 40), B_ILLEGAL_DATA},
    {"lzma.tif", deflateTiff(5, 3, 0, 34925), B_NO_TRANSLATOR},
    {"tiled.tif", deflateTiff(5, 3, 0, 8, 322), B_NO_TRANSLATOR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    status_t status = B_ERROR;
    std::unique_ptr<BBitmap> b(loadBitmap(writeBytes(c.name, c.bytes).c_str(), &status));
    EXPECT_EQ(status, c.status) << translation_status_text(status);
    if (c.status == B_OK && b) {
      const uint8 second[3] = {3 * 7, 4 * 7, 5 * 7}; // bytes 3, 4, 5: the second pixel
      expectColor(pixel(*b, 1, 0), Color(second[0] / 255.0, second[1] / 255.0, second[2] / 255.0, 0), 1e-12);
    }
  }
}

// A 16-bit BMP may put its pixels at an odd offset, where FFmpeg's decoder would read them
// through misaligned pointers: they are moved into line first and come out as they are.
TEST_F(PictureFiles, SixteenBitBmpPixelsAtAnOddOffsetDecodeAsAtAnEvenOne)
{
  auto bmp = [](uint32 offset) {
    std::vector<uint8> b = bmpHeader(2, 1);
    b.resize(offset + 4, 0);
    b[10] = uint8(offset);
    b[28] = 16;
    const uint8 pixels[4] = {0x00, 0x7c, 0x1f, 0x00}; // red, then blue, in 5-5-5
    std::copy(pixels, pixels + 4, b.begin() + offset);
    b[2] = uint8(b.size());
    return b;
  };
  for (uint32 offset : {54u, 55u, 57u}) {
    SCOPED_TRACE(offset);
    status_t status = B_ERROR;
    const std::string name = "sixteen-" + std::to_string(offset) + ".bmp";
    std::unique_ptr<BBitmap> b(loadBitmap(writeBytes(name.c_str(), bmp(offset)).c_str(), &status));
    ASSERT_EQ(status, B_OK) << translation_status_text(status);
    ASSERT_TRUE(b);
    expectColor(pixel(*b, 0, 0), Color(1, 0, 0, 0), 1e-12);
    expectColor(pixel(*b, 1, 0), Color(0, 0, 1, 0), 1e-12);
  }
}

TEST_F(PictureFiles, ConfigurationKeepsThePictureForOneRun)
{
  TXLRDrawBitmapConfiguration c("Draw bitmap");
  EXPECT_STREQ(c.FindString("FILENAME"), "/boot/test.jpg");
  EXPECT_EQ(c.pictureLoadStatus(), B_NO_INIT);
  EXPECT_FALSE(c.pictureLoadFailed());
  EXPECT_EQ(getPictureLoadStatus(&c), B_NO_INIT);

  c.ReplaceString("FILENAME", TROVIX_TEST_PICTURES "/im_rgb.png");
  c.startRendering();
  EXPECT_EQ(c.pictureLoadStatus(), B_OK);
  ASSERT_TRUE(c.picture.isValid());
  EXPECT_EQ(c.picture.getWidth(), 4);

  expectColor(c.picture.get(0.25, 0.0), Color(200 / 255.0, 100 / 255.0, 50 / 255.0, 0) * 0.75 +
                                         Color(10 / 255.0, 20 / 255.0, 30 / 255.0, 0) * 0.25);
  c.endRendering();
  EXPECT_FALSE(c.picture.isValid());

  c.ReplaceString("FILENAME", writeBytes("bomb.png", pngHeader(100000, 100000)).c_str());
  c.startRendering();
  EXPECT_TRUE(c.pictureLoadFailed());
  EXPECT_EQ(getPictureLoadStatus(&c), B_TRANSLATION_TOO_LARGE);
  EXPECT_FALSE(c.picture.isValid());

  // The status belongs to the configuration's class, whatever its "ADDONNAME" says.
  c.RemoveName("ADDONNAME");
  EXPECT_EQ(getPictureLoadStatus(&c), B_TRANSLATION_TOO_LARGE);
  c.AddInt32("ADDONNAME", 7);
  EXPECT_EQ(getPictureLoadStatus(&c), B_TRANSLATION_TOO_LARGE);
  TrovixAddOnConfiguration other("One color");
  EXPECT_EQ(getPictureLoadStatus(&other), B_BAD_VALUE);
  TrovixAddOnConfiguration lookalike("Draw bitmap");
  EXPECT_EQ(getPictureLoadStatus(&lookalike), B_BAD_VALUE);
  EXPECT_EQ(getPictureLoadStatus(nullptr), B_BAD_VALUE);
}

} // namespace
