#include "QuaternionRenderer.h"

#include <cmath>
#include <cstdint>

#if TROVIX_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

// z runs from 1 down to 0, which makes the z extent, and with it cellSize.z and
// fineDepthIncrement, negative.
const Box3d QuaternionRenderer::sceneBox(-1, 1, -1, 1, 1, 0);

namespace {
constexpr int kCoarseSteps = 10;
constexpr float kBailout = 2.0f;

// The low eight bits of v truncated toward zero, as two's complement; defined for any v.
unsigned char lowByte(float v)
{
  if (std::fabs(v) < 2147483648.0f) // the low byte of the 32-bit truncation, as below
    return static_cast<unsigned char>(static_cast<int32_t>(v));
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
  trace2d(x, y, count, out, chosenKernels());
}

void QuaternionRenderer::trace2d(const float* x, const float* y, int count, unsigned char* out, Kernels kernels)
{
  int i = 0;
#if TROVIX_HAVE_AVX2_KERNELS
  if (kernels == Kernels::Avx2) {
    for (; i + 16 <= count; i += 16)
      trace2d16(x + i, y + i, out + i);
  }
#endif
  (void)kernels;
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
  // The squares of one step are the next step's too, and 2a b is (a + a) b: the same
  // values from fewer operations.
  const auto iterate = [&d](Floats a, Floats b, Floats g) {
    Floats k = splat(d.w);
    Floats aa = a * a, bb = b * b, gg = g * g, kk = k * k;
    Floats n = splat(0);
    Lanes going = Lanes{-1, -1, -1, -1};
    for (int step = 1; step <= 8; step++) {
      const Floats twoA = a + a;
      a = aa - bb - gg - kk + splat(d.cReal);
      b = twoA * b + splat(d.cI);
      g = twoA * g + splat(d.cJ);
      k = twoA * k + splat(d.cK);
      aa = a * a;
      bb = b * b;
      gg = g * g;
      kk = k * k;
      n = select(going, aa + bb + gg + kk, n);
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

#if TROVIX_HAVE_AVX2_KERNELS
namespace {

// Eight rays in the lanes of an AVX2 register, as trace2d4 traces four.
struct Eight {
  static TROVIX_AVX2 __m256 splat(float v) { return _mm256_set1_ps(v); }
  static TROVIX_AVX2 __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
  static TROVIX_AVX2 __m256 sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
  static TROVIX_AVX2 __m256 mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
  // Lanes of `yes` where the mask is set, else of `no`.
  static TROVIX_AVX2 __m256 select(__m256 mask, __m256 yes, __m256 no) { return _mm256_blendv_ps(no, yes, mask); }
};

} // namespace

// Two groups of eight rays side by side: a step of the iteration waits for the step
// before it (the squares, then three subtractions and an addition), so the steps of
// one group leave the processor idle that the other's fill.
void QuaternionRenderer::trace2d16(const float* x, const float* y, unsigned char* out) const
{
  using E = Eight;
  constexpr int G = 2; // groups
  const QuaternionDescriptor& d = *descriptor;
  const __m256 all = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
  const __m256 bailout = E::splat(kBailout);
  const __m256 cReal = E::splat(d.cReal), cI = E::splat(d.cI), cJ = E::splat(d.cJ), cK = E::splat(d.cK);
  const __m256 w = E::splat(d.w);
  // The iteration test of every lane of the lanes `active`, as in trace2d4; the others'
  // n are left as they are.
  const auto iterate = [&](const __m256* pa, const __m256* pb, const __m256* pg, const __m256* active, __m256* n)
      TROVIX_AVX2 {
    __m256 a[G], b[G], g[G], k[G], aa[G], bb[G], gg[G], kk[G], going[G];
    for (int j = 0; j < G; j++) {
      a[j] = pa[j];
      b[j] = pb[j];
      g[j] = pg[j];
      k[j] = w;
      aa[j] = E::mul(a[j], a[j]);
      bb[j] = E::mul(b[j], b[j]);
      gg[j] = E::mul(g[j], g[j]);
      kk[j] = E::mul(k[j], k[j]);
      going[j] = active[j];
    }
    for (int step = 1; step <= 8; step++) {
      for (int j = 0; j < G; j++) {
        const __m256 twoA = E::add(a[j], a[j]);
        a[j] = E::add(E::sub(E::sub(E::sub(aa[j], bb[j]), gg[j]), kk[j]), cReal);
        b[j] = E::add(E::mul(twoA, b[j]), cI);
        g[j] = E::add(E::mul(twoA, g[j]), cJ);
        k[j] = E::add(E::mul(twoA, k[j]), cK);
        aa[j] = E::mul(a[j], a[j]);
        bb[j] = E::mul(b[j], b[j]);
        gg[j] = E::mul(g[j], g[j]);
        kk[j] = E::mul(k[j], k[j]);
        n[j] = E::select(going[j], E::add(E::add(E::add(aa[j], bb[j]), gg[j]), kk[j]), n[j]);
      }
      if (step < 8) {
        int left = 0;
        for (int j = 0; j < G; j++) {
          going[j] = _mm256_andnot_ps(_mm256_cmp_ps(n[j], bailout, _CMP_GE_OQ), going[j]);
          left |= _mm256_movemask_ps(going[j]);
        }
        if (left == 0)
          break;
      }
    }
  };

  __m256 px[G], py[G], pz[G], k[G], marching[G], n[G];
  for (int j = 0; j < G; j++) {
    const __m256 xs = _mm256_loadu_ps(x + 8 * j), ys = _mm256_loadu_ps(y + 8 * j);
    px[j] = E::add(E::add(E::splat(origin.x), E::mul(E::splat(columnStep.x), xs)), E::mul(E::splat(rowStep.x), ys));
    py[j] = E::add(E::add(E::splat(origin.y), E::mul(E::splat(columnStep.y), xs)), E::mul(E::splat(rowStep.y), ys));
    pz[j] = E::add(E::add(E::splat(origin.z), E::mul(E::splat(columnStep.z), xs)), E::mul(E::splat(rowStep.z), ys));
    k[j] = _mm256_setzero_ps();
    marching[j] = all;
  }
  const __m256 depthX = E::splat(depthStep.x), depthY = E::splat(depthStep.y), depthZ = E::splat(depthStep.z);
  for (int step = 1;; step++) {
    int left = 0;
    for (int j = 0; j < G; j++)
      left |= _mm256_movemask_ps(marching[j]);
    if (left == 0)
      break;
    for (int j = 0; j < G; j++) {
      px[j] = E::select(marching[j], E::add(px[j], depthX), px[j]);
      py[j] = E::select(marching[j], E::add(py[j], depthY), py[j]);
      pz[j] = E::select(marching[j], E::add(pz[j], depthZ), pz[j]);
      n[j] = _mm256_setzero_ps();
    }
    iterate(px, py, pz, marching, n);
    for (int j = 0; j < G; j++) {
      // A hit unless greater than the bailout (a NaN counts as a hit), or the last sample.
      __m256 done = _mm256_and_ps(marching[j], _mm256_cmp_ps(n[j], bailout, _CMP_NGT_UQ));
      if (step >= kCoarseSteps)
        done = marching[j];
      k[j] = E::select(done, E::splat(float(step)), k[j]);
      marching[j] = _mm256_andnot_ps(done, marching[j]);
    }
  }
  // Back out in fifth steps until a sample escapes (a NaN ends it at once).
  const __m256 fineX = E::splat(fineDepthStep.x), fineY = E::splat(fineDepthStep.y), fineZ = E::splat(fineDepthStep.z);
  __m256 f[G], backing[G];
  for (int j = 0; j < G; j++) {
    f[j] = _mm256_setzero_ps();
    backing[j] = all;
  }
  for (int step = 1;; step++) {
    int left = 0;
    for (int j = 0; j < G; j++)
      left |= _mm256_movemask_ps(backing[j]);
    if (left == 0)
      break;
    for (int j = 0; j < G; j++) {
      px[j] = E::select(backing[j], E::sub(px[j], fineX), px[j]);
      py[j] = E::select(backing[j], E::sub(py[j], fineY), py[j]);
      pz[j] = E::select(backing[j], E::sub(pz[j], fineZ), pz[j]);
      n[j] = _mm256_setzero_ps();
    }
    iterate(px, py, pz, backing, n);
    for (int j = 0; j < G; j++) {
      const __m256 done = _mm256_and_ps(backing[j], _mm256_cmp_ps(n[j], bailout, _CMP_NLT_UQ));
      f[j] = E::select(done, E::splat(float(step)), f[j]);
      backing[j] = _mm256_andnot_ps(done, backing[j]);
    }
  }
  alignas(32) float ks[8 * G], fs[8 * G];
  for (int j = 0; j < G; j++) {
    _mm256_store_ps(ks + 8 * j, k[j]);
    _mm256_store_ps(fs + 8 * j, f[j]);
  }
  for (int lane = 0; lane < 8 * G; lane++) {
    if (ks[lane] > float(kCoarseSteps - 1)) {
      out[lane] = 0;
      continue;
    }
    const float depth = sceneBox.min.z + ks[lane] * cellSize.z - fs[lane] * fineDepthIncrement;
    out[lane] = lowByte(depth * 220);
  }
  _mm256_zeroupper(); // before code of plain x86-64 runs again (see VectorKernels.h)
}
#endif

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
