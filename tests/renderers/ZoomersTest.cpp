// Reposition, Sub bitmap, Zoomer and Scale and move through real documents: a
// coordinate-encoding layer beneath shows which point each one asked for, and when.
#include "ParameterLayout.h"
#include "RequestRecorder.h"
#include "TestRenderers.h"

#include <cmath>
#include <memory>
#include <variant>
#include <vector>

namespace {

// One parameter value: a formula text, a count or a number.
struct Setting {
  const char* name;
  std::variant<const char*, int32, double> value;
};

void apply(TrovixAddOnConfiguration* c, const std::vector<Setting>& settings)
{
  for (const Setting& s : settings) {
    if (const auto* text = std::get_if<const char*>(&s.value))
      ASSERT_EQ(c->ReplaceString(s.name, *text), B_OK) << s.name;
    else if (const auto* count = std::get_if<int32>(&s.value))
      ASSERT_EQ(c->ReplaceInt32(s.name, *count), B_OK) << s.name;
    else
      ASSERT_EQ(c->ReplaceDouble(s.name, std::get<double>(s.value)), B_OK) << s.name;
  }
}

// The probe on layer 0 from 0 s for 20 s; the zoomer on layer 1 from 1 s for 10 s.
struct ProbeDocument {
  DemoProject doc;
  ProbeRenderer probe;
  DemoScriptEvent* zoomer = nullptr;

  explicit ProbeDocument(const char* file)
  {
    placeEvent(doc, 0, 0.0, 20.0, &probe);
    zoomer = placeEvent(doc, 1, 1.0, 10.0, loadRenderer(file));
  }
};

struct AddOnCase {
  const char* file;
  const char* name;
  ParameterLayout layout;
};

TEST(Zoomers, NamesCategoriesAndDefaultParameters)
{
  const AddOnCase cases[] = {
      {"Reposition", "Reposition",
       {{"ADDONNAME", B_STRING_TYPE}, {"TOP", B_STRING_TYPE}, {"BOTTOM", B_STRING_TYPE},
        {"LEFT", B_STRING_TYPE}, {"RIGHT", B_STRING_TYPE}}},
      {"SubBitmap", "Sub bitmap",
       {{"ADDONNAME", B_STRING_TYPE}, {"NUMBERX", B_INT32_TYPE}, {"NUMBERY", B_INT32_TYPE},
        {"X", B_INT32_TYPE}, {"Y", B_INT32_TYPE}}},
      {"Zoomer", "Zoomer",
       {{"ADDONNAME", B_STRING_TYPE}, {"START", B_DOUBLE_TYPE}, {"END", B_DOUBLE_TYPE},
        {"X", B_DOUBLE_TYPE}, {"Y", B_DOUBLE_TYPE}}},
      {"ScaleAndMove", "Scale and move",
       {{"ADDONNAME", B_STRING_TYPE}, {"SCALEX", B_STRING_TYPE}, {"SCALEY", B_STRING_TYPE},
        {"MOVEX", B_STRING_TYPE}, {"MOVEY", B_STRING_TYPE}}},
  };
  for (const AddOnCase& c : cases) {
    SCOPED_TRACE(c.file);
    TrovixLayerRendererAddOn* r = loadRenderer(c.file);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->getName(), c.name);
    EXPECT_STREQ(r->getCategory(), "Zoomers");
    EXPECT_STREQ(r->getDescription(), "No description available");
    std::unique_ptr<TrovixAddOnConfiguration> config(r->newConfigurationInstance());
    EXPECT_EQ(parameterLayout(*config), c.layout);
    EXPECT_STREQ(config->getAddOnName(), c.name);
  }

  std::unique_ptr<TrovixAddOnConfiguration> reposition(
      loadRenderer("Reposition")->newConfigurationInstance());
  EXPECT_STREQ(reposition->FindString("TOP"), "0.0");
  EXPECT_STREQ(reposition->FindString("BOTTOM"), "1.0");
  EXPECT_STREQ(reposition->FindString("LEFT"), "0.0");
  EXPECT_STREQ(reposition->FindString("RIGHT"), "1.0");
  std::unique_ptr<TrovixAddOnConfiguration> sub(loadRenderer("SubBitmap")->newConfigurationInstance());
  EXPECT_EQ(sub->FindInt32("NUMBERX"), 1);
  EXPECT_EQ(sub->FindInt32("NUMBERY"), 1);
  EXPECT_EQ(sub->FindInt32("X"), 0);
  EXPECT_EQ(sub->FindInt32("Y"), 0);
  std::unique_ptr<TrovixAddOnConfiguration> zoomer(loadRenderer("Zoomer")->newConfigurationInstance());
  EXPECT_EQ(zoomer->FindDouble("START"), 0.0);
  EXPECT_EQ(zoomer->FindDouble("END"), 1.0);
  EXPECT_EQ(zoomer->FindDouble("X"), 0.0);
  EXPECT_EQ(zoomer->FindDouble("Y"), 0.5);
  std::unique_ptr<TrovixAddOnConfiguration> scale(
      loadRenderer("ScaleAndMove")->newConfigurationInstance());
  EXPECT_STREQ(scale->FindString("SCALEX"), "3.0");
  EXPECT_STREQ(scale->FindString("SCALEY"), "3.0");
  EXPECT_STREQ(scale->FindString("MOVEX"), "0.0");
  EXPECT_STREQ(scale->FindString("MOVEY"), "0.0");
}

struct MappingCase {
  const char* file;
  std::vector<Setting> settings;
  double x, y, localTime;
  double askedX, askedY;
};

// Each zoomer asks beneath once, at the mapped point and the same moment; nothing is
// clamped, so points beyond 0..1 are passed on.
TEST(Zoomers, AskBeneathAtTheMappedPoint)
{
  const MappingCase cases[] = {
      {"Reposition", {}, 0.3, 0.7, 0.0, 0.3, 0.7},
      {"Reposition", {{"LEFT", "0.25"}, {"TOP", "0.25"}, {"RIGHT", "0.75"}, {"BOTTOM", "0.75"}},
       0.0, 0.0, 2.0, 0.25, 0.25},
      {"Reposition", {{"LEFT", "0.25"}, {"TOP", "0.25"}, {"RIGHT", "0.75"}, {"BOTTOM", "0.75"}},
       1.0, 1.0, 2.0, 0.75, 0.75},
      {"Reposition", {{"LEFT", "1"}, {"RIGHT", "0"}}, 0.2, 0.4, 0.0, 0.8, 0.4}, // mirrored
      {"Reposition", {{"LEFT", "x/10"}, {"BOTTOM", "2"}}, 0.0, 0.75, 5.0, 0.5, 1.5},
      {"SubBitmap", {}, 0.3, 0.7, 0.0, 0.3, 0.7},
      {"SubBitmap", {{"NUMBERX", 4}, {"NUMBERY", 2}, {"X", 1}, {"Y", 1}}, 0.5, 0.5, 0.0, 0.375, 0.75},
      {"SubBitmap", {{"NUMBERX", 4}, {"X", 4}}, 0.5, 0.0, 0.0, 1.125, 0.0}, // beyond the grid
      {"Zoomer", {}, 0.2, 0.9, 0.0, 0.5, 0.5},            // start: the centre everywhere
      {"Zoomer", {}, 0.2, 0.9, 5.0, 0.35, 0.7},           // halfway: 0.5 x + 0.25
      {"Zoomer", {{"X", 0.9}, {"Y", 0.1}}, 0.2, 0.9, 5.0, 0.35, 0.7}, // X, Y take no part
      {"Zoomer", {{"START", 2.0}, {"END", 2.0}}, 0.75, 0.5, 3.0, 1.0, 0.5},
      {"Zoomer", {{"START", 1.0}, {"END", 3.0}}, 0.0, 1.0, 2.5, -0.25, 1.25},
      {"ScaleAndMove", {}, 0.5, 0.5, 0.0, 1.5, 1.5},
      {"ScaleAndMove", {}, 1.0, 1.0, 0.0, 3.0, 3.0},
      {"ScaleAndMove", {{"SCALEX", "1"}, {"SCALEY", "-1"}, {"MOVEX", "x/10"}, {"MOVEY", "1"}},
       0.1, 0.2, 5.0, 0.6, 0.8},
  };
  for (const MappingCase& c : cases) {
    ProbeDocument d(c.file);
    ASSERT_NE(d.zoomer, nullptr);
    apply(d.zoomer->getConfiguration(), c.settings);
    SCOPED_TRACE(testing::Message() << c.file << " at " << c.x << "," << c.y << " t " << c.localTime);
    // The probe starts at 0: its local time is the document time.
    expectColorNear(pixelAt(d.doc, c.x, c.y, 1.0 + c.localTime),
                    Color(c.askedX, c.askedY, 1.0 + c.localTime, 0.0), 1e-12);
  }
}

// At the end of its span (reachable only by a direct call) the Zoomer with its defaults
// asks for the point itself.
TEST(Zoomer, AtTheEndOfTheSpanShowsThePictureUnchanged)
{
  ProbeDocument d("Zoomer");
  ASSERT_NE(d.zoomer, nullptr);
  expectColorNear(renderDirect(d.zoomer, 0.2, 0.9, 10.0), Color(0.2, 0.9, 11.0, 0.0));
}

// The colour beneath comes through untouched: no clamping, transparency kept.
TEST(Zoomers, PassTheColourBeneathOnUnchanged)
{
  const Color beneath(1.5, -0.5, 2.0, 0.9);
  for (const char* file : {"Reposition", "SubBitmap", "Zoomer", "ScaleAndMove"}) {
    DemoProject doc;
    ASSERT_NE(placeOneColor(doc, 0, 0.0, 20.0, beneath), nullptr);
    ASSERT_NE(placeEvent(doc, 1, 1.0, 10.0, loadRenderer(file)), nullptr);
    EXPECT_EQ(pixelAt(doc, 0.3, 0.6, 4.0), beneath) << file;
  }
}

// A grid of 0 columns or rows divides by zero; the non-finite point is passed on as it is.
TEST(SubBitmap, ZeroCountsPassNonFinitePointsOn)
{
  struct Case {
    int32 columns, rows, cellX;
    double x;
    bool finiteX, finiteY;
  };
  const Case cases[] = {
      {0, 1, 0, 0.5, false, true},  // 0/0 + inf x: undefined
      {0, 1, 1, 0.5, false, true},  // 1/0 + inf x: infinite
      {1, 0, 0, 0.5, true, false},
      {0, 0, 0, 0.0, false, false},
  };
  for (const Case& c : cases) {
    ProbeDocument d("SubBitmap");
    ASSERT_NE(d.zoomer, nullptr);
    apply(d.zoomer->getConfiguration(),
          {{"NUMBERX", c.columns}, {"NUMBERY", c.rows}, {"X", c.cellX}});
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " cell " << c.cellX);
    const Color asked = pixelAt(d.doc, c.x, 0.5, 2.0);
    EXPECT_EQ(std::isfinite(asked.red), c.finiteX);
    EXPECT_EQ(std::isfinite(asked.green), c.finiteY);
    EXPECT_EQ(asked.blue, 2.0);
  }
}

// Every effect of this family and the next copes with such points beneath a
// zero-count Sub bitmap: no crash, no undefined conversion (the sanitizer runs check).
TEST(SubBitmap, ZeroCountsReachEveryEffectBeneathSafely)
{
  const char* const middles[] = {"Reposition", "SubBitmap", "Zoomer", "ScaleAndMove",
                                 "MakeGradiant", "Solarize", "AddNoice", "MotionBlur", "Plastify"};
  const Color fill(0.3, 0.5, 0.7, 0.25);
  for (const char* middle : middles) {
    SCOPED_TRACE(middle);
    for (bool probeBeneath : {true, false}) {
      DemoProject doc;
      ProbeRenderer probe;
      if (probeBeneath)
        ASSERT_NE(placeEvent(doc, 0, 0.0, 20.0, &probe), nullptr);
      else
        ASSERT_NE(placeOneColor(doc, 0, 0.0, 20.0, fill), nullptr);
      ASSERT_NE(placeEvent(doc, 1, 0.0, 20.0, loadRenderer(middle)), nullptr);
      DemoScriptEvent* sub = placeEvent(doc, 2, 0.0, 20.0, loadRenderer("SubBitmap"));
      ASSERT_NE(sub, nullptr);
      apply(sub->getConfiguration(), {{"NUMBERX", 0}, {"NUMBERY", 0}, {"X", 1}});
      for (double x : {0.0, 0.5, 1.0})
        pixelAt(doc, x, 0.5, 3.0);
    }
  }
  // Over one colour the point does not matter: the colour comes through.
  DemoProject doc;
  ASSERT_NE(placeOneColor(doc, 0, 0.0, 20.0, fill), nullptr);
  DemoScriptEvent* sub = placeEvent(doc, 1, 0.0, 20.0, loadRenderer("SubBitmap"));
  ASSERT_NE(sub, nullptr);
  apply(sub->getConfiguration(), {{"NUMBERX", 0}, {"NUMBERY", 0}});
  EXPECT_EQ(pixelAt(doc, 0.5, 0.5, 3.0), fill);
}

} // namespace
