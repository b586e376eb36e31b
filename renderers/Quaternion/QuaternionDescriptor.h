#ifndef TROVIX_QUATERNION_DESCRIPTOR_H
#define TROVIX_QUATERNION_DESCRIPTOR_H

// What to draw: three rotation angles (radians, about x, y and z), the Julia constant
// c = (real, i, j, k) and the fourth coordinate w of every start point.
class QuaternionDescriptor {
public:
  float angleX;
  float angleY;
  float angleZ;
  float cReal;
  float cI;
  float cJ;
  float cK;
  float w;

  QuaternionDescriptor() = default; // leaves the fields unset
  QuaternionDescriptor(float angleX, float angleY, float angleZ, float cReal, float cI, float cJ,
                       float cK, float w)
      : angleX(angleX), angleY(angleY), angleZ(angleZ), cReal(cReal), cI(cI), cJ(cJ), cK(cK), w(w)
  {
  }
};

#endif
