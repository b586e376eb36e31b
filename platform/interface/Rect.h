/*
 * Does arithmetic on rectangles stored as four float edges. The edges are public and nothing
 * normalises them, so an inset or an intersection can leave them crossed; IsValid() is the test
 * for that. Methods returning BRect& change the object and can be chained, while the Copy forms
 * work on a temporary and leave the original alone.
 */
#ifndef TROVIX_PLATFORM_RECT_H
#define TROVIX_PLATFORM_RECT_H

#include "Point.h"

#include <algorithm>
#include <cmath>

// A rectangle given by its edges, both inclusive: (0, 0, w - 1, h - 1) covers w × h
// pixels. The default rectangle (0, 0, -1, -1) is invalid (empty).
class BRect {
public:
  float left;
  float top;
  float right;
  float bottom;

  constexpr BRect() : left(0), top(0), right(-1), bottom(-1) {}
  constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
  constexpr BRect(BPoint leftTop, BPoint rightBottom)
    : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y)
  {
  }

  void Set(float l, float t, float r, float b)
  {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }

  // The distance between the edges, one less than the pixels covered: edges 0 and 99 give 99 for
  // 100 pixels.
  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }
  // A fractional distance rounds up: edges 0 and 10.2 give 11.
  int32 IntegerWidth() const { return int32(std::ceil(right - left)); }
  int32 IntegerHeight() const { return int32(std::ceil(bottom - top)); }
  constexpr bool IsValid() const { return left <= right && top <= bottom; }

  constexpr BPoint LeftTop() const { return BPoint(left, top); }
  constexpr BPoint RightBottom() const { return BPoint(right, bottom); }
  constexpr BPoint LeftBottom() const { return BPoint(left, bottom); }
  constexpr BPoint RightTop() const { return BPoint(right, top); }

  BRect& OffsetTo(float x, float y)
  {
    // The far edges move first, because the shift is measured from left and top, which are
    // overwritten next.
    right += x - left;
    bottom += y - top;
    left = x;
    top = y;
    return *this;
  }
  BRect& OffsetTo(BPoint p) { return OffsetTo(p.x, p.y); }
  BRect& OffsetBy(float dx, float dy)
  {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
  }
  BRect& OffsetBy(BPoint d) { return OffsetBy(d.x, d.y); }
  BRect OffsetToCopy(float x, float y) const { return BRect(*this).OffsetTo(x, y); }
  BRect OffsetByCopy(float dx, float dy) const { return BRect(*this).OffsetBy(dx, dy); }
  // Both sides move, so the width changes by twice dx; negative values grow the rectangle.
  // Insetting 0 to 9 by 6 gives 6 to 3, which is invalid.
  BRect& InsetBy(float dx, float dy)
  {
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
    return *this;
  }
  BRect& InsetBy(BPoint d) { return InsetBy(d.x, d.y); }
  BRect InsetByCopy(float dx, float dy) const { return BRect(*this).InsetBy(dx, dy); }

  constexpr bool Contains(BPoint p) const
  {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }
  constexpr bool Contains(const BRect& r) const
  {
    return r.IsValid() && r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
  }
  constexpr bool Intersects(const BRect& r) const
  {
    // Edges are inclusive, so rectangles that share just one edge coordinate do intersect.
    return IsValid() && r.IsValid() && r.left <= right && r.right >= left && r.top <= bottom &&
           r.bottom >= top;
  }

  // Intersection and bounding union.
  BRect operator&(const BRect& r) const
  {
    // Disjoint operands give crossed edges: 0 to 9 with 20 to 29 becomes 20 to 9, which IsValid()
    // rejects.
    return BRect(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                 std::min(bottom, r.bottom));
  }
  BRect operator|(const BRect& r) const
  {
    return BRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                 std::max(bottom, r.bottom));
  }
  constexpr bool operator==(const BRect& r) const
  {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
  }
  constexpr bool operator!=(const BRect& r) const { return !(*this == r); }
};

#endif
