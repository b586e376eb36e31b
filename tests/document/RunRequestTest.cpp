// Runs of points asked at once answer exactly what the points asked one by one answer:
// the same recursion guard and depth limit, the same request budget per point, and the
// same random numbers for the same points.
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "Drand48.h"
#include "RandomSequence.h"
#include "TestRenderers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

bool sameBits(const Color& a, const Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The points of a width x height frame, row by row, as the host asks for them.
struct Frame {
  int width, height;
  std::vector<double> xs, ys;
  Frame(int w, int h) : width(w), height(h), xs(size_t(w) * h), ys(size_t(w) * h)
  {
    for (int r = 0; r < h; r++) {
      for (int c = 0; c < w; c++) {
        xs[size_t(r) * w + c] = static_cast<double>(c) / w;
        ys[size_t(r) * w + c] = static_cast<double>(r) / h;
      }
    }
  }
  PointRun row(int r) const { return PointRun{&xs[size_t(r) * width], &ys[size_t(r) * width], width}; }
};

std::vector<Color> byPoints(const DemoProject& doc, const Frame& f, double t, int layer)
{
  std::vector<Color> out(f.xs.size());
  for (size_t i = 0; i < out.size(); i++)
    doc.getPixel(f.xs[i], f.ys[i], t, layer, out[i]);
  return out;
}

std::vector<Color> byRuns(const DemoProject& doc, const Frame& f, double t, int layer)
{
  std::vector<Color> out(f.xs.size());
  for (int r = 0; r < f.height; r++)
    doc.getRun(f.row(r), t, layer, &out[size_t(r) * f.width]);
  return out;
}

void expectSame(const std::vector<Color>& points, const std::vector<Color>& runs, const std::string& what)
{
  ASSERT_EQ(points.size(), runs.size());
  int different = 0;
  for (size_t i = 0; i < points.size(); i++) {
    if (!sameBits(points[i], runs[i]) && different++ < 3)
      ADD_FAILURE() << what << ": point " << i << " differs";
  }
  EXPECT_EQ(different, 0) << what;
}

void expectRunsMatchPoints(const DemoProject& doc, double t, int layer, int width = 24, int height = 5)
{
  const Frame f(width, height);
  expectSame(byPoints(doc, f, t, layer), byRuns(doc, f, t, layer),
             "t " + std::to_string(t) + " layer " + std::to_string(layer));
}

TEST(RunRequest, PlaceholderWhereNothingAnswers)
{
  ProbeRenderer probe;
  DemoProject doc;
  place(doc, 5, 1.0, 1.0, nullptr); // unconfigured
  place(doc, 0, 0.0, 5.0, &probe);
  for (double t : {-1.0, 0.5, 1.5, 7.0})
    expectRunsMatchPoints(doc, t, 15);
  expectRunsMatchPoints(doc, 0.5, 16);
  expectRunsMatchPoints(doc, 0.5, -1);
}

TEST(RunRequest, AnyPointsAndLongRuns)
{
  RunProbeRenderer probe;
  RunMixRenderer mix;
  DemoProject doc;
  place(doc, 0, 0.0, 5.0, &probe);
  DemoScriptEvent* mixer = place(doc, 2, 0.0, 5.0, &mix);
  mixer->getConfiguration()->ReplaceDouble("SHIFT", 0.25);
  // Scattered points, more than one piece of kMaxRunPoints.
  const int n = 2 * kMaxRunPoints + 37;
  std::vector<double> xs(n), ys(n);
  for (int i = 0; i < n; i++) {
    xs[i] = (i * 7919 % 1000) / 250.0 - 1;
    ys[i] = (i * 104729 % 997) / 500.0;
  }
  std::vector<Color> out(n);
  doc.getRun(PointRun{xs.data(), ys.data(), n}, 1.0, 15, out.data());
  for (int i = 0; i < n; i++) {
    Color expected;
    doc.getPixel(xs[i], ys[i], 1.0, 15, expected);
    EXPECT_TRUE(sameBits(out[i], expected)) << i;
  }
  EXPECT_GE(mix.runs.load(), 3);
}

TEST(RunRequest, RunFormsAndPointRenderers)
{
  ProbeRenderer probe;
  RunProbeRenderer runProbe;
  RunMixRenderer mix;
  DemoProject doc;
  place(doc, 0, 0.0, 10.0, &runProbe);
  place(doc, 1, 2.0, 4.0, &probe);
  DemoScriptEvent* mixer = place(doc, 3, 1.0, 6.0, &mix);
  mixer->getConfiguration()->ReplaceInt32("A", 0);
  mixer->getConfiguration()->ReplaceInt32("B", 2); // layer 1 or 0 beneath
  // At 1.5 both requests meet the run probe; at 3 the second meets the point-only probe,
  // which is asked point by point within the mixer's run.
  for (double t : {1.5, 3.0, 8.0}) {
    const int before = mix.runs.load();
    expectRunsMatchPoints(doc, t, 15);
    EXPECT_EQ(mix.runs.load() > before, t < 7.0) << t;
  }
  expectRunsMatchPoints(doc, 3.0, 2);
  EXPECT_GT(runProbe.runs.load(), 0);
}

TEST(RunRequest, RequestsLeadingBackAnswerPlaceholder)
{
  RunProbeRenderer runProbe;
  RunMixRenderer mix;
  AskLayerRenderer ask;
  DemoProject doc;
  place(doc, 0, 0.0, 10.0, &runProbe);
  DemoScriptEvent* mixer = place(doc, 2, 0.0, 10.0, &mix);
  mixer->getConfiguration()->ReplaceInt32("B", 2); // its own layer
  expectRunsMatchPoints(doc, 1.0, 15);
  DemoScriptEvent* loop = place(doc, 4, 0.0, 10.0, &ask);
  loop->getConfiguration()->ReplaceInt32("LAYER", 4);
  loop->getConfiguration()->ReplaceString("SHIFT", "0-0.25");
  expectRunsMatchPoints(doc, 1.0, 15);
}

TEST(RunRequest, DeepChainsAndTheDepthLimit)
{
  // Each event asks its own layer 1 ms earlier until it falls off its span (1.5 s back)
  // or the depth limit stops it: the run forms nest far deeper than runs are kept.
  struct RunAsk : public AskLayerRenderer {
    bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& c, double time, Color* out,
                   const DemoScriptEvent& event) override
    {
      event.getUnderlyingRun(run, c.FindInt32("LAYER"), time + c.FindFormular("SHIFT", time), out);
      for (int i = 0; i < run.count; i++)
        out[i] * 0.5;
      return true;
    }
  } ask;
  RunProbeRenderer probe;
  DemoProject doc(3);
  place(doc, 0, 0.0, 10.0, &probe);
  DemoScriptEvent* chain = place(doc, 2, 1.0, 5.0, &ask);
  chain->getConfiguration()->ReplaceInt32("LAYER", 2);
  for (const char* shift : {"0-0.03", "0-0.001"}) {
    chain->getConfiguration()->ReplaceString("SHIFT", shift);
    for (double t : {1.05, 2.5})
      expectRunsMatchPoints(doc, t, 2, 9, 2);
  }
}

TEST(RunRequest, BudgetPerPointOfARun)
{
  ProbeRenderer probe;
  FanOutRenderer fanOut;
  RunFanOutRenderer runFanOut;
  RunMixRenderer mix;
  DemoProject doc(8);
  place(doc, 0, 0.0, 10.0, &probe);
  for (int layer = 1; layer < 6; layer++) // 100^5 requests without the budget
    place(doc, layer, 0.0, 10.0, layer % 2 ? static_cast<TrovixLayerRendererAddOn*>(&runFanOut) : &fanOut);
  // Each point of a run starts with a full budget, as a pixel asked on its own does.
  expectRunsMatchPoints(doc, 1.0, 5, 4, 2);
  DemoScriptEvent* mixer = place(doc, 6, 0.0, 10.0, &mix);
  mixer->getConfiguration()->ReplaceInt32("A", 5);
  mixer->getConfiguration()->ReplaceInt32("B", 0);
  expectRunsMatchPoints(doc, 1.0, 6, 3, 2);
}

TEST(RunRequest, PointsThatUseTheirBudgetsUnevenly)
{
  // Beneath: a point-only effect whose points ask different numbers of times. Above it,
  // run forms fan out until some points of a run are out of requests and others are
  // not: those requests are answered point by point.
  RunProbeRenderer probe;
  UnevenRenderer uneven;
  RunFanOutRenderer runFanOut;
  RunMixRenderer mix;
  DemoProject doc(6);
  place(doc, 0, 0.0, 10.0, &probe);
  place(doc, 1, 0.0, 10.0, &uneven);
  place(doc, 2, 0.0, 10.0, &runFanOut);
  DemoScriptEvent* mixer = place(doc, 3, 0.0, 10.0, &mix);
  mixer->getConfiguration()->ReplaceInt32("A", 2);
  mixer->getConfiguration()->ReplaceInt32("B", 0);
  place(doc, 4, 0.0, 10.0, &runFanOut);
  for (int layer = 2; layer <= 4; layer++)
    expectRunsMatchPoints(doc, 1.0, layer, 25, 1);
}

TEST(RunRequest, InsideARequestPointByPoint)
{
  // A point-only renderer that asks the document for a run while answering a request.
  struct RunAsker : public AskLayerRenderer {
    void render(double x, double y, const TrovixAddOnConfiguration&, double time, Color& out,
                const DemoScriptEvent& event) override
    {
      const double xs[3] = {0, 1 / 3.0, 2 / 3.0}, ys[3] = {y, y, y};
      Color row[3];
      event.getDocument()->getRun(PointRun{xs, ys, 3}, event.startTime() + time, 0, row);
      out = row[static_cast<int>(x * 3) % 3];
    }
  } asker;
  RunProbeRenderer runProbe;
  DemoProject doc;
  place(doc, 0, 0.0, 10.0, &runProbe);
  place(doc, 1, 0.0, 10.0, &asker);
  expectRunsMatchPoints(doc, 1.0, 15, 3, 2);
}

TEST(RunRequest, RunFormsAskForRuns)
{
  // A run form that asks for single points breaks the contract of its run: those
  // requests answer the placeholder colour.
  struct PointAsker : public AskLayerRenderer {
    bool renderRun(const PointRun& run, const TrovixAddOnConfiguration&, double time, Color* out,
                   const DemoScriptEvent& event) override
    {
      for (int i = 0; i < run.count; i++)
        event.getUnderlyingColor(run.x[i], run.y[i], time, out[i]);
      return true;
    }
  } asker;
  ProbeRenderer probe;
  DemoProject doc(2);
  place(doc, 0, 0.0, 10.0, &probe);
  place(doc, 1, 0.0, 10.0, &asker);
  const double x = 0.5, y = 0.5;
  Color out;
  doc.getRun(PointRun{&x, &y, 1}, 1.0, 1, &out);
  EXPECT_EQ(out, Color(1, 0, 0, 0));
}

// Sets the process's drand48 state.
void seed(unsigned short a, unsigned short b, unsigned short c)
{
  unsigned short s[3] = {a, b, c};
  seed48(s);
}

TEST(RunRequest, RandomNumbersInTheOrderOfThePoints)
{
  // This thread draws first in this process, so it draws the process's drand48 numbers.
  NoiseRenderer noise;
  UnevenRenderer uneven;
  RunMixRenderer mix;
  RunProbeRenderer probe;
  DemoProject doc(6);
  place(doc, 0, 0.0, 10.0, &probe);
  DemoScriptEvent* first = place(doc, 1, 0.0, 10.0, &noise);
  place(doc, 2, 0.0, 10.0, &uneven);
  DemoScriptEvent* second = place(doc, 3, 0.0, 10.0, &noise);
  DemoScriptEvent* mixer = place(doc, 4, 0.0, 10.0, &mix);
  mixer->getConfiguration()->ReplaceInt32("A", 1);
  mixer->getConfiguration()->ReplaceInt32("B", 3);
  const Frame f(kMaxRunPoints + 3, 3);
  struct Case {
    int layer;
    const char* what;
  } cases[] = {
      {1, "one noise over a run form"},
      {2, "one noise beneath a point-only effect"},
      {3, "noise over a point-only effect over noise"},
      {4, "a mix of two noises"},
  };
  for (int32 secondAsks : {-1, 1}) { // beneath the point-only effect, or straight over the first
    second->getConfiguration()->ReplaceInt32("LAYER", secondAsks);
    for (const Case& c : cases) {
      seed(0x1234, 0x5678, 0x9abc);
      const std::vector<Color> points = byPoints(doc, f, 1.0, c.layer);
      const double nextAfterPoints = drand48();
      seed(0x1234, 0x5678, 0x9abc);
      const std::vector<Color> runs = byRuns(doc, f, 1.0, c.layer);
      EXPECT_EQ(drand48(), nextAfterPoints) << c.what;
      expectSame(points, runs, c.what);
    }
  }
  (void)first;
  // The numbers are drand48's own.
  seed(1, 2, 3);
  Color out;
  doc.getPixel(0.5, 0.5, 1.0, 1, out);
  unsigned short s[3] = {1, 2, 3};
  Color beneath;
  doc.getPixel(0.5, 0.5, 1.0, 0, beneath);
  EXPECT_EQ(out.red, beneath.red + erand48(s));
}

// Rows placed as the render engine places them (by the frame's time and the row) draw
// drand48's generator from a state of their own: the same colours whichever thread
// renders which row, asked as runs or as points, and the process's own sequence is left
// where it was.
TEST(RunRequest, PlacedRowsDrawTheSameOnAnyThread)
{
  NoiseRenderer noise;
  RunProbeRenderer probe;
  DemoProject doc(2);
  place(doc, 0, 0.0, 10.0, &probe);
  place(doc, 1, 0.0, 10.0, &noise);
  const Frame f(kMaxRunPoints + 3, 6);
  const size_t w = size_t(f.width);
  const double t = 1.25;
  const auto rows = [&](std::vector<Color>& out, int first, int step) {
    RandomSequence::Rows random;
    for (int r = first; r < f.height; r += step) {
      random.place(t, r);
      doc.getRun(f.row(r), t, 1, &out[size_t(r) * w]);
    }
  };
  seed(7, 8, 9);
  std::vector<Color> one(f.xs.size());
  rows(one, 0, 1);
  unsigned short s[3] = {7, 8, 9};
  EXPECT_EQ(drand48(), erand48(s)) << "the process's sequence moved";

  std::vector<Color> two(f.xs.size());
  std::thread odd([&] { rows(two, 1, 2); });
  std::thread even([&] { rows(two, 0, 2); });
  odd.join();
  even.join();
  expectSame(one, two, "rows on two threads");

  std::vector<Color> points(f.xs.size());
  {
    RandomSequence::Rows random;
    for (int r = f.height - 1; r >= 0; r--) {
      random.place(t, r);
      for (size_t c = 0; c < w; c++)
        doc.getPixel(f.xs[size_t(r) * w + c], f.ys[size_t(r) * w + c], t, 1, points[size_t(r) * w + c]);
    }
  }
  expectSame(one, points, "points");

  // The first number of row 2 is drand48's step from the row's state.
  const uint64_t x = RandomSequence::rowStart(t, 2);
  unsigned short state[3] = {static_cast<unsigned short>(x), static_cast<unsigned short>(x >> 16),
                             static_cast<unsigned short>(x >> 32)};
  Color beneath;
  doc.getPixel(f.xs[2 * w], f.ys[2 * w], t, 0, beneath);
  EXPECT_EQ(one[2 * w].red, beneath.red + erand48(state));
  EXPECT_NE(RandomSequence::rowStart(t, 0), RandomSequence::rowStart(t, 1));
  EXPECT_NE(RandomSequence::rowStart(t, 0), RandomSequence::rowStart(t + 0.04, 0));
}

// Numbers skipped for a run form that works them out itself move the sequence on as
// drawing them does, and the state answered gives them (drand48's steps from it).
TEST(RunRequest, SkippedNumbersAreTheNumbersDrawn)
{
  RandomSequence& sequence = RandomSequence::ofThisThread();
  for (int count : {0, 1, 7, 768, 1000}) {
    seed(4, 5, 6);
    std::vector<double> drawn(size_t(count) + 3);
    sequence.draw(drawn.data(), count + 3, false);
    seed(4, 5, 6);
    uint64_t x = sequence.skip(count, false);
    double after[3];
    sequence.draw(after, 3, false);
    for (int i = 0; i < 3; i++)
      EXPECT_EQ(after[i], drawn[size_t(count + i)]) << count;
    for (int i = 0; i < count; i++) {
      x = rand48::step(x);
      ASSERT_EQ(rand48::value(x), drawn[size_t(i)]) << count << ", number " << i;
    }
    EXPECT_EQ(rand48::jumpOf(uint64_t(count)).from(0x123456789ABCull),
              [&] {
                uint64_t y = 0x123456789ABCull;
                for (int i = 0; i < count; i++)
                  y = rand48::step(y);
                return y;
              }())
        << count;
  }
}

TEST(RunRequest, RenderThreads)
{
  RunProbeRenderer runProbe;
  RunMixRenderer mix;
  DemoProject doc;
  place(doc, 0, 0.0, 10.0, &runProbe);
  DemoScriptEvent* mixer = place(doc, 1, 0.0, 10.0, &mix);
  mixer->getConfiguration()->ReplaceInt32("B", 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; i++)
    threads.emplace_back([&doc, i] { expectRunsMatchPoints(doc, 0.5 + i, 15, 32, 8); });
  for (auto& t : threads)
    t.join();
}

} // namespace
