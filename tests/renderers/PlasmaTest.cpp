// "Fill gradiant circle" and "Squareroot plasma" through real documents.
#include "ParameterLayout.h"
#include "RendererTestSupport.h"
#include "TestRenderers.h"

#include <memory>

namespace {

const char* const kCentreFormula = "0.4*cos((x/5.5)*pi*2) + 0.5";

TEST(PlasmaAddOns, NamesAndDefaultParameters)
{
  TrovixLayerRendererAddOn* circle = loadRenderer("FillGradiantCircle");
  TrovixLayerRendererAddOn* plasma = loadRenderer("SquarerootPlasma");
  ASSERT_NE(circle, nullptr);
  ASSERT_NE(plasma, nullptr);
  EXPECT_STREQ(circle->getName(), "Fill gradiant circle");
  EXPECT_STREQ(circle->getCategory(), "Single");
  EXPECT_STREQ(circle->getDescription(), "No description available");
  EXPECT_STREQ(plasma->getName(), "Squareroot plasma");
  EXPECT_STREQ(plasma->getCategory(), "Plasma's");

  std::unique_ptr<TrovixAddOnConfiguration> c(circle->newConfigurationInstance());
  EXPECT_EQ(parameterLayout(*c), (ParameterLayout{{"ADDONNAME", B_STRING_TYPE},
                                                  {"X", B_STRING_TYPE},
                                                  {"Y", B_STRING_TYPE},
                                                  {"RADIANCE", B_STRING_TYPE}}));
  EXPECT_STREQ(c->FindString("X"), "0.5");
  EXPECT_STREQ(c->FindString("Y"), "0.5");
  EXPECT_STREQ(c->FindString("RADIANCE"), "0.7");

  std::unique_ptr<TrovixAddOnConfiguration> p(plasma->newConfigurationInstance());
  EXPECT_EQ(parameterLayout(*p),
            (ParameterLayout{{"ADDONNAME", B_STRING_TYPE}, {"XX", B_STRING_TYPE},
                             {"XY", B_STRING_TYPE}, {"XSCALE", B_DOUBLE_TYPE},
                             {"YX", B_STRING_TYPE}, {"YY", B_STRING_TYPE},
                             {"YSCALE", B_DOUBLE_TYPE}}));
  for (const char* name : {"XX", "XY", "YX", "YY"})
    EXPECT_STREQ(p->FindString(name), kCentreFormula) << name;
  EXPECT_EQ(p->FindDouble("XSCALE"), 1.0);
  EXPECT_EQ(p->FindDouble("YSCALE"), 1.0);
}

struct CircleCase {
  const char* centreX;
  const char* radius;
  double x, y, localTime;
  double grey;
};

// A circle over a half-transparent One color: the result never shows what lies beneath.
TEST(FillGradiantCircle, GreyGrowsWithTheDistanceFromTheCentre)
{
  const CircleCase cases[] = {
      {"0.5", "0.7", 0.5, 0.5, 0.0, 0.0},    // the centre is black
      {"0.5", "0.7", 0.5, 0.85, 3.0, 0.5},   // d = 0.35, half the radius
      {"0.5", "0.7", 0.15, 0.5, 0.0, 0.5},
      {"0.5", "0.7", 0.0, 0.0, 0.0, 1.0},    // d = 0.7071 beyond the radius: white
      {"x/10", "0.7", 0.5, 0.5, 5.0, 0.0},   // the centre follows the local time
      {"x/10", "0.7", 0.5, 0.5, 1.5, 0.5},   // centre (0.15, 0.5), d = 0.35
      {"0.5", "0", 0.6, 0.5, 0.0, 1.0},      // zero radius: white off the centre ...
      {"0.5", "0", 0.5, 0.5, 0.0, 0.0},      // ... and black at the centre, not 0 / 0
      {"0.5", "(", 0.6, 0.5, 0.0, 1.0},      // a rejected radius counts as 0
      {"0.5", "-0.5", 0.75, 0.5, 0.0, -0.5}, // a negative radius is passed on unclamped
  };
  DemoProject doc;
  ASSERT_NE(placeOneColor(doc, 0, 0.0, 20.0, Color(0.3, 0.5, 0.7, 0.6)), nullptr);
  DemoScriptEvent* e = placeEvent(doc, 1, 1.0, 10.0, loadRenderer("FillGradiantCircle"));
  ASSERT_NE(e, nullptr);
  for (const CircleCase& c : cases) {
    e->getConfiguration()->ReplaceString("X", c.centreX);
    e->getConfiguration()->ReplaceString("RADIANCE", c.radius);
    SCOPED_TRACE(testing::Message() << c.centreX << " " << c.radius << " at " << c.x << ","
                                    << c.y << " t " << c.localTime);
    expectColorNear(pixelAt(doc, c.x, c.y, 1.0 + c.localTime), Color(c.grey, c.grey, c.grey, 0));
  }
}

struct PlasmaCase {
  const char* secondCentreX;
  double x, y, localTime;
  double sampledX, sampledY;
};

// A coordinate-encoding layer beneath shows where the plasma looked and when.
TEST(SquarerootPlasma, SamplesBeneathAtTheDistancesToBothCentres)
{
  const PlasmaCase cases[] = {
      {kCentreFormula, 0.9, 0.9, 0.0, 0.0, 0.0}, // both centres at (0.9, 0.9)
      {kCentreFormula, 0.5, 0.6, 0.0, 0.5, 0.5}, // distance 0.5 from both
      {"0", 0.9, 0.9, 0.0, 0.0, 0.9},            // second centre at (0, 0.9)
      {kCentreFormula, 0.1, 0.1, 2.75, 0.55, 0.55}, // centres at (0.1, 0.1), offset 0.55
      {kCentreFormula, 0.9, 0.9, 5.5, 1.1, 1.1},    // a period later; beyond 1, unclamped
  };
  ProbeRenderer probe;
  DemoProject doc;
  ASSERT_NE(placeEvent(doc, 0, 0.0, 20.0, &probe), nullptr);
  DemoScriptEvent* e = placeEvent(doc, 1, 1.0, 10.0, loadRenderer("SquarerootPlasma"));
  ASSERT_NE(e, nullptr);
  for (const PlasmaCase& c : cases) {
    e->getConfiguration()->ReplaceString("YX", c.secondCentreX);
    SCOPED_TRACE(testing::Message() << c.secondCentreX << " at " << c.x << "," << c.y << " t "
                                    << c.localTime);
    // The probe on layer 0 starts at 0: its local time is the document time.
    expectColorNear(pixelAt(doc, c.x, c.y, 1.0 + c.localTime),
                    Color(c.sampledX, c.sampledY, 1.0 + c.localTime, 0.0), 1e-9);
  }
}

TEST(SquarerootPlasma, OnTheBottomLayerShowsThePlaceholder)
{
  DemoProject doc;
  ASSERT_NE(placeEvent(doc, 0, 0.0, 10.0, loadRenderer("SquarerootPlasma")), nullptr);
  EXPECT_EQ(pixelAt(doc, 0.3, 0.7, 2.0), Color(1, 0, 0, 0));
}

} // namespace
