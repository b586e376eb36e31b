#ifndef TROVIX_BOX3D_H
#define TROVIX_BOX3D_H

#include "Point3d.h"

// Two corners; "min" and "max" are only names: the scene box has min.z > max.z.
class Box3d {
public:
  Point3d min;
  Point3d max;

  // The arguments go min x, max x, min y, max y, min z, max z.
  Box3d(float minX, float maxX, float minY, float maxY, float minZ, float maxZ)
      : min(minX, minY, minZ), max(maxX, maxY, maxZ)
  {
  }
  Box3d(const Box3d&) = default;

  Point3d center() const { return *this / 2.0f; }
  // (min + max) / f.
  Point3d operator/(float f) const { return (min + max) / f; }
};

// The box's extent divided by p: (max − min) / p.
inline Point3d operator/(const Box3d& box, const Point3d& p) { return (box.max - box.min) / p; }

#endif
