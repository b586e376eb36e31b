// "Calculate shadow", "Dispatch" and "Displace in time" through real documents.
#include "ParameterLayout.h"
#include "RendererTestSupport.h"
#include "TestRenderers.h"

#include <memory>

namespace {

const Color kPlaceholder(1, 0, 0, 0);

// Answers black with a transparency of x + 10 * y: a shadow above it, which keeps only
// the transparency, still shows which point it looked at.
class PositionAlphaRenderer : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Position alpha"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    return new TrovixAddOnConfiguration(getName());
  }
  void render(double x, double y, const TrovixAddOnConfiguration&, double, Color& out,
              const DemoScriptEvent&) override
  {
    out = Color(0, 0, 0, x + 10 * y);
  }
};

struct AddOnFacts {
  const char* file;
  const char* name;
  const char* category;
  ParameterLayout layout;
};

TEST(AlphaSupportTimeAddOns, NamesAndDefaultParameters)
{
  const AddOnFacts facts[] = {
      {"CalculateShadow", "Calculate shadow", "Alpha",
       {{"ADDONNAME", B_STRING_TYPE}, {"X", B_STRING_TYPE}, {"Y", B_STRING_TYPE}}},
      {"Dispatch", "Dispatch", "Support", {{"ADDONNAME", B_STRING_TYPE}, {"LAYER", B_INT32_TYPE}}},
      {"DisplaceInTime", "Displace in time", "uncategorised",
       {{"ADDONNAME", B_STRING_TYPE}, {"DISPLACE", B_STRING_TYPE}}},
  };
  for (const AddOnFacts& f : facts) {
    TrovixLayerRendererAddOn* renderer = loadRenderer(f.file);
    ASSERT_NE(renderer, nullptr) << f.file;
    EXPECT_STREQ(renderer->getName(), f.name);
    EXPECT_STREQ(renderer->getCategory(), f.category);
    std::unique_ptr<TrovixAddOnConfiguration> c(renderer->newConfigurationInstance());
    EXPECT_EQ(parameterLayout(*c), f.layout) << f.file;
  }
  std::unique_ptr<TrovixAddOnConfiguration> shadow(
      loadRenderer("CalculateShadow")->newConfigurationInstance());
  EXPECT_STREQ(shadow->FindString("X"), "-0.1");
  EXPECT_STREQ(shadow->FindString("Y"), "-0.1");
  std::unique_ptr<TrovixAddOnConfiguration> dispatch(
      loadRenderer("Dispatch")->newConfigurationInstance());
  EXPECT_EQ(dispatch->FindInt32("LAYER"), 0);
  std::unique_ptr<TrovixAddOnConfiguration> displace(
      loadRenderer("DisplaceInTime")->newConfigurationInstance());
  EXPECT_STREQ(displace->FindString("DISPLACE"), "x-0.25");
}

TEST(CalculateShadow, BlackWithHalfTheTransparencyBeneath)
{
  const struct {
    double transparencyBeneath;
    double shadowTransparency;
  } cases[] = {{0.0, 0.5}, {1.0, 1.0}, {0.4, 0.7}};
  for (const auto& c : cases) {
    DemoProject doc;
    ASSERT_NE(placeOneColor(doc, 0, 0.0, 10.0, Color(0.8, 0.6, 0.2, c.transparencyBeneath)),
              nullptr);
    ASSERT_NE(placeEvent(doc, 1, 0.0, 10.0, loadRenderer("CalculateShadow")), nullptr);
    expectColorNear(pixelAt(doc, 0.5, 0.5, 1.0), Color(0, 0, 0, c.shadowTransparency));
  }
}

TEST(CalculateShadow, SamplesAtTheOffsetPoint)
{
  const struct {
    const char* dx;
    const char* dy;
    double x, y, localTime;
    double sampledX, sampledY;
  } cases[] = {
      {"-0.1", "-0.1", 0.5, 0.3, 0.0, 0.4, 0.2}, // the default: up and to the left
      {"0", "0", 0.5, 0.3, 0.0, 0.5, 0.3},       // the point itself
      {"x/10", "x/20-0.2", 0.5, 0.3, 2.0, 0.7, 0.2}, // offsets follow the local time
  };
  PositionAlphaRenderer positions;
  DemoProject doc;
  ASSERT_NE(placeEvent(doc, 0, 0.0, 20.0, &positions), nullptr);
  DemoScriptEvent* e = placeEvent(doc, 1, 1.0, 10.0, loadRenderer("CalculateShadow"));
  ASSERT_NE(e, nullptr);
  for (const auto& c : cases) {
    e->getConfiguration()->ReplaceString("X", c.dx);
    e->getConfiguration()->ReplaceString("Y", c.dy);
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    const double beneath = c.sampledX + 10 * c.sampledY;
    expectColorNear(pixelAt(doc, c.x, c.y, 1.0 + c.localTime),
                    Color(0, 0, 0, beneath * 0.5 + 0.5), 1e-9);
  }
}

// One color on layers 0 and 1, a probe on layer 2, Dispatch on layer 3 starting at 1.
TEST(Dispatch, ShowsTheChosenLayerAtTheSamePointAndMoment)
{
  const Color bottom(0.1, 0.2, 0.3, 0.0);
  const Color second(0.4, 0.5, 0.6, 0.7);
  const struct {
    int layer;
    Color expected;
  } cases[] = {
      {0, bottom},
      {1, second},
      {2, Color(0.25, 0.75, 3.0, 0.02)}, // the probe: point, its local time, layer 2
      {5, kPlaceholder},                 // leads back to Dispatch itself: the guard answers
      {-1, kPlaceholder},
      {16, kPlaceholder},
  };
  ProbeRenderer probe;
  DemoProject doc;
  ASSERT_NE(placeOneColor(doc, 0, 0.0, 20.0, bottom), nullptr);
  ASSERT_NE(placeOneColor(doc, 1, 0.0, 20.0, second), nullptr);
  ASSERT_NE(placeEvent(doc, 2, 0.0, 20.0, &probe), nullptr);
  DemoScriptEvent* e = placeEvent(doc, 3, 1.0, 10.0, loadRenderer("Dispatch"));
  ASSERT_NE(e, nullptr);
  for (const auto& c : cases) {
    e->getConfiguration()->ReplaceInt32("LAYER", c.layer);
    SCOPED_TRACE(c.layer);
    expectColorNear(pixelAt(doc, 0.25, 0.75, 3.0), c.expected);
  }
}

struct DisplaceCase {
  const char* displace;
  double localTime;
  Color expected;
};

// A time-encoding probe on layer 0 (its local time is the document time) beneath
// Displace in time on layer 1, spanning 10 to 12.
TEST(DisplaceInTime, ShowsTheDocumentAtTheDisplacedMoment)
{
  const DisplaceCase cases[] = {
      {"x+10", 1.0, Color(0.5, 0.5, 21.0, 0.0)},  // the event's start + 11
      {"x-1", 0.5, Color(0.5, 0.5, 9.5, 0.0)},    // half a second before the start
      {"x-0.25", 1.0, Color(0.5, 0.5, 9.75, 0.0)}, // steps back through its own span
      {"x-0.25", 0.1, Color(0.5, 0.5, 9.85, 0.0)},
      {"x", 1.0, kPlaceholder},      // asks its own moment: the guard answers
      {"x-0.001", 1.9, kPlaceholder}, // 1900 steps back: deeper than the guard allows
      {"x-100", 1.0, kPlaceholder},  // nothing shows at that moment
  };
  ProbeRenderer probe;
  DemoProject doc;
  ASSERT_NE(placeEvent(doc, 0, 0.0, 100.0, &probe), nullptr);
  DemoScriptEvent* e = placeEvent(doc, 1, 10.0, 2.0, loadRenderer("DisplaceInTime"));
  ASSERT_NE(e, nullptr);
  for (const DisplaceCase& c : cases) {
    e->getConfiguration()->ReplaceString("DISPLACE", c.displace);
    SCOPED_TRACE(testing::Message() << c.displace << " at " << c.localTime);
    expectColorNear(pixelAt(doc, 0.5, 0.5, 10.0 + c.localTime), c.expected, 1e-9);
  }
}

// What Displace in time on layer 1 answers at document time t, asked from its own
// layer so that layers above it cannot answer first.
Color displacedOnLayerOne(DemoProject& doc, double x, double y, double t)
{
  doc.initializeForRendering(t, t + 1);
  Color out;
  doc.getPixel(x, y, t, 1, out);
  doc.deinitializeRendering();
  return out;
}

// The search starts at layer 15: layers above the event take part, layers above 15 do
// not, and a document of fewer layers shows the placeholder colour everywhere.
TEST(DisplaceInTime, SearchesFromLayerFifteen)
{
  const struct {
    int numberOfLayers;
    int probeLayer;
    Color expected;
  } cases[] = {
      {16, 5, Color(0.5, 0.5, 21.0, 0.05)}, // a layer above the event's own
      {16, 15, Color(0.5, 0.5, 21.0, 0.15)},
      {20, 17, Color(0.5, 0.5, 21.0, 0.0)}, // above 15: the bottom probe shows
      {8, 7, Color(1, 0, 0, 0)}, // eight layers: layer 15 does not exist
      {8, 0, Color(1, 0, 0, 0)},
      {2, 0, Color(1, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.numberOfLayers << " layers, probe on " << c.probeLayer);
    ProbeRenderer probe;
    DemoProject doc(c.numberOfLayers);
    ASSERT_NE(placeEvent(doc, 0, 0.0, 100.0, &probe), nullptr);
    if (c.probeLayer != 0) {
      ASSERT_NE(placeEvent(doc, c.probeLayer, 0.0, 100.0, &probe), nullptr);
    }
    DemoScriptEvent* e = placeEvent(doc, 1, 10.0, 2.0, loadRenderer("DisplaceInTime"));
    ASSERT_NE(e, nullptr);
    e->getConfiguration()->ReplaceString("DISPLACE", "x+10");
    // Local time 1 is shown as local time 11: document time 21, the probe's own time.
    expectColorNear(displacedOnLayerOne(doc, 0.5, 0.5, 11.0), c.expected, 1e-9);
  }
}

} // namespace
