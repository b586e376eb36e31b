#include "QuaternionRenderer.h"

#include <cmath>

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

void QuaternionRenderer::setDescriptor(QuaternionDescriptor* d) { descriptor = d; }
void QuaternionRenderer::setOutputBuffer(char* buffer) { outputBuffer = buffer; }

void QuaternionRenderer::preRender()
{
  cellSize = sceneBox / Point3d(float(width), float(height), float(kCoarseSteps));
  fineDepthIncrement = cellSize.z / 5;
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
  const Point3d& lo = sceneBox.min;
  const Point3d& hi = sceneBox.max;
  marchPoint = lo;
  rotate3d(marchPoint);
  origin = marchPoint;
  marchPoint = Point3d(hi.x, lo.y, lo.z);
  rotate3d(marchPoint);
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
  const Point3d d = p - centre;
  const float y1 = d.y * cosX - d.z * sinX;
  const float z1 = d.z * cosX + d.y * sinX;
  const float x2 = d.x * cosY + z1 * sinY;
  const float z2 = z1 * cosY - d.x * sinY;
  const float x3 = x2 * cosZ - y1 * sinZ;
  const float y3 = y1 * cosZ + x2 * sinZ;
  p = Point3d(x3, y3, z2) + centre;
}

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
  for (;; f++) {
    marchPoint -= fineDepthStep;
    if (!(trace3d(marchPoint.x, marchPoint.y, marchPoint.z) < kBailout))
      break;
  }
  if (k > kCoarseSteps - 1)
    return 0;
  const float depth = sceneBox.min.z + float(k) * cellSize.z - float(f) * fineDepthIncrement;
  return lowByte(depth * 220);
}

void QuaternionRenderer::render()
{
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
