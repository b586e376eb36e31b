/*
 * Finds the surface along each ray by stepping forward until a sample no longer escapes, then back
 * in fifths of a step until one does. preRender must follow a change of size or angles, because it
 * derives the origin and step vectors that the trace functions read. The single-ray trace2d moves
 * the member marchPoint, while trace2d4 keeps its points in local vectors. Both repeat the same
 * arithmetic, so a change to one, or to trace3d, belongs in the other too.
 */
#include "QuaternionRenderer.h"

#include <cmath>

// z runs from 1 down to 0, which makes the z extent, and with it cellSize.z and
// fineDepthIncrement, negative.
const Box3d QuaternionRenderer::sceneBox(-1, 1, -1, 1, 1, 0);

namespace {
constexpr int kCoarseSteps = 10;
constexpr float kBailout = 2.0f;

// The low eight bits of v truncated toward zero, as two's complement; defined for any v.
unsigned char lowByte(float v)
{
  if (!std::isfinite(v))
    return 0;
  double m = std::fmod(std::trunc(double(v)), 256.0);
  // fmod keeps the sign of its first argument, so -3 stays -3 and becomes 253 here.
  if (m < 0)
    m += 256.0;
  return static_cast<unsigned char>(m);
}
} // namespace

void QuaternionRenderer::setSize(int w, int h)
{
  width = w;
  height = h;
}

// Only the pointer is kept, so the descriptor must outlive its use. A copied core still points to
// the old descriptor until this is called again.
void QuaternionRenderer::setDescriptor(QuaternionDescriptor* d) { descriptor = d; }
void QuaternionRenderer::setOutputBuffer(char* buffer) { outputBuffer = buffer; }

void QuaternionRenderer::preRender()
{
  cellSize = sceneBox / Point3d(float(width), float(height), float(kCoarseSteps));
  fineDepthIncrement = cellSize.z / 5;
  // The centre, sines and cosines must be set before rotateValues, because rotate3d reads them.
  centre = sceneBox.center();
  cosX = float(std::cos(double(descriptor->angleX)));
  cosY = float(std::cos(double(descriptor->angleY)));
  cosZ = float(std::cos(double(descriptor->angleZ)));
  sinX = float(std::sin(double(descriptor->angleX)));
  sinY = float(std::sin(double(descriptor->angleY)));
  sinZ = float(std::sin(double(descriptor->angleZ)));
  rotateValues();
}

void QuaternionRenderer::rotateValues()
{
  // Rotates the near corner and its three neighbours along the box edges, then divides the edge
  // vectors into steps. Rays therefore need only additions and multiplications, not a rotation per
  // sample.
  const Point3d& lo = sceneBox.min;
  const Point3d& hi = sceneBox.max;
  marchPoint = lo;
  rotate3d(marchPoint);
  origin = marchPoint;
  marchPoint = Point3d(hi.x, lo.y, lo.z);
  rotate3d(marchPoint);
  // At width 320 an unrotated column step is 2 / 320 = 0.00625. At width 1 it spans the whole box,
  // so x then runs from 0 to 1.
  columnStep = (marchPoint - origin) / float(width);
  marchPoint = Point3d(lo.x, hi.y, lo.z);
  rotate3d(marchPoint);
  rowStep = (marchPoint - origin) / float(height);
  marchPoint = Point3d(lo.x, lo.y, hi.z);
  rotate3d(marchPoint);
  depthStep = (marchPoint - origin) / float(kCoarseSteps);
  fineDepthStep = depthStep / 5;
}

void QuaternionRenderer::rotate3d(Point3d& p) const
{
  // Turns about the box centre, first around x, then y, then z; another order would give another
  // orientation.
  const Point3d d = p - centre;
  const float y1 = d.y * cosX - d.z * sinX;
  const float z1 = d.z * cosX + d.y * sinX;
  const float x2 = d.x * cosY + z1 * sinY;
  const float z2 = z1 * cosY - d.x * sinY;
  const float x3 = x2 * cosZ - y1 * sinZ;
  const float y3 = y1 * cosZ + x2 * sinZ;
  p = Point3d(x3, y3, z2) + centre;
}

// Returns the norm of the last iteration made, at most the eighth. With w and the constant all 0,
// the point (1, 1, 0) becomes (0, 2, 0, 0) and leaves after one step with 4.
float QuaternionRenderer::trace3d(float x, float y, float z) const
{
  const QuaternionDescriptor& d = *descriptor;
  float a = x, b = y, g = z, k = d.w;
  float n = 0;
  for (int i = 1; i <= 8; i++) {
    const float a2 = a * a - b * b - g * g - k * k + d.cReal;
    const float b2 = 2 * a * b + d.cI;
    const float g2 = 2 * a * g + d.cJ;
    const float k2 = 2 * a * k + d.cK;
    a = a2;
    b = b2;
    g = g2;
    k = k2;
    n = a * a + b * b + g * g + k * k;
    if (i < 8 && n >= kBailout)
      break;
  }
  return n;
}

unsigned char QuaternionRenderer::trace2d(float x, float y)
{
  // The march adds a step before it samples, so the front face itself is not tested.
  marchPoint = origin + columnStep * x + rowStep * y;
  int k = 1;
  for (;; k++) {
    marchPoint += depthStep;
    const float n = trace3d(marchPoint.x, marchPoint.y, marchPoint.z);
    const bool hit = !(n > kBailout); // a NaN counts as a hit
    if (hit || k >= kCoarseSteps)
      break;
  }
  // Back out in fifth steps until a sample escapes (a NaN ends it at once).
  int f = 1;
  // Five fine steps lead back to about the previous coarse sample, so after a hit at k = 2 or
  // later the search normally ends by f = 5.
  for (;; f++) {
    marchPoint -= fineDepthStep;
    if (!(trace3d(marchPoint.x, marchPoint.y, marchPoint.z) < kBailout))
      break;
  }
  // k is 10 both when no sample hit and when only the tenth did; either way the answer is 0.
  if (k > kCoarseSteps - 1)
    return 0;
  // The z steps are negative: k = 3 and f = 2 give 1 - 0.3 + 0.04 = 0.74, and 0.74 * 220 = 162.8
  // becomes 162.
  const float depth = sceneBox.min.z + float(k) * cellSize.z - float(f) * fineDepthIncrement;
  return lowByte(depth * 220);
}

namespace {

// Four rays side by side: the lanes of a vector, each computed with the same float
// operations in the same order as a ray on its own.
typedef float Floats __attribute__((vector_size(16)));
typedef int Lanes __attribute__((vector_size(16))); // -1 where true, 0 where false

Floats splat(float v) { return Floats{v, v, v, v}; }
bool none(Lanes m) { return !(m[0] | m[1] | m[2] | m[3]); }
// Works on the bits, so each mask lane must be all ones or all zeros, as vector comparisons yield.
Floats select(Lanes m, Floats a, Floats b) { return (Floats)(((Lanes)a & m) | ((Lanes)b & ~m)); }

} // namespace

void QuaternionRenderer::trace2d(const float* x, const float* y, int count, unsigned char* out)
{
  int i = 0;
  // Ten rays make two blocks of four, and the last two go through the single-ray version.
  for (; i + 4 <= count; i += 4)
    trace2d4(x + i, y + i, out + i);
  for (; i < count; i++)
    out[i] = trace2d(x[i], y[i]);
}

void QuaternionRenderer::trace2d4(const float* x, const float* y, unsigned char* out) const
{
  const QuaternionDescriptor& d = *descriptor;
  const Floats xs{x[0], x[1], x[2], x[3]}, ys{y[0], y[1], y[2], y[3]};
  // The iteration test of every lane; a lane stops at its bailout, as one ray does.
  const auto iterate = [&d](Floats a, Floats b, Floats g) {
    Floats k = splat(d.w);
    Floats n = splat(0);
    Lanes going = Lanes{-1, -1, -1, -1};
    for (int step = 1; step <= 8; step++) {
      const Floats two = splat(2);
      const Floats a2 = a * a - b * b - g * g - k * k + splat(d.cReal);
      const Floats b2 = two * a * b + splat(d.cI);
      const Floats g2 = two * a * g + splat(d.cJ);
      const Floats k2 = two * a * k + splat(d.cK);
      a = a2;
      b = b2;
      g = g2;
      k = k2;
      // A finished lane keeps its norm here although its a, b, g and k go on being computed with
      // the others.
      n = select(going, a * a + b * b + g * g + k * k, n);
      if (step < 8) {
        going &= ~(n >= splat(kBailout));
        if (none(going))
          break;
      }
    }
    return n;
  };

  Floats px = splat(origin.x) + splat(columnStep.x) * xs + splat(rowStep.x) * ys;
  Floats py = splat(origin.y) + splat(columnStep.y) * xs + splat(rowStep.y) * ys;
  Floats pz = splat(origin.z) + splat(columnStep.z) * xs + splat(rowStep.z) * ys;
  int k[4] = {0, 0, 0, 0};
  Lanes marching = Lanes{-1, -1, -1, -1};
  for (int step = 1; !none(marching); step++) {
    px = select(marching, px + splat(depthStep.x), px);
    py = select(marching, py + splat(depthStep.y), py);
    pz = select(marching, pz + splat(depthStep.z), pz);
    const Floats n = iterate(px, py, pz);
    const Lanes last = step >= kCoarseSteps ? Lanes{-1, -1, -1, -1} : Lanes{0, 0, 0, 0};
    // Negating the comparison, rather than using <=, makes a NaN count as a hit, as in trace2d.
    // The marching mask lets each lane record its k only once.
    const Lanes done = marching & (~(n > splat(kBailout)) | last);
    for (int lane = 0; lane < 4; lane++)
      if (done[lane])
        k[lane] = step;
    marching &= ~done;
  }
  // Back out in fifth steps until a sample escapes (a NaN ends it at once).
  int f[4] = {0, 0, 0, 0};
  Lanes backing = Lanes{-1, -1, -1, -1};
  for (int step = 1; !none(backing); step++) {
    // Lanes that have finished keep their point, so the slower ones can go on without disturbing
    // them.
    px = select(backing, px - splat(fineDepthStep.x), px);
    py = select(backing, py - splat(fineDepthStep.y), py);
    pz = select(backing, pz - splat(fineDepthStep.z), pz);
    const Lanes done = backing & ~(iterate(px, py, pz) < splat(kBailout));
    for (int lane = 0; lane < 4; lane++)
      if (done[lane])
        f[lane] = step;
    backing &= ~done;
  }
  for (int lane = 0; lane < 4; lane++) {
    if (k[lane] > kCoarseSteps - 1) {
      out[lane] = 0;
      continue;
    }
    const float depth = sceneBox.min.z + float(k[lane]) * cellSize.z - float(f[lane]) * fineDepthIncrement;
    out[lane] = lowByte(depth * 220);
  }
}

void QuaternionRenderer::render()
{
  // The output buffer and the descriptor must be set before this point.
  preRender();
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      outputBuffer[y * width + x] = static_cast<char>(trace2d(float(x), float(y)));
}

void QuaternionRenderer::render(QuaternionDescriptor* d)
{
  setDescriptor(d);
  render();
}
