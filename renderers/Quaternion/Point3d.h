/*
 * Provides the value type used for positions, steps and box corners in the ray marcher.
 */
#ifndef TROVIX_POINT3D_H
#define TROVIX_POINT3D_H

// A point or vector in single precision. All arithmetic is float, component by component.
class Point3d {
public:
  float x = 0;
  float y = 0;
  float z = 0;

  Point3d() = default;
  Point3d(float x, float y, float z) : x(x), y(y), z(z) {}

  Point3d operator+(const Point3d& p) const { return Point3d(x + p.x, y + p.y, z + p.z); }
  Point3d operator-(const Point3d& p) const { return Point3d(x - p.x, y - p.y, z - p.z); }
  Point3d operator*(float f) const { return Point3d(x * f, y * f, z * f); }
  Point3d operator/(float f) const { return Point3d(x / f, y / f, z / f); }
  // Divides component by component, as needed to split a box extent into cells: (2, 2, -1) / (320,
  // 200, 10) gives (0.00625, 0.01, -0.1).
  Point3d operator/(const Point3d& p) const { return Point3d(x / p.x, y / p.y, z / p.z); }
  Point3d& operator+=(const Point3d& p) { return *this = *this + p; }
  Point3d& operator-=(const Point3d& p) { return *this = *this - p; }
  // Compares exactly, without a tolerance for rounding.
  bool operator==(const Point3d&) const = default;
};

#endif
