/*
 * Holds one frame of colours in a row-order vector and converts it to RGB bytes, a bitmap or an
 * archive. Writes go by index or through a stream position that nextPut advances. setSize must
 * come before writing, since a default frame is empty and drops what it is given.
 */
#include "VisualLayer.h"

#include "Bitmap.h"
#include "FrameBytes.h"
#include "Message.h"
#include "TrovixOutputAddOn.h"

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
  // Resizing discards the old picture: every pixel becomes a fresh Color.
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color());
  position = 0;
}

// Only the combined index is checked: in a frame 4 wide, (4, 0) writes index 4, the first pixel of
// row 1.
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
  // Wraps to the top left after the last pixel, so the next frame can follow without resetStream.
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
  colorsToRGB24(colours, count, out, chosenKernels());
}

BBitmap* VisualLayer::instantiateBitmap() const
{
  const std::vector<uint8> bytes = toRGB24();
  // BRect edges are inclusive, so a width of 4 ends at 3.
  BBitmap* bitmap = new BBitmap(BRect(0, 0, width - 1, height - 1), B_RGB32, false, false);
  // For B_RGB32, SetBits takes packed three-byte RGB, which is why toRGB24's bytes fit.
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
