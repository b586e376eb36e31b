#include "VisualLayer.h"

#include "Bitmap.h"
#include "Message.h"
#include "TrovixOutputAddOn.h"

#include <cmath>

namespace {

// Component * 255 truncated toward zero; only the low 8 bits remain, nothing is
// clamped (1.5 gives 126, -0.1 gives 231). Values outside the range of a 64-bit
// integer and NaN give 0 instead of undefined behaviour.
uint8 channelByte(double component)
{
  const double scaled = component * 255.0;
  if (!(scaled > -9.2e18 && scaled < 9.2e18))
    return 0;
  return static_cast<uint8>(static_cast<uint64>(static_cast<int64>(scaled)) & 0xff);
}

} // namespace

VisualLayer::VisualLayer() = default;

VisualLayer::VisualLayer(const TrovixOutputAddOn& output)
{
  setSize(output.getWidth(), output.getHeight());
}

VisualLayer::~VisualLayer() = default;

void VisualLayer::setSize(int newWidth, int newHeight)
{
  // Negative sizes make an empty frame.
  width = newWidth > 0 ? newWidth : 0;
  height = newHeight > 0 ? newHeight : 0;
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color());
  position = 0;
}

void VisualLayer::set(int x, int y, const Color& c) { set(x + y * width, c); }

void VisualLayer::set(int index, const Color& c)
{
  if (index >= 0 && index < getSize())
    pixels[index] = c;
}

void VisualLayer::nextPut(const Color& c)
{
  if (pixels.empty())
    return;
  pixels[position] = c;
  if (++position >= getSize())
    position = 0;
}

void VisualLayer::fill(const Color& c)
{
  resetStream();
  for (int i = 0; i < getSize(); i++)
    nextPut(c);
}

std::vector<uint8> VisualLayer::toRGB24() const
{
  std::vector<uint8> bytes(pixels.size() * 3);
  toRGB24(pixels.data(), pixels.size(), bytes.data());
  return bytes;
}

void VisualLayer::toRGB24(const Color* colours, size_t count, uint8* out)
{
  // Below 2^31 in magnitude a 32-bit truncation has the same low eight bits as the
  // 64-bit one of channelByte; one test for the three channels keeps the common case
  // free of branches.
  constexpr double k32BitRange = 2147483648.0;
  for (size_t i = 0; i < count; i++, out += 3) {
    const double r = colours[i].red * 255.0;
    const double g = colours[i].green * 255.0;
    const double b = colours[i].blue * 255.0;
    if ((std::fabs(r) < k32BitRange) & (std::fabs(g) < k32BitRange) & (std::fabs(b) < k32BitRange)) {
      out[0] = static_cast<uint8>(static_cast<int32>(r));
      out[1] = static_cast<uint8>(static_cast<int32>(g));
      out[2] = static_cast<uint8>(static_cast<int32>(b));
    } else {
      out[0] = channelByte(colours[i].red);
      out[1] = channelByte(colours[i].green);
      out[2] = channelByte(colours[i].blue);
    }
  }
}

BBitmap* VisualLayer::instantiateBitmap() const
{
  const std::vector<uint8> bytes = toRGB24();
  BBitmap* bitmap = new BBitmap(BRect(0, 0, width - 1, height - 1), B_RGB32, false, false);
  bitmap->SetBits(bytes.data(), static_cast<int32>(bytes.size()), 0, B_RGB32);
  return bitmap;
}

status_t VisualLayer::Archive(BMessage* archive, bool deep) const
{
  archive->AddInt32("HEIGHT", height);
  archive->AddInt32("WIDTH", width);
  // Four little-endian doubles per pixel; Color is laid out as exactly that.
  static_assert(sizeof(Color) == 4 * sizeof(double));
  const std::vector<Color> copy(pixels);
  archive->AddData("BUFFER", B_ANY_TYPE, copy.data(),
                   static_cast<ssize_t>(copy.size() * sizeof(Color)), true, 1);
  return BArchivable::Archive(archive, deep);
}
