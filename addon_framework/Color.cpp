#include "Color.h"

#include <cmath>
#include <limits>

namespace {

// Truncation toward zero into 32 bits. Values the conversion cannot represent (NaN,
// out of range) would be undefined behaviour in C++; they give the value the x86
// conversion instruction gives, the smallest 32-bit number.
int32 truncate32(double v)
{
  if (!(v > -2147483649.0 && v < 2147483648.0))
    return std::numeric_limits<int32>::min();
  return static_cast<int32>(v);
}

double solarizeChannel(double channel, double levels)
{
  return truncate32(channel * levels) / levels;
}

} // namespace

void Color::setColor(int r, int g, int b, int t)
{
  setColor(r / 255.0, g / 255.0, b / 255.0, t / 255.0);
}

void Color::solarize(double levels)
{
  red = solarizeChannel(red, levels);
  green = solarizeChannel(green, levels);
  blue = solarizeChannel(blue, levels);
  transparency = solarizeChannel(transparency, levels);
}

int32 Color::asRGB32() const
{
  // Shifts done unsigned: a channel above 1 reaches bit 24 and beyond, as it should.
  const uint32 r = static_cast<uint32>(redAsInteger());
  const uint32 g = static_cast<uint32>(greenAsInteger());
  const uint32 b = static_cast<uint32>(blueAsInteger());
  return static_cast<int32>((r << 16) | (g << 8) | b);
}

int32 Color::redAsInteger() const { return truncate32(red * 255); }
int32 Color::greenAsInteger() const { return truncate32(green * 255); }
int32 Color::blueAsInteger() const { return truncate32(blue * 255); }
int32 Color::transparityAsInteger() const { return truncate32(transparency * 255); }
