// A configuration made from an effect's declarations: its fields, defaults and the values
// read from them at a time.
#include "ColorMessage.h"
#include "EffectConfiguration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks a configuration built from a compile-time table of parameter declarations. An entry of
// kParameters ties a message field to a member of Values, or to none, and Declared instantiates
// the template over that table. The tests look at the fields a new Declared holds, change them
// through the message calls and read the outcome with valuesAt or colourAt. Formulas and numbers
// follow a changed field at the next valuesAt, but colours only at the next startRendering, so a
// test that changes a colour must start a run before it expects the new one.
struct Values {
  double formula, number;
  int32 whole, layer;
  Color first, second;
  const char* picture;
  double twice; // worked out from formula

  // No test calls this, yet they expect twice from valuesAt to be worked out, so it has to run
  // after formula is filled in.
  void prepare() { twice = formula * 2; }
};

// The order matters: the tests expect the message fields in this order, address declarations by
// index, and C2 falls back to the colour declared before it, C1. KEPT names no member of Values,
// so it becomes a field that valuesAt has nowhere to put.
constexpr Parameter<Values> kParameters[] = {
    formula("F", &Values::formula, "x+1").within(0, 2, "beyond").in(kFrameUnit).means("a formula"),
    number("N", &Values::number, 0.25).atLeast(-1, "below").means("a number"),
    formula("KEPT", "7").means("kept, not read"),
    integer("I", &Values::whole, 10).atMost(100, "above").in("samples").means("an integer"),
    layer("L", &Values::layer, 3).means("a layer"),
    colour("C1", &Values::first, Color(0.2, 0.3, 0.8, 0)).means("a colour"),
    colour("C2", &Values::second, Color(1, 1, 1, 0)).missingIsPrevious().means("a colour read through C1's message"),
    pictureFile("P", &Values::picture, "/boot/test.jpg").means("a picture"),
};

class Declared : public EffectConfiguration<kParameters> {
public:
  using EffectConfiguration::EffectConfiguration;
};

// Reads the colour stored in the message itself, so it shows the default before any run has
// started, when colourAt still gives zeros.
Color colourField(const BMessage& m, const char* name)
{
  ColorMessage c;
  m.FindMessage(name, &c);
  Color out;
  c.fill(out);
  return out;
}

TEST(EffectConfiguration, AddsTheDeclaredFieldsWithTheirDefaultsInOrder)
{
  const Declared c("Declared");
  std::vector<std::pair<std::string, type_code>> fields;
  for (int32 i = 0; i < c.CountNames(B_ANY_TYPE); i++) {
    const char* name = nullptr;
    type_code type = 0;
    // Ends the test on failure, because a name left null could not be made into a string.
    ASSERT_EQ(c.GetInfo(B_ANY_TYPE, i, &name, &type), B_OK);
    fields.emplace_back(name, type);
  }
  // Nine fields for eight declarations: the add-on's name comes first. Formulas and file names are
  // stored as strings, layers as int32 and colours as nested messages.
  const std::vector<std::pair<std::string, type_code>> expected = {
      {"ADDONNAME", B_STRING_TYPE}, {"F", B_STRING_TYPE},  {"N", B_DOUBLE_TYPE},   {"KEPT", B_STRING_TYPE},
      {"I", B_INT32_TYPE},          {"L", B_INT32_TYPE},   {"C1", B_MESSAGE_TYPE}, {"C2", B_MESSAGE_TYPE},
      {"P", B_STRING_TYPE}};
  EXPECT_EQ(fields, expected);
  EXPECT_STREQ(c.getAddOnName(), "Declared");
  EXPECT_STREQ(c.FindString("F"), "x+1");
  EXPECT_EQ(c.FindDouble("N"), 0.25);
  EXPECT_STREQ(c.FindString("KEPT"), "7");
  EXPECT_EQ(c.FindInt32("I"), 10);
  EXPECT_EQ(c.FindInt32("L"), 3);
  EXPECT_EQ(colourField(c, "C1"), Color(0.2, 0.3, 0.8, 0));
  EXPECT_EQ(colourField(c, "C2"), Color(1, 1, 1, 0));
  ColorMessage fresh(Color(0.2, 0.3, 0.8, 0));
  BMessage stored;
  c.FindMessage("C1", &stored);
  EXPECT_TRUE(stored == fresh); // a colour message as ColorMessage makes it
  EXPECT_STREQ(c.FindString("P"), "/boot/test.jpg");
}

TEST(EffectConfiguration, DeclarationsSayWhatTheParametersAre)
{
  const ParameterList list = Declared::list();
  // ADDONNAME is not a declaration, so it is not counted. The check must stop the test, since
  // at(7) below relies on it.
  ASSERT_EQ(list.count, 8u);
  const ParameterDeclaration& f = list.at(0);
  EXPECT_STREQ(f.name, "F");
  EXPECT_EQ(f.kind, ParameterKind::Formula);
  EXPECT_TRUE(f.hasLow && f.hasHigh);
  EXPECT_EQ(f.low, 0);
  EXPECT_EQ(f.high, 2);
  EXPECT_STREQ(f.outside, "beyond");
  EXPECT_STREQ(f.unit, "0–1 of the frame");
  EXPECT_STREQ(f.meaning, "a formula");
  // A bound that was not declared is reported as absent: N has only atLeast, and I, at index 3
  // because KEPT takes 2, only atMost.
  EXPECT_TRUE(list.at(1).hasLow && !list.at(1).hasHigh);
  EXPECT_TRUE(!list.at(3).hasLow && list.at(3).hasHigh);
  // Layers and colours have the range, unit and outside of their kind.
  const ParameterDeclaration& l = list.at(4);
  EXPECT_EQ(l.kind, ParameterKind::Layer);
  EXPECT_STREQ(l.unit, "layer");
  EXPECT_TRUE(l.hasLow && !l.hasHigh);
  EXPECT_NE(std::strstr(l.outside, "placeholder colour"), nullptr);
  const ParameterDeclaration& c = list.at(5);
  EXPECT_EQ(c.kind, ParameterKind::Colour);
  EXPECT_STREQ(c.unit, "red, green, blue, transparency");
  EXPECT_TRUE(c.hasLow && c.hasHigh && c.low == 0 && c.high == 1);
  EXPECT_EQ(list.at(7).kind, ParameterKind::PictureFile);
}

TEST(EffectConfiguration, ResolvesTheValuesAtATime)
{
  Declared c("Declared");
  Values v = c.valuesAt(2.0);
  // x is the time, so x+1 at 2.0 gives 3. That is above the declared high of 2 and still comes
  // through unclamped.
  EXPECT_EQ(v.formula, 3.0);
  EXPECT_EQ(v.twice, 6.0);
  EXPECT_EQ(v.number, 0.25);
  EXPECT_EQ(v.whole, 10);
  EXPECT_EQ(v.layer, 3);
  EXPECT_STREQ(v.picture, "/boot/test.jpg");
  c.ReplaceString("F", "no formula (");
  c.ReplaceInt32("I", -4);
  c.RemoveName("N");
  // No run is started in between: these kinds are read from the message at the call.
  v = c.valuesAt(2.0);
  EXPECT_EQ(v.formula, 0.0); // rejected: 0
  EXPECT_EQ(v.whole, -4);
  EXPECT_EQ(v.number, 0.0); // missing: 0
}

// Colours are those of the last start of a run; until the first, (0, 0, 0, 0).
TEST(EffectConfiguration, ColoursAreReadWhenARunStarts)
{
  Declared c("Declared");
  EXPECT_EQ(c.valuesAt(0).first, Color(0, 0, 0, 0));
  EXPECT_EQ(c.colourAt("C1", 0), Color(0, 0, 0, 0));
  // Only a change of the stamp is checked, not its direction or step.
  const uint64 before = c.readingStamp();
  c.startRendering();
  EXPECT_NE(c.readingStamp(), before);
  EXPECT_EQ(c.valuesAt(0).first, Color(0.2, 0.3, 0.8, 0));
  EXPECT_EQ(c.colourAt("C2", 5), Color(1, 1, 1, 0));
  EXPECT_EQ(c.colourAt("F", 5), Color(0, 0, 0, 0)); // no colour parameter
  ColorMessage red(Color(1, 0, 0, 0));
  c.ReplaceMessage("C1", &red);
  EXPECT_EQ(c.colourAt("C1", 0), Color(0.2, 0.3, 0.8, 0)); // until the next start
  // Ending a run does not read the colours again; the replaced C1 shows only after the next start.
  c.endRendering();
  EXPECT_EQ(c.colourAt("C1", 0), Color(0.2, 0.3, 0.8, 0));
  c.startRendering();
  EXPECT_EQ(c.colourAt("C1", 0), Color(1, 0, 0, 0));
}

// A missing colour reads as (0, 0, 0, 0), or as the colour before it when it is declared so.
TEST(EffectConfiguration, AMissingColourReadsAsZerosOrAsThePreviousOne)
{
  Declared c("Declared");
  c.RemoveName("C2");
  c.startRendering();
  // C2 is declared missingIsPrevious, so it takes C1's default here.
  EXPECT_EQ(c.colourAt("C2", 0), Color(0.2, 0.3, 0.8, 0));
  c.RemoveName("C1");
  c.startRendering();
  EXPECT_EQ(c.colourAt("C1", 0), Color(0, 0, 0, 0));
  // The fallback takes what C1 reads as in this run, which is zeros, and not the colour either had
  // in the run before.
  EXPECT_EQ(c.colourAt("C2", 0), Color(0, 0, 0, 0));
  // A field of the wrong type counts like a missing one for a colour.
  c.AddString("C1", "not a colour");
  ColorMessage blue(Color(0, 0, 1, 0.5));
  c.AddMessage("C2", &blue);
  c.startRendering();
  EXPECT_EQ(c.colourAt("C1", 0), Color(0, 0, 0, 0));
  EXPECT_EQ(c.colourAt("C2", 0), Color(0, 0, 1, 0.5));
}

} // namespace
