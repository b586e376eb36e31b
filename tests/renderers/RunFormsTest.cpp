// Every effect's run form gives exactly the colours of its points asked one by one,
// bit for bit, at its defaults and with parameters away from them, over a picture and a
// moving gradient (Add noice: the same drand48 numbers for the same points).
#include "RendererTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string sourceDir =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();

struct Setting {
  const char* file;
  std::function<void(TrovixAddOnConfiguration&)> change; // away from the defaults
};

const Setting kSettings[] = {
    {"OneColor", [](auto& c) { setColour(&c, "FILLCOLOR", Color(0.2, 0.4, 0.6, 0.5)); }},
    {"FadeIn", [](auto& c) { setColour(&c, "FADECOLOR", Color(1, 1, 1, 1)); }},
    {"FadeOut", [](auto& c) { setColour(&c, "FADECOLOR", Color(0.1, 0.9, 0.3, 0.2)); }},
    {"CrossFade", [](auto& c) { c.ReplaceInt32("FROM", 1), c.ReplaceInt32("TO", 3); }},
    {"FadeColorToColor", [](auto& c) { setColour(&c, "TO", Color(2, -1, 0.5, 0.5)); }},
    {"Transparicy", [](auto& c) { c.ReplaceInt32("LAYER2", 2), c.ReplaceString("GRADIANT", "1.5-x"); }},
    {"Combine", [](auto& c) { c.ReplaceInt32("BACKGROUND", 1), c.ReplaceInt32("FOREGROUND", 0); }},
    {"Intensivest", [](auto& c) { c.ReplaceInt32("LAYER1", 1), c.ReplaceInt32("LAYER2", 0); }},
    {"RecalculateAlpha", [](auto& c) { c.ReplaceInt32("ALPHALAYER", 0), c.ReplaceInt32("COLORLAYER", 1); }},
    {"SquarerootPlasma", [](auto& c) { c.ReplaceString("XX", "x"), c.ReplaceString("YY", "1-x*2"); }},
    {"FillGradiantCircle", [](auto& c) { c.ReplaceString("RADIANCE", "0-0.2"); }},
    {"CalculateShadow", [](auto& c) { c.ReplaceString("X", "0.3*Sin(x*9)"); }},
    {"Dispatch", [](auto& c) { c.ReplaceInt32("LAYER", 1); }},
    {"DisplaceInTime", [](auto& c) { c.ReplaceString("DISPLACE", "x*0.5-1"); }},
    {"Reposition", [](auto& c) { c.ReplaceString("LEFT", "1"), c.ReplaceString("RIGHT", "0-x"); }},
    {"SubBitmap", [](auto& c) { c.ReplaceInt32("NUMBERX", 0), c.ReplaceInt32("Y", 3); }},
    {"Zoomer", [](auto& c) { c.ReplaceDouble("START", 4), c.ReplaceDouble("END", -1); }},
    {"ScaleAndMove", [](auto& c) { c.ReplaceString("SCALEY", "0-7"), c.ReplaceString("MOVEX", "x"); }},
    {"MakeGradiant", [](auto& c) { c.RemoveName("WHITE"); }},
    {"Solarize", [](auto& c) { c.ReplaceString("LEVELS", "x*3"); }},
    {"AddNoice", [](auto& c) { c.ReplaceString("AGGRESSION", "2"); }},
    {"MotionBlur", [](auto& c) { c.ReplaceString("DEGREE", "2"), c.ReplaceInt32("TRACES", 3); }},
    {"Plastify", [](auto& c) { c.ReplaceString("DISTANCE", "0.2"); }},
    {"DrawBitmap", [](auto& c) { c.ReplaceString("FILENAME", (sourceDir + "/examples/pictures/alpha.png").c_str()); }},
    {"Quaternion", [](auto& c) { c.ReplaceString("CR", "0.2+x/5"), c.ReplaceString("WK", "0.1"); }},
};

bool sameBits(const Color& a, const Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void seed()
{
  unsigned short s[3] = {0x330E, 0x1234, 0xABCD};
  seed48(s);
}

// The frame at t from the top layer: rows as runs, and every pixel on its own.
void expectRunsMatchPoints(const DemoProject& doc, double t, const std::string& what)
{
  const int width = 150, height = 4; // rows longer than a run's piece
  std::vector<double> xs(width), ys(width);
  for (int c = 0; c < width; c++)
    xs[size_t(c)] = static_cast<double>(c) / width;
  const int top = doc.getNumberOfLayers() - 1;
  std::vector<Color> runs(size_t(width) * height), points(runs.size());
  seed();
  for (int r = 0; r < height; r++) {
    std::fill(ys.begin(), ys.end(), static_cast<double>(r) / height);
    doc.getRun(PointRun{xs.data(), ys.data(), width}, t, top, &runs[size_t(r) * width]);
  }
  seed();
  for (int r = 0; r < height; r++) {
    for (int c = 0; c < width; c++)
      doc.getPixel(xs[size_t(c)], static_cast<double>(r) / height, t, top, points[size_t(r) * width + c]);
  }
  int different = 0;
  for (size_t i = 0; i < runs.size(); i++)
    different += !sameBits(runs[i], points[i]);
  EXPECT_EQ(different, 0) << what << " at " << t;
}

// Over a picture and a moving gradient, and over two layers of one colour (where the
// effects that can answer a run with one colour do).
TEST(RunForms, EveryEffectAnswersWhatItsPointsAnswer)
{
  for (const Setting& setting : kSettings) {
    for (bool oneColour : {false, true}) {
      for (bool changed : {false, true}) {
        DemoProject doc(4);
        if (oneColour) {
          placeOneColor(doc, 0, 0.0, 3.0, Color(0.9, 0.45, 0.1, 0.25));
          placeOneColor(doc, 1, 0.0, 3.0, Color(0.2, 0.6, 1.0, 0.5));
        } else {
          DemoScriptEvent* picture = placeEvent(doc, 0, 0.0, 3.0, loadRenderer("DrawBitmap"));
          picture->getConfiguration()->ReplaceString("FILENAME",
                                                     (sourceDir + "/examples/pictures/testcard.png").c_str());
          DemoScriptEvent* circle = placeEvent(doc, 1, 0.0, 3.0, loadRenderer("FillGradiantCircle"));
          circle->getConfiguration()->ReplaceString("X", "0.3+x/4");
        }
        DemoScriptEvent* effect = placeEvent(doc, 3, 0.25, 2.0, loadRenderer(setting.file));
        ASSERT_NE(effect, nullptr) << setting.file;
        if (changed)
          setting.change(*effect->getConfiguration());
        doc.initializeForRendering(0, 3);
        for (double t : {0.25, 1.0, 2.2})
          expectRunsMatchPoints(doc, t,
                                std::string(setting.file) + (changed ? " changed" : " at its defaults") +
                                    (oneColour ? " over one colour" : " over a picture"));
        doc.deinitializeRendering();
      }
    }
  }
}

// Layers of one colour answer a fader's or combiner's run with that colour alone, and the
// fader answers with one colour in turn; mixed with layers that are not of one colour,
// with a layer that leaves its points as they were (Draw bitmap without a picture) and
// with random numbers drawn beside them, every point is still what it is asked alone.
TEST(RunForms, RunsOfOneColorAnswerWhatTheirPointsAnswer)
{
  const struct {
    const char* what;
    const char* bottom; // the effect on layer 0
  } cases[] = {
      {"every layer of one colour", "OneColor"},
      {"a gradient at the bottom", "FillGradiantCircle"},
      {"a layer that leaves its points", "DrawBitmap"},
      {"noise at the bottom", "AddNoice"},
  };
  for (const auto& c : cases) {
    DemoProject doc(7);
    DemoScriptEvent* bottom = placeEvent(doc, 0, 0.0, 3.0, loadRenderer(c.bottom));
    if (std::strcmp(c.bottom, "OneColor") == 0)
      setColour(bottom->getConfiguration(), "FILLCOLOR", Color(0.9, 0.45, 0.1, 0.25));
    if (std::strcmp(c.bottom, "DrawBitmap") == 0)
      bottom->getConfiguration()->ReplaceString("FILENAME", "no such picture.png");
    placeEvent(doc, 1, 0.0, 3.0, loadRenderer("FadeColorToColor"));
    DemoScriptEvent* cross = placeEvent(doc, 2, 0.0, 3.0, loadRenderer("CrossFade"));
    cross->getConfiguration()->ReplaceInt32("FROM", 0), cross->getConfiguration()->ReplaceInt32("TO", 1);
    placeEvent(doc, 3, 0.25, 2.5, loadRenderer("FadeIn"));
    DemoScriptEvent* fadeOut = placeEvent(doc, 4, 0.0, 3.0, loadRenderer("FadeOut"));
    setColour(fadeOut->getConfiguration(), "FADECOLOR", Color(0.1, 0.9, 0.3, 0.2));
    DemoScriptEvent* mix = placeEvent(doc, 5, 0.0, 3.0, loadRenderer("Transparicy"));
    mix->getConfiguration()->ReplaceInt32("LAYER1", 4), mix->getConfiguration()->ReplaceInt32("LAYER2", 0);
    mix->getConfiguration()->ReplaceString("GRADIANT", "0.3+x/4");
    DemoScriptEvent* top = placeEvent(doc, 6, 0.0, 3.0, loadRenderer("Transparicy"));
    top->getConfiguration()->ReplaceInt32("LAYER1", 1), top->getConfiguration()->ReplaceInt32("LAYER2", 5);
    doc.initializeForRendering(0, 3);
    for (double t : {0.0, 0.5, 1.7, 2.9})
      expectRunsMatchPoints(doc, t, c.what);
    doc.deinitializeRendering();
  }
}

// Solarize over channels beyond 0 to 1 (negative, above 1, not a number) and with levels
// that no colour of 0 to 1 reaches: each point as Color::solarize makes it.
TEST(RunForms, SolarizeBeyondTheUsualRangesAnswersWhatItsPointsAnswer)
{
  for (const char* levels : {"8", "255", "300", "0", "0-3", "x*400"}) {
    DemoProject doc(2);
    DemoScriptEvent* colours = placeEvent(doc, 0, 0.0, 3.0, loadRenderer("FadeColorToColor"));
    setColour(colours->getConfiguration(), "FROM", Color(1.7, -0.3, 0.999, 1));
    setColour(colours->getConfiguration(), "TO", Color(-2, 4, 0.5, std::nan("")));
    DemoScriptEvent* solarize = placeEvent(doc, 1, 0.0, 3.0, loadRenderer("Solarize"));
    solarize->getConfiguration()->ReplaceString("LEVELS", levels);
    doc.initializeForRendering(0, 3);
    for (double t : {0.0, 1.0, 2.9})
      expectRunsMatchPoints(doc, t, std::string("levels ") + levels);
    doc.deinitializeRendering();
  }
}

} // namespace
