// Parameter kinds from the add-ons' metadata, the advice on formula mistakes, and the
// warnings about values that are likely wrong.
#include "AddOnRegistry.h"
#include "FormulaAdvice.h"
#include "HostError.h"
#include "Message.h"
#include "Parameters.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"
#include "TrovixOutputAddOn.h"

#include "HostTestSupport.h"

#include <memory>

namespace {

// Looks the add-on up among renderers or outputs and hands the caller a configuration of its own,
// so values set in one table row do not carry over into the next. An unknown name records a
// failure and returns null rather than stopping here, which is why the table loops assert on the
// pointer before they use it.
std::unique_ptr<TrovixAddOnConfiguration> freshConfiguration(const std::string& addOn, bool renderer = true)
{
  AddOnRegistry& registry = AddOnRegistry::instance();
  // Done at every call on the one shared registry, so no test relies on another having loaded the
  // add-ons first.
  registry.loadFrom({TROVIX_ADDON_DIR, HOST_TEST_ADDON_DIR});
  // Both branches are cast to the common base because a conditional expression needs one type; the
  // cast needs the full renderer and output classes, hence their headers.
  TrovixAddOn* a = renderer ? static_cast<TrovixAddOn*>(registry.findRenderer(addOn))
                            : static_cast<TrovixAddOn*>(registry.findOutput(addOn));
  EXPECT_NE(a, nullptr) << addOn;
  return std::unique_ptr<TrovixAddOnConfiguration>(a ? a->newConfigurationInstance() : nullptr);
}

TEST(Parameters, KindsComeFromTheMetadata)
{
  struct Case {
    std::string addOn;
    bool renderer;
    std::string field;
    ParameterKind kind;
  };
  // The same field name appears with different kinds on purpose: X is an integer, a number or a
  // formula, and FILENAME a picture or an output file, depending on the add-on. A lookup by name
  // alone would fail here.
  const std::vector<Case> cases = {
      {"Draw bitmap", true, "FILENAME", ParameterKind::PictureFile},
      {"Bitmap writer", false, "FILENAME", ParameterKind::OutputFile},
      {"Bitmap writer", false, "RESOLUTION", ParameterKind::Enum},
      {"Bitmap writer", false, "PREFER", ParameterKind::Enum},
      {"Cross fade", true, "FROM", ParameterKind::Layer},
      {"Motion blur", true, "TRACES", ParameterKind::Integer},
      {"Sub bitmap", true, "X", ParameterKind::Integer},
      {"Zoomer", true, "X", ParameterKind::Number},
      {"Fill gradiant circle", true, "X", ParameterKind::Formula},
      {"Make gradiant", true, "BLACK", ParameterKind::Colour},
  };
  for (const Case& c : cases) {
    auto configuration = freshConfiguration(c.addOn, c.renderer);
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(parameterKind(*configuration, c.field), c.kind) << c.addOn << " " << c.field;
  }

  // A path where a picture is asked for, not where a formula is.
  auto picture = freshConfiguration("Draw bitmap");
  setParameter(*picture, "FILENAME", "pictures/a (1).png");
  EXPECT_STREQ(picture->FindString("FILENAME"), "pictures/a (1).png");
  auto circle = freshConfiguration("Fill gradiant circle");
  EXPECT_THROW(setParameter(*circle, "X", "pictures/a (1).png"), HostError);
  // The refused path must leave the default in place, so the check has to come before the value is
  // stored.
  EXPECT_STREQ(circle->FindString("X"), "0.5");

  // An enum kept as a sub-message: its selected index.
  auto movie = freshConfiguration("Bitmap writer", false);
  setParameter(*movie, "RESOLUTION", "3");
  BMessage choices;
  movie->FindMessage("RESOLUTION", &choices);
  EXPECT_EQ(choices.FindInt32("SELECTEDINDEX"), 3);
  EXPECT_EQ(formatParameter(*movie, "RESOLUTION"), "3");
  // Setting the index must not lose the choice texts kept beside it in the sub-message.
  EXPECT_STREQ(choices.FindString("POSSIBILITY4"), "800*600");

  // Without metadata the field's type decides: every string is a formula, whatever its name.
  BMessage bare;
  // The name that is a picture file in "Draw bitmap" is used again, now in a message that has no
  // metadata.
  bare.AddString("FILENAME", "0.5");
  EXPECT_EQ(parameterKind(bare, "FILENAME"), ParameterKind::Formula);
  EXPECT_THROW(setParameter(bare, "FILENAME", "/tmp/x.avi"), HostError);
}

TEST(FormulaAdvice, RejectedFormulasSayHowToWriteThem)
{
  // Each expected text is only a part of the message, so entries that begin with ";" or ":" check
  // just the advice added after the parser's own words. Characters count from 1: in "x^2" the ^ is
  // at character 2.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x^2", "operator not allowed here / values side by side (at character 2, \"^\"); here ^ after x is XOR: write x**2"},
      {"(x+1)^2", "; here ^ after a bracket is XOR: write (x+1)**2"},
      {"-x", "a number was expected (at character 1, \"-\"); a sign must stand right before a digit: write 0-x"},
      {"sin(-x)", "; a sign must stand right before a digit: write sin(0-x)"},
      {"2*-x", "; a sign must stand right before a digit: write 2*(0-x)"},
      {"0.5+", "; nothing follows the + at character 4: a value is missing after it"},
      {"(x+1", "brackets do not match: the ( at character 1 is never closed"},
      {"x+1)*2", ": the ) at character 4 has no opening bracket"},
      {"sin(x", ": the ( at character 4 is never closed"},
      {"frob(x)", "a number was expected (at character 1, \"frob\"); \"frob\" is no word of formulas (the functions are "
                  "Sin, Cos, Tan, Ln, Sqr, Sqrt, Abs, Arg, Zilch)"},
      {"Sqtr(x)", "\"Sqtr\" is no word of formulas: did you mean Sqrt?"},
      {"x $ 2", "a number was expected (at character 3, \"$\"); \"$\" is no part of a formula"},
      {"x mod 2", "operator not allowed here / values side by side (at character 3, \"mod\"); MOD takes whole numbers "
                  "only, and \"x\" is a real number"},
      {"7 % (x+1)", "; MOD takes whole numbers only, and \"(x+1)\" is a real number"},
      {"2.0 SHL 1", "; SHL takes whole numbers only, and \"2.0\" is a real number"},
      {"1/0", "division by zero (at character 2, \"/\")"},
      {"1 +", "(at character 3, \"+\"); nothing follows the + at character 3"},
      {"1 + (", "brackets do not match: the ( at character 5 is never closed"},
  };
  for (const auto& [text, expected] : cases) {
    const std::string problem = formulaProblem(text);
    EXPECT_NE(problem.find(expected), std::string::npos) << text << ": " << problem;
  }
  // An empty result means the formula is accepted. "Sin -1" passes because its sign stands right
  // before a digit, unlike the one in "sin(-x)".
  for (const char* good : {"x**2", "0-x", "3 -2", "1e-5*x", "Sin -1", "2.0^3"})
    EXPECT_EQ(formulaProblem(good), "") << good;
}

TEST(FormulaAdvice, AcceptedFormulasThatLikelyMeanSomethingElse)
{
  // An empty list means no warning. Only the doubtful part is quoted, so "x + 7 DIV 2" names "7
  // DIV 2", with 3 for the whole division and 3.5 for the real one. 2^3 gives 1 because binary 10
  // XOR 11 is 01. "4/2" stays silent since it has no fraction to drop.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"1/2", {"\"1/2\" divides whole numbers and drops the fraction (it gives 0): write 1.0/2 for 0.5"}},
      {"x + 7 DIV 2", {"\"7 DIV 2\" divides whole numbers and drops the fraction (it gives 3): write 7.0 DIV 2 for 3.5"}},
      {"2^3", {"\"2^3\" is XOR here (it gives 1): write 2**3 for a power"}},
      {"1/2*x", {}},  // "*" binds tighter: 1/(2*x), a real division
      {"4/2", {}},
      {"1.0/2", {}},
      {"x/2", {}},
      {"2.0^3", {}},
  };
  // Compares whole lists, so the wording, number and order of the warnings all count.
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(formulaWarnings(text), expected) << text;
}

TEST(Parameters, ValuesOutsideTheirRangeWarn)
{
  struct Case {
    std::string addOn;
    bool renderer;
    std::string assignment;
    std::string warning;  // "" for none
  };
  // Limits are inclusive, as the colour 1,0.5,0,1 shows, and the fourth channel is checked like
  // the others. Blanks around "-0.5" are gone from the warning. The LEVELS row shows that formula
  // warnings come through here too, with the field name in front.
  const std::vector<Case> cases = {
      {"Motion blur", true, "TRACES=5000", "TRACES = 5000 is outside 1 to 1000: more is capped at 1000"},
      {"Motion blur", true, "TRACES=10", ""},
      {"Motion blur", true, "DISTANCE= -0.5 ", "DISTANCE = -0.5 is outside 0 to 1: 0 or less takes no sample"},
      {"Motion blur", true, "DISTANCE=0.2*x", ""},  // not a constant
      {"Bitmap writer", false, "QUALITY=150", "QUALITY = 150 is outside 0 to 100: "},
      {"Bitmap writer", false, "PREFER=9", "PREFER = 9 is none of the choices (0: 320 × 200, "},
      {"Bitmap writer", false, "PREFER=4", ""},
      {"Solarize", true, "LEVELS=1/2", "LEVELS: \"1/2\" divides whole numbers"},
      {"One color", true, "FILLCOLOR=1.5,0,0,0", "FILLCOLOR = 1.5,0,0,0 has channels outside 0 to 1: channels beyond"},
      {"One color", true, "FILLCOLOR=0,0,0,-1", "FILLCOLOR = 0,0,0,-1 has channels outside 0 to 1: "},
      {"One color", true, "FILLCOLOR=1,0.5,0,1", ""},
  };
  for (const Case& c : cases) {
    auto configuration = freshConfiguration(c.addOn, c.renderer);
    ASSERT_NE(configuration, nullptr);
    // The assignment is evaluated as an argument, so the value is already set when valueWarnings
    // starts. Values out of range are still accepted here; they warn instead of throwing.
    const std::vector<std::string> warnings = valueWarnings(*configuration, setAssignment(*configuration, c.assignment));
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << c.assignment << ": " << (warnings.empty() ? "" : warnings[0]);
    } else {
      // Must stop the test on a wrong count, since the next line reads the first element. It also
      // catches a second warning for the same value.
      ASSERT_EQ(warnings.size(), 1u) << c.assignment;
      // rfind from position 0 can match only at the start, so this is a prefix test; the table may
      // therefore end a text midway, as after "QUALITY = 150 is outside 0 to 100: ".
      EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
    }
  }
}

} // namespace
