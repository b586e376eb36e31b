#include "RendererTestSupport.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

TEST(OneColor, FillsWithTheColourOfTheLastStart)
{
  TrovixLayerRendererAddOn* oneColor = loadRenderer("OneColor");
  ASSERT_NE(oneColor, nullptr);
  EXPECT_STREQ(oneColor->getName(), "One color");
  EXPECT_STREQ(oneColor->getCategory(), "Single");
  EXPECT_STREQ(oneColor->getDescription(), "Fills the complete layer with one color");

  DemoProject doc;
  DemoScriptEvent* e = placeEvent(doc, 0, 0.0, 10.0, oneColor);
  ASSERT_NE(e, nullptr);
  TrovixAddOnConfiguration* c = e->getConfiguration();
  EXPECT_STREQ(c->getAddOnName(), "One color");
  ColorMessage fill;
  ASSERT_EQ(c->FindMessage("FILLCOLOR", &fill), B_OK);
  EXPECT_STREQ(fill.FindString("CLASSTYPE"), "COLOR");
  EXPECT_EQ(c->FindColor("FILLCOLOR"), Color(0, 0, 0, 0));

  setColour(c, "FILLCOLOR", Color(0.2, 0.4, 0.6, 0.5));
  // The nines match no expected colour, so the zeros below must have been written by getPixel.
  Color out(9, 9, 9, 9);
  doc.getPixel(0.3, 0.3, 1.0, 15, out);
  EXPECT_EQ(out, Color(0, 0, 0, 0)); // not started yet

  doc.initializeForRendering(0, 10);
  for (double x : {0.0, 0.5, 1.0})
    for (double t : {0.0, 5.0, 9.99}) {
      doc.getPixel(x, 1 - x, t, 15, out);
      EXPECT_EQ(out, Color(0.2, 0.4, 0.6, 0.5));
    }
  setColour(c, "FILLCOLOR", Color(1, 1, 1, 1)); // takes effect at the next run only
  doc.getPixel(0.3, 0.3, 1.0, 15, out);
  EXPECT_EQ(out, Color(0.2, 0.4, 0.6, 0.5));
  doc.deinitializeRendering();
  // pixelAt makes a run of its own, which picks up the new colour.
  EXPECT_EQ(pixelAt(doc, 0.3, 0.3, 1.0), Color(1, 1, 1, 1));
}

// Every add-on program prints its add-on's name, and every add-on's name is the
// "ADDONNAME" of the configurations it makes.
TEST(AllAddOns, ProgramsPrintTheirNames)
{
  // Each list entry becomes a string literal, used both as program file name and as loadRenderer
  // argument.
  const char* files[] = {
#define TROVIX_ADDON(file) #file,
#include "AddOnList.h"
#undef TROVIX_ADDON
  };
  for (const char* file : files) {
    const std::string program = std::string(TROVIX_ADDON_DIR) + "/" + file;
    // pclose runs at the end of each pass, even when an ASSERT returns early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(program.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe) << program;
    char printed[256] = {};
    // One byte is held back, so n is at most 255 and the terminator fits.
    const size_t n = std::fread(printed, 1, sizeof printed - 1, pipe.get());
    printed[n] = '\0';
    TrovixLayerRendererAddOn* renderer = loadRenderer(file);
    ASSERT_NE(renderer, nullptr) << file;
    EXPECT_STREQ(printed, renderer->getName()) << file;
    TrovixAddOnConfiguration* c = renderer->newConfigurationInstance();
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->getAddOnName(), renderer->getName()) << file;
    delete c;
  }
}

} // namespace

namespace {

// A colour whose channels are formulas goes by the time within a run: the effects that keep
// the values of their colours for a run (One color, the faders of a colour) keep them only
// while no channel is a formula.
TEST(OneColor, AChannelThatIsAFormulaGoesByTheTime)
{
  for (const char* file : {"OneColor", "FadeColorToColor", "FadeIn"}) {
    DemoProject doc;
    placeOneColor(doc, 0, 0.0, 10.0, Color(0, 0, 0, 0));
    DemoScriptEvent* e = placeEvent(doc, 1, 0.0, 10.0, loadRenderer(file));
    ASSERT_NE(e, nullptr) << file;
    const std::string name = file;
    const char* field = name == "OneColor" ? "FILLCOLOR" : name == "FadeIn" ? "FADECOLOR" : "FROM";
    BMessage colour(0);
    colour.AddString("CLASSTYPE", "COLOR");
    colour.AddString("RED", "x/4");
    colour.AddDouble("GREEN", 0.5);
    colour.AddDouble("BLUE", 0);
    colour.AddDouble("TRANSPARITY", 0);
    e->getConfiguration()->ReplaceMessage(field, &colour);
    doc.initializeForRendering(0, 10);
    Color at0, at2;
    doc.getPixel(0.5, 0.5, 0.0, 15, at0);
    doc.getPixel(0.5, 0.5, 2.0, 15, at2);
    EXPECT_EQ(at0.red, 0.0) << file;
    if (std::string(file) == "OneColor")
      EXPECT_EQ(at2.red, 0.5) << file;
    else
      EXPECT_NE(at2.red, at0.red) << file;
    doc.deinitializeRendering();
  }
}

} // namespace
