/*
 * Checks colour arithmetic on four doubles (red, green, blue and transparency), their integer
 * forms, and the message that carries them. Much of the arithmetic changes the object it is called
 * on, including the binary operators, so the tests check the operands as well as the results.
 * Values outside 0 to 1 are kept except where a test shows them limited. The last test sends a
 * colour through ColorMessage and back.
 */
#include "Color.h"
#include "ColorMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void expectColor(const Color& c, double r, double g, double b, double t)
{
  EXPECT_DOUBLE_EQ(c.red, r);
  EXPECT_DOUBLE_EQ(c.green, g);
  EXPECT_DOUBLE_EQ(c.blue, b);
  EXPECT_DOUBLE_EQ(c.transparency, t);
}

TEST(Color, IntegerSetterDividesWithoutClamping)
{
  Color c;
  c.setColor(255, 0, 0, 0);
  expectColor(c, 1, 0, 0, 0);
  // Each component is divided by 255: 510 gives 2 and 51 gives 0.2.
  c.setColor(-255, 510, 51, 255);
  expectColor(c, -1, 2, 0.2, 1);
}

TEST(Color, OperatorsChangeTheirLeftOperand)
{
  Color a(0.1, 0.2, 0.3, 0.4);
  Color b(1, 1, 1, 1);
  Color& sum = a + b;
  EXPECT_EQ(&sum, &a);
  expectColor(a, 1.1, 1.2, 1.3, 1.4);
  // The result is dropped on purpose: the subtraction has already changed a.
  a - b;
  // Adding 1 and taking it away again leaves a rounding error, so the comparison needs a
  // tolerance.
  EXPECT_NEAR(a.red, 0.1, 1e-15);
  EXPECT_NEAR(a.transparency, 0.4, 1e-15);
  Color c(0.5, 1, 2, 1);
  Color accumulated;
  accumulated = accumulated + (c * 0.5);
  expectColor(c, 0.25, 0.5, 1, 0.5); // the scaled colour stays in c
  expectColor(accumulated, 0.25, 0.5, 1, 0.5);
}

TEST(Color, PutOnTopWeightsByTopTransparency)
{
  Color base(0.2, 0.4, 0.6, 0.8);
  Color opaqueTop(1, 0, 0.5, 0);
  Color c = base;
  c.putOnTop(opaqueTop);
  expectColor(c, 1, 0, 0.5, 0);

  c = base;
  c.putOnTop(Color(1, 1, 1, 1));
  expectColor(c, 0.2, 0.4, 0.6, 0.8);

  c = base;
  // Each component becomes top + (base - top) * top transparency; for red that is 1 + (0.2 - 1) *
  // 0.5 = 0.6.
  c.putOnTop(Color(1, 0, 0, 0.5));
  expectColor(c, 0.6, 0.2, 0.3, 0.5 + (0.8 - 0.5) * 0.5);
}

TEST(Color, MaxIntensPrefersFirstOnTiesAndNaN)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Color c;
  // A comparison with NaN is false, so b's value is taken just where it is really greater, as for
  // red.
  c.maxIntens(Color(0.1, 0.9, nan, 0.5), Color(0.2, 0.3, 0.7, nan));
  EXPECT_DOUBLE_EQ(c.red, 0.2);
  EXPECT_DOUBLE_EQ(c.green, 0.9);
  EXPECT_TRUE(std::isnan(c.blue)); // a is NaN: a's value
  EXPECT_DOUBLE_EQ(c.transparency, 0.5); // b is NaN: a's value

  // On a tie the value of a is taken: -0.0 versus 0.0 shows which one.
  c.maxIntens(Color(-0.0, 0, 0, 0), Color(0.0, 0, 0, 0));
  EXPECT_TRUE(std::signbit(c.red));
}

TEST(Color, SolarizeAndMakeValid)
{
  Color c(0.9, -0.1, 1.0, 0.3);
  // Components are cut to steps of 1/4, transparency included: 0.9 * 4 = 3.6 becomes 3, giving
  // 0.75. The cut goes toward zero, so -0.1 gives 0 and not -0.25.
  c.solarize(4);
  expectColor(c, 0.75, 0, 1.0, 0.25);

  Color v(-0.5, 1.5, 0.5, 1.7);
  // Transparency is left alone, hence the 1.7 below.
  v.makeValid();
  expectColor(v, 0, 1, 0.5, 1.7);
}

TEST(Color, GrayIntensityAndGradiant)
{
  Color c(0.3, 0.6, 0.9, 0.2);
  // The mean of red, green and blue: 1.8 / 3.
  EXPECT_DOUBLE_EQ(c.intens(), 0.6);
  c.addIntens(0.1);
  expectColor(c, 0.4, 0.7, 1.0, 0.2);
  c.makeGray();
  expectColor(c, 0.7, 0.7, 0.7, 0.2);

  Color g;
  g.gradiant(Color(0, 0, 0, 0), Color(1, 2, 3, 4), 1.5); // s is not clamped
  expectColor(g, 1.5, 3, 4.5, 6);
}

TEST(Color, IntegerForms)
{
  const Color c(1, 0.5, 0, 0.3);
  // Scaled values are truncated, not rounded: 0.5 * 255 = 127.5 gives 127.
  EXPECT_EQ(c.asRGB32(), (255 << 16) | (127 << 8));
  EXPECT_EQ(c.asRGB32() >> 24, 0);
  EXPECT_EQ(Color(1.5, 0, 0, 0).asRGB32(), 382 << 16); // reaches bit 24, unmasked
  EXPECT_EQ(c.redAsInteger(), 255);
  EXPECT_EQ(c.greenAsInteger(), 127);
  EXPECT_EQ(c.blueAsInteger(), 0);
  EXPECT_EQ(c.transparityAsInteger(), 76);
  EXPECT_EQ(Color(-0.1, 0, 0, 0).redAsInteger(), -25);
}

TEST(ColorMessage, FieldsInOrderAndRoundTrip)
{
  const ColorMessage fresh;
  EXPECT_EQ(fresh.what, 0u);
  const char* expected[] = {"CLASSTYPE", "RED", "GREEN", "BLUE", "TRANSPARITY"};
  ASSERT_EQ(fresh.CountNames(B_ANY_TYPE), 5);
  for (int i = 0; i < 5; i++) {
    const char* name = nullptr;
    type_code type;
    ASSERT_EQ(fresh.GetInfo(B_ANY_TYPE, i, &name, &type), B_OK);
    EXPECT_STREQ(name, expected[i]);
    EXPECT_EQ(type, i == 0 ? B_STRING_TYPE : B_DOUBLE_TYPE);
  }
  EXPECT_STREQ(fresh.FindString("CLASSTYPE"), "COLOR");

  const ColorMessage filled(Color(0.2, 0.4, 0.6, 0.5));
  Color out;
  filled.fill(out);
  expectColor(out, 0.2, 0.4, 0.6, 0.5);
  EXPECT_EQ(filled.CountNames(B_ANY_TYPE), 5);

  ColorMessage empty;
  // Missing fields read as 0 and overwrite what the colour held before.
  empty.MakeEmpty();
  Color zero(1, 1, 1, 1);
  empty.fill(zero);
  expectColor(zero, 0, 0, 0, 0);
}

} // namespace
