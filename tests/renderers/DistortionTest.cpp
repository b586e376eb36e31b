// Make gradiant, Solarize, Add noice, Motion blur and Plastify through real documents.
#include "ParameterLayout.h"
#include "RequestRecorder.h"
#include "TestRenderers.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A One color layer 0 from 0 s for 20 s under the effect on layer 1 from 1 s for 10 s.
struct ColourDocument {
  DemoProject doc;
  DemoScriptEvent* below = nullptr;
  DemoScriptEvent* effect = nullptr;

  ColourDocument(const char* file, const Color& beneath)
  {
    below = placeOneColor(doc, 0, 0.0, 20.0, beneath);
    effect = placeEvent(doc, 1, 1.0, 10.0, loadRenderer(file));
  }
  Color at(double x, double y, double localTime) { return pixelAt(doc, x, y, 1.0 + localTime); }
};

// Answers a fixed colour and records every point and local time it is asked for.
class SampleRecorder : public TrovixLayerRendererAddOn {
public:
  struct Request {
    double x, y, time;
  };
  const char* getName() const override { return "Sample recorder"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    return new TrovixAddOnConfiguration(getName());
  }
  void render(double x, double y, const TrovixAddOnConfiguration&, double time, Color& out,
              const DemoScriptEvent&) override
  {
    requests.push_back({x, y, time});
    out = Color(0.5, 0.5, 0.5, 0.5);
  }
  std::vector<Request> requests;
};

struct AddOnCase {
  const char* file;
  const char* name;
  ParameterLayout layout;
};

TEST(Distortion, NamesCategoriesAndDefaultParameters)
{
  const AddOnCase cases[] = {
      {"MakeGradiant", "Make gradiant",
       {{"ADDONNAME", B_STRING_TYPE}, {"BLACK", B_MESSAGE_TYPE}, {"WHITE", B_MESSAGE_TYPE}}},
      {"Solarize", "Solarize", {{"ADDONNAME", B_STRING_TYPE}, {"LEVELS", B_STRING_TYPE}}},
      {"AddNoice", "Add noice", {{"ADDONNAME", B_STRING_TYPE}, {"AGGRESSION", B_STRING_TYPE}}},
      {"MotionBlur", "Motion blur",
       {{"ADDONNAME", B_STRING_TYPE}, {"DEGREE", B_STRING_TYPE}, {"DISTANCE", B_STRING_TYPE},
        {"TRACES", B_INT32_TYPE}}},
      {"Plastify", "Plastify", {{"ADDONNAME", B_STRING_TYPE}, {"DISTANCE", B_STRING_TYPE}}},
  };
  for (const AddOnCase& c : cases) {
    SCOPED_TRACE(c.file);
    TrovixLayerRendererAddOn* r = loadRenderer(c.file);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->getName(), c.name);
    EXPECT_STREQ(r->getCategory(), "Distortion");
    std::unique_ptr<TrovixAddOnConfiguration> config(r->newConfigurationInstance());
    EXPECT_EQ(parameterLayout(*config), c.layout);
    EXPECT_STREQ(config->getAddOnName(), c.name);
  }
  std::unique_ptr<TrovixAddOnConfiguration> gradiant(
      loadRenderer("MakeGradiant")->newConfigurationInstance());
  EXPECT_EQ(gradiant->FindColor("BLACK"), Color(0, 0, 0, 0));
  EXPECT_EQ(gradiant->FindColor("WHITE"), Color(1, 1, 1, 0));
  ColorMessage white;
  ASSERT_EQ(gradiant->FindMessage("WHITE", &white), B_OK);
  EXPECT_STREQ(white.FindString("CLASSTYPE"), "COLOR");
  std::unique_ptr<TrovixAddOnConfiguration> solarize(loadRenderer("Solarize")->newConfigurationInstance());
  EXPECT_STREQ(solarize->FindString("LEVELS"), "8");
  std::unique_ptr<TrovixAddOnConfiguration> noise(loadRenderer("AddNoice")->newConfigurationInstance());
  EXPECT_STREQ(noise->FindString("AGGRESSION"), "0.3");
  std::unique_ptr<TrovixAddOnConfiguration> blur(loadRenderer("MotionBlur")->newConfigurationInstance());
  EXPECT_STREQ(blur->FindString("DEGREE"), " x ");
  EXPECT_STREQ(blur->FindString("DISTANCE"), "0.10");
  EXPECT_EQ(blur->FindInt32("TRACES"), 10);
  std::unique_ptr<TrovixAddOnConfiguration> plastify(loadRenderer("Plastify")->newConfigurationInstance());
  EXPECT_STREQ(plastify->FindString("DISTANCE"), "0.015");
}

// --- Make gradiant ---------------------------------------------------------------------

struct GradiantCase {
  Color black, white, beneath, expected;
};

// The brightness beneath, unclamped, picks a point between the two colours; the
// transparency comes from the colours.
TEST(MakeGradiant, MapsTheBrightnessBeneathOntoTheGradient)
{
  const Color defaultBlack(0, 0, 0, 0), defaultWhite(1, 1, 1, 0);
  const GradiantCase cases[] = {
      {defaultBlack, defaultWhite, Color(0.5, 0.25, 0.75, 0.3), Color(0.5, 0.5, 0.5, 0)},
      {defaultBlack, defaultWhite, Color(1, 1, 1, 0.7), Color(1, 1, 1, 0)},
      {defaultBlack, defaultWhite, Color(0, 0, 0, 0.4), Color(0, 0, 0, 0)},
      {defaultBlack, defaultWhite, Color(1.5, 1.5, 1.5, 0), Color(1.5, 1.5, 1.5, 0)},
      {Color(0.2, 0, 0, 0.5), Color(0.2, 1, 0, 0.1), Color(0.3, 0.6, 0.6, 0.9),
       Color(0.2, 0.5, 0, 0.3)},
  };
  for (const GradiantCase& c : cases) {
    ColourDocument d("MakeGradiant", c.beneath);
    ASSERT_NE(d.effect, nullptr);
    setColour(d.effect->getConfiguration(), "BLACK", c.black);
    setColour(d.effect->getConfiguration(), "WHITE", c.white);
    expectColorNear(d.at(0.4, 0.6, 2.0), c.expected);
  }
}

// Both colours are read through one message: without "WHITE" white repeats black,
// without "BLACK" black is (0, 0, 0, 0). Colours are read when a run starts.
TEST(MakeGradiant, ReadsItsColoursThroughOneMessageWhenARunStarts)
{
  ColourDocument d("MakeGradiant", Color(0.9, 0.9, 0.9, 0));
  ASSERT_NE(d.effect, nullptr);
  TrovixAddOnConfiguration* c = d.effect->getConfiguration();
  setColour(c, "BLACK", Color(0.1, 0.2, 0.3, 0.4));
  ASSERT_EQ(c->RemoveName("WHITE"), B_OK);
  EXPECT_EQ(d.at(0.5, 0.5, 1.0), Color(0.1, 0.2, 0.3, 0.4));

  ASSERT_EQ(c->RemoveName("BLACK"), B_OK);
  ColorMessage white(Color(1, 0, 1, 0.5));
  c->AddMessage("WHITE", &white);
  expectColorNear(d.at(0.5, 0.5, 1.0), Color(0.9, 0, 0.9, 0.45));

  // A change during a run shows at the next run.
  d.doc.initializeForRendering(1.0, 11.0);
  setColour(c, "WHITE", Color(0, 1, 0, 0));
  Color out;
  d.doc.getPixel(0.5, 0.5, 2.0, 15, out);
  expectColorNear(out, Color(0.9, 0, 0.9, 0.45));
  d.doc.deinitializeRendering();
  expectColorNear(d.at(0.5, 0.5, 1.0), Color(0, 0.9, 0, 0));
}

// --- Solarize ----------------------------------------------------------------------------

struct SolarizeCase {
  const char* levels;
  double localTime;
  Color beneath, expected;
};

TEST(Solarize, TruncatesEveryChannelToItsLevels)
{
  const SolarizeCase cases[] = {
      {"8", 0.0, Color(0.3, 0.99, 1, 0.5), Color(0.25, 0.875, 1, 0.5)},
      {"4", 0.0, Color(-0.1, 0.9, 0.5, 0.3), Color(0, 0.75, 0.5, 0.25)},
      {"x", 2.0, Color(0.3, 0.7, 0.9, 0.2), Color(0, 0.5, 0.5, 0)}, // levels follow the time
      {"8", 0.0, Color(1.6, -0.2, 2.0, 1.7), Color(1.5, -0.125, 2.0, 1.625)}, // unclamped
  };
  for (const SolarizeCase& c : cases) {
    ColourDocument d("Solarize", c.beneath);
    ASSERT_NE(d.effect, nullptr);
    d.effect->getConfiguration()->ReplaceString("LEVELS", c.levels);
    SCOPED_TRACE(c.levels);
    expectColorNear(d.at(0.5, 0.5, c.localTime), c.expected);
  }
}

// Zero levels (or a rejected text) divide 0 by 0: undefined channels, passed on.
TEST(Solarize, ZeroLevelsGiveUndefinedChannels)
{
  for (const char* levels : {"0", "("}) {
    ColourDocument d("Solarize", Color(0.3, 0.5, 0.7, 0.2));
    ASSERT_NE(d.effect, nullptr);
    d.effect->getConfiguration()->ReplaceString("LEVELS", levels);
    const Color out = d.at(0.5, 0.5, 0.0);
    EXPECT_TRUE(std::isnan(out.red) && std::isnan(out.green) && std::isnan(out.blue) &&
                std::isnan(out.transparency))
        << levels;
  }
}

// --- Add noice ---------------------------------------------------------------------------

// On one thread the noise is the process's drand48 sequence, three numbers per pixel.
TEST(AddNoice, OnOneThreadDrawsThreeNumbersPerPixelFromDrand48)
{
  const Color beneath(0.5, 0.4, 0.6, 0.3);
  ColourDocument d("AddNoice", beneath);
  ASSERT_NE(d.effect, nullptr);
  d.effect->getConfiguration()->ReplaceString("AGGRESSION", "0.2");
  srand48(1234);
  std::vector<Color> expected;
  for (int pixel = 0; pixel < 3; pixel++) {
    const double r = drand48() * 0.2 - 0.1, g = drand48() * 0.2 - 0.1, b = drand48() * 0.2 - 0.1;
    expected.emplace_back(beneath.red + r, beneath.green + g, beneath.blue + b, beneath.transparency);
  }
  srand48(1234);
  for (const Color& e : expected)
    EXPECT_EQ(d.at(0.5, 0.5, 1.0), e);
}

struct NoiseCase {
  const char* aggression;
  Color beneath;
  double lowest, highest; // the range of red, green and blue
};

// Each channel moves by at most half the aggression, then red, green and blue are
// clamped; the transparency never changes.
TEST(AddNoice, StaysWithinHalfTheAggressionAndClamps)
{
  const NoiseCase cases[] = {
      {"0", Color(1.5, -0.2, 0.4, 1.7), 0, 1}, // only the clamping
      {"0.3", Color(0.5, 0.5, 0.5, 0.25), 0.35, 0.65},
      {"4", Color(0.5, 0.5, 0.5, -0.5), 0, 1},
  };
  for (const NoiseCase& c : cases) {
    SCOPED_TRACE(c.aggression);
    ColourDocument d("AddNoice", c.beneath);
    ASSERT_NE(d.effect, nullptr);
    d.effect->getConfiguration()->ReplaceString("AGGRESSION", c.aggression);
    for (int i = 0; i < 200; i++) {
      const Color out = d.at(i / 200.0, 0.5, 2.0);
      for (double channel : {out.red, out.green, out.blue}) {
        EXPECT_GE(channel, c.lowest);
        EXPECT_LE(channel, c.highest);
      }
      EXPECT_EQ(out.transparency, c.beneath.transparency);
    }
  }
  ColourDocument flat("AddNoice", Color(1.5, -0.2, 0.4, 1.7));
  ASSERT_NE(flat.effect, nullptr);
  flat.effect->getConfiguration()->ReplaceString("AGGRESSION", "0");
  EXPECT_EQ(flat.at(0.1, 0.2, 3.0), Color(1, 0, 0.4, 1.7));
}

// Several render threads at once, as the host renders bands of rows: race-free
// (the thread sanitizer run checks) and every value in range.
TEST(AddNoice, SeveralRenderThreadsAtOnce)
{
  ColourDocument d("AddNoice", Color(0.5, 0.5, 0.5, 0.25));
  ASSERT_NE(d.effect, nullptr);
  constexpr int threads = 4, rows = 16, columns = 64;
  std::vector<int> outOfRange(threads, 0);
  d.doc.initializeForRendering(0.0, 20.0);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; t++)
    workers.emplace_back([&d, &outOfRange, t] {
      for (int row = t; row < rows; row += threads)
        for (int column = 0; column < columns; column++) {
          Color out;
          d.doc.getPixel(column / double(columns), row / double(rows), 3.0, 15, out);
          const bool inRange = out.red >= 0.35 && out.red <= 0.65 && out.green >= 0.35 &&
                               out.green <= 0.65 && out.blue >= 0.35 && out.blue <= 0.65 &&
                               out.transparency == 0.25;
          outOfRange[t] += inRange ? 0 : 1;
        }
    });
  for (std::thread& w : workers)
    w.join();
  d.doc.deinitializeRendering();
  for (int t = 0; t < threads; t++)
    EXPECT_EQ(outOfRange[t], 0) << "thread " << t;
}

// The thread that draws noise first keeps the plain drand48 sequence while other render
// threads draw at the same time, each from a generator of its own (no lock, no race:
// the thread sanitizer run checks).
TEST(AddNoice, FirstThreadKeepsDrand48WhileOthersDraw)
{
  const Color beneath(0.5, 0.4, 0.6, 0.3);
  ColourDocument d("AddNoice", beneath);
  ASSERT_NE(d.effect, nullptr);
  d.effect->getConfiguration()->ReplaceString("AGGRESSION", "0.2");
  d.at(0.5, 0.5, 1.0); // this thread draws first (if no earlier test of the process did)
  srand48(99);
  std::vector<Color> expected;
  for (int pixel = 0; pixel < 500; pixel++) {
    const double r = drand48() * 0.2 - 0.1, g = drand48() * 0.2 - 0.1, b = drand48() * 0.2 - 0.1;
    Color e(beneath.red + r, beneath.green + g, beneath.blue + b, beneath.transparency);
    e.makeValid();
    expected.push_back(e);
  }
  srand48(99);
  // One rendering run for all the threads, as the engine starts one before its threads draw.
  d.doc.initializeForRendering(1.0, 3.0);
  std::atomic<bool> go{false};
  std::vector<std::thread> others;
  for (int t = 0; t < 3; t++)
    others.emplace_back([&d, &go] {
      while (!go.load())
        std::this_thread::yield();
      for (int i = 0; i < 2000; i++) {
        Color out;
        d.doc.getPixel(i / 2000.0, 0.5, 1.0, 15, out);
      }
    });
  go.store(true);
  for (const Color& e : expected) {
    Color out;
    d.doc.getPixel(0.5, 0.5, 2.0, d.doc.getNumberOfLayers() - 1, out);
    EXPECT_EQ(out, e);
  }
  for (std::thread& o : others)
    o.join();
  d.doc.deinitializeRendering();
}

// --- Motion blur -------------------------------------------------------------------------

struct BlurSamplesCase {
  const char* degree;
  double localTime;
  double dx, dy; // the direction of the line
};

// With the defaults, ten samples from -0.05 up to but excluding +0.05 along the line,
// at the same moment; the direction follows "DEGREE".
TEST(MotionBlur, SamplesAlongTheLineInTheDirectionOfDegree)
{
  const BlurSamplesCase cases[] = {
      {" x ", 0.0, 1, 0},       // the default turns with the time: horizontal at 0
      {" x ", M_PI / 2, 0, 1},  // and vertical a quarter turn later
      {"pi", 2.0, -1, 0},
  };
  for (const BlurSamplesCase& c : cases) {
    SCOPED_TRACE(c.degree);
    DemoProject doc;
    SampleRecorder recorder;
    ASSERT_NE(placeEvent(doc, 0, 0.0, 20.0, &recorder), nullptr);
    DemoScriptEvent* blur = placeEvent(doc, 1, 1.0, 10.0, loadRenderer("MotionBlur"));
    ASSERT_NE(blur, nullptr);
    blur->getConfiguration()->ReplaceString("DEGREE", c.degree);
    const Color out = pixelAt(doc, 0.4, 0.6, 1.0 + c.localTime);
    ASSERT_EQ(recorder.requests.size(), 10u);
    for (size_t i = 0; i < 10; i++) {
      const double d = -0.05 + 0.01 * double(i);
      EXPECT_NEAR(recorder.requests[i].x, 0.4 + c.dx * d, 1e-12) << i;
      EXPECT_NEAR(recorder.requests[i].y, 0.6 + c.dy * d, 1e-12) << i;
      EXPECT_NEAR(recorder.requests[i].time, 1.0 + c.localTime, 1e-12) << i;
    }
    expectColorNear(out, Color(0.5, 0.5, 0.5, 0.5), 1e-12); // weights 0 .. 1 .. 0.2 sum to 5
  }
}

struct BlurValueCase {
  const char* degree;
  const char* distance;
  int32 traces;
  double x, y;
  Color expected; // over the probe at local time 2 (document time 3)
};

// Over the coordinate layer the triangle of weights gives the weighted mean of the
// sampled points: the point itself for a symmetric line.
TEST(MotionBlur, AveragesTheSamplesWithTriangularWeights)
{
  const BlurValueCase cases[] = {
      {"0", "0.10", 10, 0.4, 0.6, Color(0.4, 0.6, 3.0, 0.0)},
      {"1.234", "0.30", 10, 0.2, 0.9, Color(0.2, 0.9, 3.0, 0.0)},
      // Two traces: a weight-0 sample at -h, then the point with weight 1, factor 1.
      {"0", "0.10", 2, 0.4, 0.6, Color(0.4, 0.6, 3.0, 0.0)},
      // One trace: a single sample of weight 0.
      {"0", "0.10", 1, 0.4, 0.6, Color(0.0, 0.0, 0.0, 0.0)},
  };
  for (const BlurValueCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degree << " " << c.distance << " " << c.traces);
    DemoProject doc;
    ProbeRenderer probe;
    ASSERT_NE(placeEvent(doc, 0, 0.0, 20.0, &probe), nullptr);
    DemoScriptEvent* blur = placeEvent(doc, 1, 1.0, 10.0, loadRenderer("MotionBlur"));
    ASSERT_NE(blur, nullptr);
    TrovixAddOnConfiguration* config = blur->getConfiguration();
    config->ReplaceString("DEGREE", c.degree);
    config->ReplaceString("DISTANCE", c.distance);
    config->ReplaceInt32("TRACES", c.traces);
    expectColorNear(pixelAt(doc, c.x, c.y, 3.0), c.expected, 1e-9);
  }
}

// Over one colour the blur gives that colour, unclamped, transparency included.
TEST(MotionBlur, OverOneColourGivesThatColour)
{
  for (const char* degree : {" x ", "0.7", "-2"}) {
    ColourDocument d("MotionBlur", Color(1.5, -0.5, 0.2, 0.9));
    ASSERT_NE(d.effect, nullptr);
    d.effect->getConfiguration()->ReplaceString("DEGREE", degree);
    expectColorNear(d.at(0.3, 0.3, 4.0), Color(1.5, -0.5, 0.2, 0.9), 1e-12);
  }
}

struct NoSampleCase {
  const char* distance;
  int32 traces;
};

// No length or no traces: no sample at all and (0, 0, 0, 0); a negative count ends.
TEST(MotionBlur, WithoutLengthOrTracesTakesNoSample)
{
  const NoSampleCase cases[] = {{"0", 10}, {"-0.1", 10}, {"0.10", 0}, {"0.10", -5}, {"-0.1", -5}};
  for (const NoSampleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " " << c.traces);
    DemoProject doc;
    SampleRecorder recorder;
    ASSERT_NE(placeEvent(doc, 0, 0.0, 20.0, &recorder), nullptr);
    DemoScriptEvent* blur = placeEvent(doc, 1, 1.0, 10.0, loadRenderer("MotionBlur"));
    ASSERT_NE(blur, nullptr);
    blur->getConfiguration()->ReplaceString("DISTANCE", c.distance);
    blur->getConfiguration()->ReplaceInt32("TRACES", c.traces);
    EXPECT_EQ(pixelAt(doc, 0.5, 0.5, 2.0), Color(0, 0, 0, 0));
    EXPECT_TRUE(recorder.requests.empty());
  }
}

// --- Plastify ----------------------------------------------------------------------------

// The point, then three neighbours at half the distance, in this order.
TEST(Plastify, SamplesThePointAndThreeNeighbours)
{
  DemoProject doc;
  SampleRecorder recorder;
  ASSERT_NE(placeEvent(doc, 0, 0.0, 20.0, &recorder), nullptr);
  DemoScriptEvent* plastify = placeEvent(doc, 1, 1.0, 10.0, loadRenderer("Plastify"));
  ASSERT_NE(plastify, nullptr);
  plastify->getConfiguration()->ReplaceString("DISTANCE", "0.2");
  pixelAt(doc, 0.5, 0.4, 3.0);
  const double expected[][2] = {{0.5, 0.4}, {0.4, 0.3}, {0.4, 0.5}, {0.6, 0.3}};
  ASSERT_EQ(recorder.requests.size(), 4u);
  for (size_t i = 0; i < 4; i++) {
    EXPECT_NEAR(recorder.requests[i].x, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(recorder.requests[i].y, expected[i][1], 1e-12) << i;
    EXPECT_EQ(recorder.requests[i].time, 3.0) << i;
  }
}

struct PlastifyCase {
  const char* gain;
  const char* distance;
  double x, y, documentTime;
  Color expected;
};

// Over the coordinate layer the brightness rises by GAIN·2h/3 across and 2h/3 down, so
// g = (2h/3)·√(1 + GAIN²) is added to red, green and blue, then clamped.
TEST(Plastify, BrightensByTheChangeOfBrightness)
{
  const double g1 = 0.1 * std::sqrt(2.0);   // h 0.15, GAIN 1
  const double g2 = 0.1 * std::sqrt(10.0);  // h 0.15, GAIN 3
  const PlastifyCase cases[] = {
      {"1", "0.3", 0.2, 0.3, 0.5, Color(0.2 + g1, 0.3 + g1, 0.5 + g1, 0.0)},
      {"3", "0.3", 0.1, 0.2, 0.2, Color(0.3 + g2, 0.2 + g2, 0.2 + g2, 0.0)},
      {"1", "0.3", 0.9, 0.1, 0.5, Color(1.0, 0.1 + g1, 0.5 + g1, 0.0)}, // red clamped
      {"-1", "0", 0.4, 0.5, 0.6, Color(0.0, 0.5, 0.6, 0.0)}, // no distance: g 0; red clamped
  };
  for (const PlastifyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gain << " " << c.distance);
    DemoProject doc;
    ProbeRenderer probe;
    DemoScriptEvent* below = placeEvent(doc, 0, 0.0, 20.0, &probe);
    ASSERT_NE(below, nullptr);
    below->getConfiguration()->ReplaceString("GAIN", c.gain);
    DemoScriptEvent* plastify = placeEvent(doc, 1, 0.0, 10.0, loadRenderer("Plastify"));
    ASSERT_NE(plastify, nullptr);
    plastify->getConfiguration()->ReplaceString("DISTANCE", c.distance);
    // The probe's blue is its local time, the document time.
    expectColorNear(pixelAt(doc, c.x, c.y, c.documentTime), c.expected, 1e-12);
  }
}

// Over one colour nothing changes but the clamping of red, green and blue.
TEST(Plastify, OverOneColourOnlyClamps)
{
  struct Case {
    Color beneath, expected;
  };
  const Case cases[] = {
      {Color(0.3, 0.5, 0.7, 0.4), Color(0.3, 0.5, 0.7, 0.4)},
      {Color(1.2, 0.5, -0.1, 1.7), Color(1, 0.5, 0, 1.7)},
  };
  for (const Case& c : cases) {
    ColourDocument d("Plastify", c.beneath);
    ASSERT_NE(d.effect, nullptr);
    EXPECT_EQ(d.at(0.5, 0.5, 2.0), c.expected);
  }
}

} // namespace
