/*
 * Holds a position, or an offset between two positions, as a pair of floats; the arithmetic treats
 * both alike. Comparison is exact, with no tolerance, so points reached through different sums can
 * differ by rounding and compare unequal.
 */
#ifndef TROVIX_PLATFORM_POINT_H
#define TROVIX_PLATFORM_POINT_H

#include "SupportDefs.h"

class BPoint {
public:
  float x;
  float y;

  constexpr BPoint() : x(0), y(0) {}
  constexpr BPoint(float x, float y) : x(x), y(y) {}

  void Set(float newX, float newY)
  {
    x = newX;
    y = newY;
  }

  constexpr BPoint operator+(const BPoint& o) const { return BPoint(x + o.x, y + o.y); }
  constexpr BPoint operator-(const BPoint& o) const { return BPoint(x - o.x, y - o.y); }
  constexpr BPoint operator-() const { return BPoint(-x, -y); }
  BPoint& operator+=(const BPoint& o)
  {
    x += o.x;
    y += o.y;
    return *this;
  }
  BPoint& operator-=(const BPoint& o)
  {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const BPoint& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const BPoint& o) const { return !(*this == o); }
};

#endif
