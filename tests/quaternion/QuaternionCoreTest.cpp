#include "Box3d.h"
#include "Configuration.h"
#include "QuaternionDescriptor.h"
#include "QuaternionRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The defaults of the configuration's formulas.
QuaternionDescriptor defaults() { return QuaternionDescriptor(0, 0, 0, 0.3f, 0.4f, 0.5f, 0.4f, 0.3f); }

// The depth byte of the add-on's pixel (x, y): a 1 × 1 frame over the unit square.
int pixelValue(QuaternionDescriptor d, float x, float y)
{
  QuaternionRenderer core;
  core.setDescriptor(&d);
  core.setSize(1, 1);
  core.preRender();
  return core.trace2d(x, y);
}

TEST(QuaternionCore, DefaultPixels)
{
  struct {
    float x, y;
    int value;
  } cases[] = {{0.5f, 0.5f, 162}, {0.5f, 0.25f, 193}, {0.4f, 0.6f, 158}, {0, 0, 0}, {0.25f, 0.5f, 0}};
  for (auto c : cases)
    EXPECT_EQ(pixelValue(defaults(), c.x, c.y), c.value) << c.x << "," << c.y;
}

// With c = 0 and start points (0, 0, z, w) the iteration is s := s² on s = z² + w²,
// so w places the surface: a sample is inside while s < 2^(1/256) ≈ 1.002711.
TEST(QuaternionCore, DepthOfTheHit)
{
  struct {
    const char* what;
    float w;
    int value;
  } cases[] = {
    {"first sample, refined once: depth 0.92", std::sqrt(1.0027f - 0.91f * 0.91f), 202},
    {"ninth sample, refined once: depth 0.12", std::sqrt(0.9905f), 26},
    {"only the tenth sample (the back face)", std::sqrt(0.997f), 0},
    {"no sample inside", 1.1f, 0},
  };
  for (auto c : cases)
    EXPECT_EQ(pixelValue(QuaternionDescriptor(0, 0, 0, 0, 0, 0, 0, c.w), 0.5f, 0.5f), c.value) << c.what;
}

// Backing out past the front face: a hit at the first sample refined 14 times has depth
// 1 − 0.1 + 0.28 = 1.18, above 255/220; trunc(1.18 × 220) = 259 keeps its low byte, 3.
TEST(QuaternionCore, DepthBeyondTheFrontFaceWraps)
{
  QuaternionDescriptor d(0, 0, 0, 0.4f, 0, 0.6f, 0, 0);
  QuaternionRenderer core;
  core.setDescriptor(&d);
  core.setSize(1, 1);
  core.preRender();
  const float x = -1 + 2 * 0.55f; // box x of the pixel column 0.55
  EXPECT_LE(core.trace3d(x, 0, 0.9f), 2.0f);     // the first sample is a hit
  EXPECT_LT(core.trace3d(x, 0, 1.16f), 2.0f);    // still inside after 13 fine steps
  EXPECT_EQ(core.trace2d(0.55f, 0.5f), 3);
}

TEST(QuaternionCore, Trace3dStopsAtTheBailout)
{
  QuaternionDescriptor zero(0, 0, 0, 0, 0, 0, 0, 0);
  QuaternionRenderer core;
  core.setDescriptor(&zero);
  EXPECT_EQ(core.trace3d(2, 0, 0), 16.0f);        // first squaring: 4, squared norm 16
  EXPECT_EQ(core.trace3d(1.5f, 0, 0), 1.5f * 1.5f * 1.5f * 1.5f);
  EXPECT_EQ(core.trace3d(1, 0, 0), 1.0f);         // eight iterations, never out
  float a = 1.1f;
  a = a * a;                                      // N = 1.4641: on
  a = a * a;                                      // N = 2.14...: out after the second
  EXPECT_EQ(core.trace3d(1.1f, 0, 0), a * a);
  QuaternionDescriptor shifted(0, 0, 0, 0, 0, 0, 0, 1);
  core.setDescriptor(&shifted); // q = (0, 0, 0, 1): q² = −1, then 1, ...
  EXPECT_EQ(core.trace3d(0, 0, 0), 1.0f);
}

TEST(QuaternionCore, FrameOfTheConstructedSize)
{
  QuaternionDescriptor d = defaults();
  QuaternionRenderer core;
  EXPECT_EQ(core.getWidth(), 320);
  EXPECT_EQ(core.getHeight(), 200);
  std::vector<char> frame(320 * 200 + 16, char(0x5a));
  core.setOutputBuffer(frame.data());
  core.render(&d);
  EXPECT_EQ(core.getColumnStep(), Point3d(2.0f / 320, 0, 0));
  EXPECT_EQ(core.getRowStep(), Point3d(0, 2.0f / 200, 0));
  EXPECT_EQ(core.getDepthStep(), Point3d(0, 0, -0.1f));
  for (size_t i = 320 * 200; i < frame.size(); i++)
    EXPECT_EQ(frame[i], char(0x5a)) << "written past the frame at " << i;
  int lit = 0;
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 320; x += 5) {
      const unsigned char v = static_cast<unsigned char>(frame[size_t(y) * 320 + size_t(x)]);
      EXPECT_EQ(v, core.trace2d(float(x), float(y))) << x << "," << y;
      lit += v != 0;
    }
  EXPECT_GT(lit, 0);
  EXPECT_EQ(static_cast<unsigned char>(frame[0]), 0); // the corner ray misses
  EXPECT_EQ(static_cast<unsigned char>(frame[100 * 320 + 160]), 162);
}

// A quarter turn about each axis moves the ray origin (the rotated min corner (−1, −1, 1)
// about the centre (0, 0, 0.5)) as the rotation formulas say.
TEST(QuaternionCore, QuarterTurnMovesTheOrigin)
{
  const float q = float(std::numbers::pi / 2);
  struct {
    QuaternionDescriptor d;
    Point3d origin, columnStep;
  } cases[] = {
    {QuaternionDescriptor(q, 0, 0, 0, 0, 0, 0, 0), Point3d(-1, -0.5f, -0.5f), Point3d(2.0f / 320, 0, 0)},
    {QuaternionDescriptor(0, q, 0, 0, 0, 0, 0, 0), Point3d(0.5f, -1, 1.5f), Point3d(0, 0, -2.0f / 320)},
    {QuaternionDescriptor(0, 0, q, 0, 0, 0, 0, 0), Point3d(1, -1, 1), Point3d(0, 2.0f / 320, 0)},
  };
  for (auto& c : cases) {
    QuaternionRenderer core;
    core.setDescriptor(&c.d);
    core.preRender();
    const Point3d o = core.getOrigin(), s = core.getColumnStep();
    EXPECT_NEAR(o.x, c.origin.x, 1e-6);
    EXPECT_NEAR(o.y, c.origin.y, 1e-6);
    EXPECT_NEAR(o.z, c.origin.z, 1e-6);
    EXPECT_NEAR(s.x, c.columnStep.x, 1e-8);
    EXPECT_NEAR(s.y, c.columnStep.y, 1e-8);
    EXPECT_NEAR(s.z, c.columnStep.z, 1e-8);
  }
}

// Rays traced four at a time (sixteen with the AVX2 kernels) give, ray by ray, what each
// traced on its own gives, with every kernel: over frames of several Julia constants and
// angles, at odd coordinates, and with a NaN.
TEST(QuaternionCore, RaysFourAtATimeAreRaysOneByOne)
{
  const QuaternionDescriptor descriptors[] = {
      defaults(),
      QuaternionDescriptor(0.3f, -0.7f, 1.1f, -0.2f, 0.6f, 0.1f, -0.3f, 0.2f),
      QuaternionDescriptor(0, 0, 0, 0.9f, -0.9f, 0.0f, 0.0f, -0.5f),
  };
  std::vector<float> xs, ys;
  for (int r = 0; r < 23; r++) {
    for (int c = 0; c < 31; c++) {
      xs.push_back(c / 31.0f * 1.2f - 0.1f);
      ys.push_back(r / 23.0f);
    }
  }
  xs.push_back(std::nanf(""));
  ys.push_back(0.5f);
  for (QuaternionDescriptor d : descriptors) {
    QuaternionRenderer core;
    core.setDescriptor(&d);
    core.setSize(1, 1);
    core.preRender();
    std::vector<Kernels> kernels{Kernels::Portable};
    if (processorHasAvx2())
      kernels.push_back(Kernels::Avx2);
    for (Kernels k : kernels) {
      std::vector<unsigned char> together(xs.size());
      core.trace2d(xs.data(), ys.data(), int(xs.size()), together.data(), k);
      int different = 0;
      for (size_t i = 0; i < xs.size(); i++)
        different += together[i] != core.trace2d(xs[i], ys[i]);
      EXPECT_EQ(different, 0) << "c = " << d.cReal << ", " << d.cI << ", kernels " << int(k);
    }
  }
}

TEST(Box3d, CornersCentreAndExtent)
{
  const Box3d& box = QuaternionRenderer::sceneBox;
  EXPECT_EQ(box.min, Point3d(-1, -1, 1));
  EXPECT_EQ(box.max, Point3d(1, 1, 0));
  EXPECT_EQ(box.center(), Point3d(0, 0, 0.5f));
  EXPECT_EQ(box / 1.0f, Point3d(0, 0, 1));
  EXPECT_EQ(box / Point3d(2, 4, 10), Point3d(1, 0.5f, -0.1f));
}

TEST(QuaternionConfiguration, FillsTheDescriptorFromTheFormulas)
{
  Configuration c("Quaternion");
  const char* names[] = {"CR", "CI", "CJ", "CK", "WK"};
  const char* defaultsText[] = {"0.3", "0.4", "0.5", "0.4", "0.3"};
  for (int i = 0; i < 5; i++)
    EXPECT_STREQ(c.FindString(names[i]), defaultsText[i]);
  EXPECT_EQ(c.getIndexOf("WK"), 5);
  c.ReplaceString("CR", "x*2");
  c.ReplaceString("WK", "nonsense(");
  QuaternionDescriptor d(9, 9, 9, 9, 9, 9, 9, 9);
  c.fillDescriptor(&d, 0.25);
  EXPECT_EQ(d.angleX, 0);
  EXPECT_EQ(d.angleY, 0);
  EXPECT_EQ(d.angleZ, 0);
  EXPECT_EQ(d.cReal, 0.5f);
  EXPECT_EQ(d.cI, 0.4f);
  EXPECT_EQ(d.cJ, 0.5f);
  EXPECT_EQ(d.cK, 0.4f);
  EXPECT_EQ(d.w, 0.0f); // a rejected formula counts as 0
}

} // namespace
