// The layer combiners Transparicy, Combine, Intensivest, Recalculate alpha, through real documents.
#include "RequestRecorder.h"
#include "TestRenderers.h"

#include <cmath>
#include <limits>

namespace {

using Fields = std::vector<std::pair<std::string, type_code>>;

// One color A on layer 0, One color B on layer 1, the combiner on layer 2 with its
// two layer parameters set to 0 and 1.
struct TwoColours {
  DemoProject doc;
  DemoScriptEvent* combiner = nullptr;

  TwoColours(const char* file, const char* first, const char* second, const Color& a,
             const Color& b)
  {
    placeOneColor(doc, 0, 0, 10, a);
    placeOneColor(doc, 1, 0, 10, b);
    combiner = placeEvent(doc, 2, 0, 10, loadRenderer(file));
    combiner->getConfiguration()->ReplaceInt32(first, 0);
    combiner->getConfiguration()->ReplaceInt32(second, 1);
  }
  Color at(double t = 5.0) { return pixelAt(doc, 0.5, 0.5, t); }
};

void expectRenderer(const char* file, const char* name, const Fields& fields)
{
  TrovixLayerRendererAddOn* r = loadRenderer(file);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->getName(), name);
  EXPECT_STREQ(r->getCategory(), "Layer combiners");
  TrovixAddOnConfiguration* c = r->newConfigurationInstance();
  EXPECT_STREQ(c->getAddOnName(), name);
  EXPECT_EQ(fieldLayout(*c), fields);
  delete c;
}

// The layers beneath are asked in the given order; returns the recorded order.
std::vector<int> requestOrder(const char* file, const char* first, int firstLayer,
                              const char* second, int secondLayer)
{
  DemoProject doc;
  RecordingRenderer recorder;
  placeRecording(doc, recorder, 0, Color(0.1, 0.2, 0.3, 0));
  placeRecording(doc, recorder, 1, Color(0.4, 0.5, 0.6, 0));
  DemoScriptEvent* e = placeEvent(doc, 2, 0, 10, loadRenderer(file));
  e->getConfiguration()->ReplaceInt32(first, firstLayer);
  e->getConfiguration()->ReplaceInt32(second, secondLayer);
  pixelAt(doc, 0.5, 0.5, 1.0);
  return recorder.log;
}

// ---------------------------------------------------------------- Transparicy

TEST(Transparicy, NameCategoryAndParameters)
{
  expectRenderer("Transparicy", "Transparicy",
                 {{"ADDONNAME", B_STRING_TYPE},
                  {"LAYER1", B_INT32_TYPE},
                  {"LAYER2", B_INT32_TYPE},
                  {"GRADIANT", B_STRING_TYPE}});
  TrovixAddOnConfiguration* c = loadRenderer("Transparicy")->newConfigurationInstance();
  EXPECT_EQ(c->FindInt32("LAYER1"), 0);
  EXPECT_EQ(c->FindInt32("LAYER2"), 1);
  EXPECT_STREQ(c->FindString("GRADIANT"), "0.50");
  delete c;
}

TEST(Transparicy, MixesByTheGradiantFormulaWithoutClamping)
{
  TwoColours d("Transparicy", "LAYER1", "LAYER2", Color(1, 0, 0, 0), Color(0, 0, 1, 0));
  TrovixAddOnConfiguration* c = d.combiner->getConfiguration();
  struct Row {
    const char* gradiant;
    Color expected;
  };
  const Row rows[] = {
      {"0.50", Color(0.5, 0, 0.5, 0)}, {"0", Color(1, 0, 0, 0)},
      {"1", Color(0, 0, 1, 0)},        {"1.5", Color(-0.5, 0, 1.5, 0)},
      {"-1", Color(2, 0, -1, 0)},      {"x/10", Color(0.5, 0, 0.5, 0)}, // at 5 s
  };
  for (const Row& row : rows) {
    c->ReplaceString("GRADIANT", row.gradiant);
    expectColorNear(d.at(), row.expected);
  }
  // The formula is read at the local time: "x/10" at 2.5 s.
  c->ReplaceString("GRADIANT", "x/10");
  expectColorNear(d.at(2.5), Color(0.75, 0, 0.25, 0));
  // A missing formula counts as 0: layer 1 alone.
  c->RemoveName("GRADIANT");
  expectColorNear(d.at(), Color(1, 0, 0, 0));
}

TEST(Transparicy, BlendsTransparencyToo)
{
  TwoColours d("Transparicy", "LAYER1", "LAYER2", Color(0.2, 0.4, 0.6, 0), Color(0.4, 0.8, 0.2, 1));
  d.combiner->getConfiguration()->ReplaceString("GRADIANT", "0.25");
  expectColorNear(d.at(), Color(0.25, 0.5, 0.5, 0.25));
}

TEST(Transparicy, AsksLayer1ThenLayer2)
{
  EXPECT_EQ(requestOrder("Transparicy", "LAYER1", 1, "LAYER2", 0), (std::vector<int>{1, 0}));
  EXPECT_EQ(requestOrder("Transparicy", "LAYER1", 0, "LAYER2", 1), (std::vector<int>{0, 1}));
}

// With its defaults on layer 1, "LAYER2" is its own layer: the guard answers it with
// the placeholder colour.
TEST(Transparicy, DefaultsOnLayer1MeetTheGuard)
{
  DemoProject doc;
  placeOneColor(doc, 0, 0, 10, Color(0, 0, 1, 0));
  placeEvent(doc, 1, 0, 10, loadRenderer("Transparicy"));
  expectColorNear(pixelAt(doc, 0.5, 0.5, 5.0), Color(0.5, 0, 0.5, 0));
}

// ---------------------------------------------------------------- Combine

TEST(Combine, NameCategoryAndParameters)
{
  expectRenderer("Combine", "Combine",
                 {{"ADDONNAME", B_STRING_TYPE},
                  {"BACKGROUND", B_INT32_TYPE},
                  {"FOREGROUND", B_INT32_TYPE}});
  TrovixAddOnConfiguration* c = loadRenderer("Combine")->newConfigurationInstance();
  EXPECT_EQ(c->FindInt32("BACKGROUND"), 0);
  EXPECT_EQ(c->FindInt32("FOREGROUND"), 1);
  delete c;
}

TEST(Combine, LaysTheForegroundOverTheBackgroundByItsTransparency)
{
  struct Row {
    Color background, foreground, expected;
  };
  const Row rows[] = {
      {Color(1, 1, 1, 0), Color(0.2, 0.4, 0.6, 0), Color(0.2, 0.4, 0.6, 0)},   // covers
      {Color(0.1, 0.2, 0.3, 0.4), Color(0.9, 0.9, 0.9, 1), Color(0.1, 0.2, 0.3, 0.4)}, // shows through
      {Color(1, 1, 1, 0), Color(0, 0, 0, 0.5), Color(0.5, 0.5, 0.5, 0.25)},
      {Color(1, 1, 1, 1), Color(0, 0, 0, 0.5), Color(0.5, 0.5, 0.5, 0.75)},
      {Color(2, -1, 0, 0), Color(0, 0, 0, 0.5), Color(1, -0.5, 0, 0.25)}, // not clamped
      {Color(1, 1, 1, 0), Color(0, 0, 0, 2), Color(2, 2, 2, -2)},          // neither here
  };
  for (const Row& row : rows) {
    TwoColours d("Combine", "BACKGROUND", "FOREGROUND", row.background, row.foreground);
    expectColorNear(d.at(), row.expected);
  }
  // Swapping the layer numbers swaps the roles.
  TwoColours d("Combine", "FOREGROUND", "BACKGROUND", Color(0, 0, 0, 0.5), Color(1, 1, 1, 0));
  expectColorNear(d.at(), Color(0.5, 0.5, 0.5, 0.25));
}

TEST(Combine, AsksBackgroundThenForeground)
{
  EXPECT_EQ(requestOrder("Combine", "BACKGROUND", 1, "FOREGROUND", 0), (std::vector<int>{1, 0}));
  EXPECT_EQ(requestOrder("Combine", "BACKGROUND", 0, "FOREGROUND", 1), (std::vector<int>{0, 1}));
}

// On layer 0 with its defaults: the background search starts at layer 0 (itself) and
// the foreground at layer 1, which is empty and falls through to itself: both are
// answered by the guard.
TEST(Combine, DefaultsOnLayer0MeetTheGuard)
{
  DemoProject doc;
  placeEvent(doc, 0, 0, 10, loadRenderer("Combine"));
  EXPECT_EQ(pixelAt(doc, 0.5, 0.5, 5.0), Color(1, 0, 0, 0));
  // On layer 1 over a half-transparent layer 0: foreground is the placeholder (opaque).
  DemoProject one;
  placeOneColor(one, 0, 0, 10, Color(0, 1, 0, 0.5));
  placeEvent(one, 1, 0, 10, loadRenderer("Combine"));
  EXPECT_EQ(pixelAt(one, 0.5, 0.5, 5.0), Color(1, 0, 0, 0));
}

// ---------------------------------------------------------------- Intensivest

TEST(Intensivest, NameCategoryAndParameters)
{
  expectRenderer("Intensivest", "Intensivest",
                 {{"ADDONNAME", B_STRING_TYPE}, {"LAYER1", B_INT32_TYPE}, {"LAYER2", B_INT32_TYPE}});
  TrovixAddOnConfiguration* c = loadRenderer("Intensivest")->newConfigurationInstance();
  EXPECT_EQ(c->FindInt32("LAYER1"), 0);
  EXPECT_EQ(c->FindInt32("LAYER2"), 1);
  delete c;
}

TEST(Intensivest, ChannelWiseMaximumTransparencyIncluded)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    Color a, b, expected;
  };
  const Row rows[] = {
      {Color(0.2, 0.9, 0.5, 0), Color(0.6, 0.1, 0.5, 1), Color(0.6, 0.9, 0.5, 1)},
      {Color(-1, 3, 0, 0.5), Color(-2, 2, 0, 0.25), Color(-1, 3, 0, 0.5)}, // not clamped
  };
  for (const Row& row : rows) {
    TwoColours d("Intensivest", "LAYER1", "LAYER2", row.a, row.b);
    EXPECT_EQ(d.at(), row.expected);
  }
  // Where the two cannot be compared, LAYER1's value.
  TwoColours first("Intensivest", "LAYER1", "LAYER2", Color(nan, 0, 0, 0), Color(1, 1, 1, 1));
  Color out = first.at();
  EXPECT_TRUE(std::isnan(out.red));
  EXPECT_EQ(out.green, 1);
  TwoColours second("Intensivest", "LAYER1", "LAYER2", Color(0.5, 0, 0, 0), Color(nan, 1, 1, 1));
  out = second.at();
  EXPECT_EQ(out.red, 0.5);
  EXPECT_EQ(out.transparency, 1);
}

TEST(Intensivest, AsksLayer1ThenLayer2)
{
  EXPECT_EQ(requestOrder("Intensivest", "LAYER1", 1, "LAYER2", 0), (std::vector<int>{1, 0}));
}

// On layer 1 with its defaults: LAYER2 is its own layer, answered by the guard.
TEST(Intensivest, DefaultsOnLayer1MeetTheGuard)
{
  DemoProject doc;
  placeOneColor(doc, 0, 0, 10, Color(0.2, 0.3, 0.4, 0.5));
  placeEvent(doc, 1, 0, 10, loadRenderer("Intensivest"));
  EXPECT_EQ(pixelAt(doc, 0.5, 0.5, 5.0), Color(1, 0.3, 0.4, 0.5));
}

// ---------------------------------------------------------------- Recalculate alpha

TEST(RecalculateAlpha, NameCategoryAndParameters)
{
  expectRenderer("RecalculateAlpha", "Recalculate alpha",
                 {{"ADDONNAME", B_STRING_TYPE},
                  {"COLORLAYER", B_INT32_TYPE},
                  {"ALPHALAYER", B_INT32_TYPE}});
  TrovixAddOnConfiguration* c = loadRenderer("RecalculateAlpha")->newConfigurationInstance();
  EXPECT_EQ(c->FindInt32("COLORLAYER"), 0);
  EXPECT_EQ(c->FindInt32("ALPHALAYER"), 1);
  delete c;
}

TEST(RecalculateAlpha, ScalesTheColourLayerByTheAlphaLayersBrightness)
{
  struct Row {
    Color colour, alpha, expected;
  };
  const Row rows[] = {
      {Color(0.3, 0.6, 0.9, 0.4), Color(1, 1, 1, 0.7), Color(0.3, 0.6, 0.9, 0.4)},
      {Color(1, 0.5, 0, 0.5), Color(0.5, 0.5, 0.5, 0.9), Color(0.5, 0.25, 0, 0.25)},
      {Color(1, 0.5, 0, 0.5), Color(0, 0, 0, 0), Color(0, 0, 0, 0)},
      {Color(1, 0.5, 0, 0.5), Color(0.9, 0.3, 0, 1), Color(0.4, 0.2, 0, 0.2)}, // (0.9+0.3+0)/3
      {Color(0.5, 0.25, 1, 0.5), Color(2, 2, 2, 0), Color(1, 0.5, 2, 1)},      // not clamped
  };
  for (const Row& row : rows) {
    TwoColours d("RecalculateAlpha", "COLORLAYER", "ALPHALAYER", row.colour, row.alpha);
    expectColorNear(d.at(), row.expected);
  }
}

TEST(RecalculateAlpha, AsksTheAlphaLayerFirst)
{
  EXPECT_EQ(requestOrder("RecalculateAlpha", "COLORLAYER", 0, "ALPHALAYER", 1),
            (std::vector<int>{1, 0}));
  EXPECT_EQ(requestOrder("RecalculateAlpha", "COLORLAYER", 1, "ALPHALAYER", 0),
            (std::vector<int>{0, 1}));
}

// On layer 1 with its defaults the alpha layer is its own: the placeholder (1, 0, 0, 0)
// has brightness 1/3.
TEST(RecalculateAlpha, DefaultsOnLayer1MeetTheGuard)
{
  DemoProject doc;
  placeOneColor(doc, 0, 0, 10, Color(0.3, 0.6, 0.9, 0.3));
  placeEvent(doc, 1, 0, 10, loadRenderer("RecalculateAlpha"));
  expectColorNear(pixelAt(doc, 0.5, 0.5, 5.0), Color(0.1, 0.2, 0.3, 0.1));
}

// Every request uses the point and the moment that the combiner received.
TEST(Combiners, AskAtThePointAndMomentReceived)
{
  for (const char* file : {"Transparicy", "Combine", "Intensivest", "RecalculateAlpha"}) {
    DemoProject doc;
    ProbeRenderer probe;
    placeEvent(doc, 0, 0, 20, &probe);
    placeEvent(doc, 1, 0, 20, &probe);
    DemoScriptEvent* e = placeEvent(doc, 2, 3, 10, loadRenderer(file));
    // Point both layer parameters at layer 0: the probe there at local time 7 s.
    TrovixAddOnConfiguration* c = e->getConfiguration();
    for (const auto& [name, type] : fieldLayout(*c))
      if (type == B_INT32_TYPE)
        c->ReplaceInt32(name.c_str(), 0);
    const Color out = pixelAt(doc, 0.25, 0.75, 7.0);
    EXPECT_NEAR(out.green / (std::string(file) == "RecalculateAlpha" ? (0.25 + 0.75 + 7) / 3 : 1),
                0.75, 1e-12)
        << file;
    EXPECT_NEAR(out.blue / (std::string(file) == "RecalculateAlpha" ? (0.25 + 0.75 + 7) / 3 : 1),
                7.0, 1e-12)
        << file;
  }
}

} // namespace
