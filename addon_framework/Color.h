#ifndef TROVIX_COLOR_H
#define TROVIX_COLOR_H

#include "SupportDefs.h"

// Four doubles: red, green, blue and transparency (0 opaque, 1 fully transparent).
// The arithmetic operators change their left operand and return it.
class Color {
public:
  double red;
  double green;
  double blue;
  double transparency;

  constexpr Color() : red(0), green(0), blue(0), transparency(0) {}
  constexpr Color(double r, double g, double b, double t) : red(r), green(g), blue(b), transparency(t) {}
  constexpr Color(const Color&) = default;
  constexpr Color& operator=(const Color&) = default;

  void setColor(double r, double g, double b, double t)
  {
    red = r;
    green = g;
    blue = b;
    transparency = t;
  }
  // Each value divided by 255.0, not clamped.
  void setColor(int r, int g, int b, int t);

  Color& operator+(const Color& c)
  {
    red += c.red;
    green += c.green;
    blue += c.blue;
    transparency += c.transparency;
    return *this;
  }
  Color& operator-(const Color& c)
  {
    red -= c.red;
    green -= c.green;
    blue -= c.blue;
    transparency -= c.transparency;
    return *this;
  }
  Color& operator*(double f)
  {
    red *= f;
    green *= f;
    blue *= f;
    transparency *= f;
    return *this;
  }

  // Lays `top` over this colour, weighted by top's transparency (all four channels).
  void putOnTop(const Color& top)
  {
    const double t = top.transparency;
    red = top.red + (red - top.red) * t;
    green = top.green + (green - top.green) * t;
    blue = top.blue + (blue - top.blue) * t;
    transparency = top.transparency + (transparency - top.transparency) * t;
  }
  // Channel-wise maximum; on a tie or an unordered pair (NaN) the value of `a`.
  void maxIntens(const Color& a, const Color& b)
  {
    red = b.red > a.red ? b.red : a.red;
    green = b.green > a.green ? b.green : a.green;
    blue = b.blue > a.blue ? b.blue : a.blue;
    transparency = b.transparency > a.transparency ? b.transparency : a.transparency;
  }
  // Each channel becomes trunc(channel * levels) / levels.
  void solarize(double levels);
  void addIntens(double d)
  {
    red += d;
    green += d;
    blue += d;
  }
  // Nothing in Trovix calls makeGray, asRGB32 and the *AsInteger forms; they are kept
  // for add-ons made elsewhere.
  void makeGray()
  {
    const double i = intens();
    red = green = blue = i;
  }
  double intens() const { return (red + green + blue) / 3; }
  // Clamps red, green and blue to 0..1; transparency is left as it is.
  void makeValid()
  {
    red = clampedToUnit(red);
    green = clampedToUnit(green);
    blue = clampedToUnit(blue);
  }
  // this = from + (to - from) * s, all four channels, s not clamped.
  void gradiant(Color from, Color to, double s)
  {
    red = from.red + (to.red - from.red) * s;
    green = from.green + (to.green - from.green) * s;
    blue = from.blue + (to.blue - from.blue) * s;
    transparency = from.transparency + (to.transparency - from.transparency) * s;
  }

  // (trunc(red*255) << 16) | (trunc(green*255) << 8) | trunc(blue*255), unclamped.
  int32 asRGB32() const;
  int32 redAsInteger() const;
  int32 greenAsInteger() const;
  int32 blueAsInteger() const;
  int32 transparityAsInteger() const;

  bool operator==(const Color& other) const = default;

private:
  static double clampedToUnit(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
};

#endif
