#ifndef TROVIX_QUATERNION_RENDERER_H
#define TROVIX_QUATERNION_RENDERER_H

#include "Box3d.h"
#include "Point3d.h"
#include "QuaternionDescriptor.h"
#include "VectorKernels.h"

// Ray-marches a 3-d slice of a quaternion Julia set through the scene box and answers
// depth bytes: near surfaces bright, far ones dark, 0 where a ray meets nothing.
// An object holds working state: use one per thread.
class QuaternionRenderer {
public:
  // Min corner (−1, −1, 1), max corner (1, 1, 0): the viewer looks from z = 1 to z = 0.
  static const Box3d sceneBox;

  QuaternionRenderer() = default; // 320 × 200, no descriptor

  void setSize(int width, int height);
  void setDescriptor(QuaternionDescriptor* descriptor);
  void setOutputBuffer(char* buffer); // width × height bytes, rows top to bottom

  void preRender();
  void rotateValues();
  // The depth byte of the ray through column x, row y.
  unsigned char trace2d(float x, float y);
  // out[i] = trace2d(x[i], y[i]) for the `count` rays, four of them at a time (sixteen
  // with the AVX2 kernels).
  void trace2d(const float* x, const float* y, int count, unsigned char* out);
  // The same with the kernels given; both give the same bytes.
  void trace2d(const float* x, const float* y, int count, unsigned char* out, Kernels kernels);
  // The squared norm after iterating q := q² + c from q = (x, y, z, w).
  float trace3d(float x, float y, float z) const;
  void rotate3d(Point3d& p) const;
  // A whole frame of depth bytes into the output buffer. The add-on traces point by
  // point, so nothing in Trovix calls these two; kept for programs made elsewhere.
  void render();
  void render(QuaternionDescriptor* descriptor);

  int getWidth() const { return width; }
  int getHeight() const { return height; }
  const Point3d& getOrigin() const { return origin; }
  const Point3d& getColumnStep() const { return columnStep; }
  const Point3d& getRowStep() const { return rowStep; }
  const Point3d& getDepthStep() const { return depthStep; }

private:
  void trace2d4(const float* x, const float* y, unsigned char* out) const;
#if TROVIX_HAVE_AVX2_KERNELS
  TROVIX_AVX2 void trace2d16(const float* x, const float* y, unsigned char* out) const;
#endif

  QuaternionDescriptor* descriptor = nullptr;
  int height = 200;
  int width = 320;
  char* outputBuffer = nullptr;
  Point3d cellSize;
  Point3d centre;
  Point3d origin;
  Point3d columnStep;
  Point3d rowStep;
  Point3d depthStep;
  Point3d fineDepthStep;
  Point3d marchPoint;
  float cosX = 1, cosY = 1, cosZ = 1;
  float sinX = 0, sinY = 0, sinZ = 0;
  float fineDepthIncrement = 0;
};

#endif
