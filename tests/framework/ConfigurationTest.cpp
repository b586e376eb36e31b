/*
 * Checks a configuration message whose string fields are evaluated as formulas of a time. The
 * tests change fields through the ordinary message calls and ask FindFormular again, often at the
 * same time, so that an outdated remembered value shows up as a wrong number. parse is the
 * reference, for the bits of the value and for the thread's state it leaves behind.
 * EffectParameters is tested on top of this, by counting how often it resolves a set of values.
 * Threads share a configuration only for reading; its texts change while none of them runs. The
 * rendering cache is separate: it exists between startRendering and endRendering and is filled by
 * refreshCache.
 */
#include "TrovixAddOnConfiguration.h"
#include "ColorMessage.h"
#include "EffectParameters.h"
#include "parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <thread>
#include <vector>

namespace {

// Mixes field types on purpose of the index tests: with the add-on name there are three strings,
// which count as formulas, beside an int32 and a message, which do not.
class BlurLikeConfiguration : public TrovixAddOnConfiguration {
public:
  BlurLikeConfiguration() : TrovixAddOnConfiguration("Motion blur")
  {
    // The order of the strings sets their indices: after the name at 0, DEGREE is 1 and DISTANCE
    // 2, in getIndexOf as in the cache.
    AddString("DEGREE", " x ");
    AddString("DISTANCE", "0.10");
    AddInt32("TRACES", 10);
    ColorMessage white(Color(1, 1, 1, 0));
    // AddMessage stores a copy, so the local colour may go when the constructor ends.
    AddMessage("WHITE", &white);
  }
};

TEST(Configuration, NameIsTheFirstFieldAndCountsAsFormula)
{
  BlurLikeConfiguration c;
  EXPECT_EQ(c.what, 0u);
  const char* first = nullptr;
  type_code type;
  // Asks for a field of any type, so this holds only if the name is added before the fields of the
  // derived class.
  ASSERT_EQ(c.GetInfo(B_ANY_TYPE, 0, &first, &type), B_OK);
  EXPECT_STREQ(first, "ADDONNAME");
  EXPECT_STREQ(c.getAddOnName(), "Motion blur");
  c.setAddOnName("Other");
  EXPECT_STREQ(c.getAddOnName(), "Other");

  EXPECT_EQ(c.getNumberOfFormulars(), 3);
  EXPECT_EQ(c.getIndexOf("ADDONNAME"), 0);
  EXPECT_EQ(c.getIndexOf("DEGREE"), 1);
  EXPECT_EQ(c.getIndexOf("DISTANCE"), 2);
  // TRACES exists but is no string, so it has no formula index; the next check shows that case
  // counts in names.
  EXPECT_EQ(c.getIndexOf("TRACES"), -1);
  EXPECT_EQ(c.getIndexOf("degree"), -1);

  c.AddFormular("NEW");
  // The new entry is a message and not a string, so the number of formulas stays at 3.
  EXPECT_EQ(c.getNumberOfFormulars(), 3);
  BMessage entry;
  ASSERT_EQ(c.FindMessage("NEW", &entry), B_OK);
  EXPECT_STREQ(entry.FindString("CLASSTYPE"), "FORMULAR");
  BMessage inner(7);
  ASSERT_EQ(entry.FindMessage("CONFIGURATION", &inner), B_OK);
  EXPECT_TRUE(inner.IsEmpty());
}

TEST(Configuration, FormulasAndColours)
{
  BlurLikeConfiguration c;
  EXPECT_DOUBLE_EQ(c.FindFormular("DEGREE", 2.5), 2.5);
  EXPECT_DOUBLE_EQ(c.FindFormular("DISTANCE", 9), 0.10);
  // A missing field and one of another type both give 0.0, so a caller cannot tell them from a
  // formula whose value is 0.
  EXPECT_DOUBLE_EQ(c.FindFormular("MISSING", 1), 0.0);
  EXPECT_DOUBLE_EQ(c.FindFormular("TRACES", 1), 0.0); // not a string field

  const Color white = c.FindColor("WHITE");
  EXPECT_EQ(white, Color(1, 1, 1, 0));
  // A colour that is not found comes back with all four components 0.
  EXPECT_EQ(c.FindColor("BLACK"), Color(0, 0, 0, 0));
}

TEST(Configuration, RememberedValuesFollowTheText)
{
  BlurLikeConfiguration c;
  EXPECT_DOUBLE_EQ(c.FindFormular("DEGREE", 1.0), 1.0);
  c.ReplaceString("DEGREE", "x*2");
  // Asked at the same time as before the change: a value remembered by name and time alone would
  // still be 1.0.
  EXPECT_DOUBLE_EQ(c.FindFormular("DEGREE", 1.0), 2.0);
  c.ReplaceString("DEGREE", "(");
  // A text that does not parse gives 0.0, not the last good value.
  EXPECT_DOUBLE_EQ(c.FindFormular("DEGREE", 1.0), 0.0);
}

TEST(Configuration, RememberedValuesFollowEveryKindOfChange)
{
  BlurLikeConfiguration c;
  EXPECT_DOUBLE_EQ(c.FindFormular("DISTANCE", 1.0), 0.10);
  // Removed and added again under the same name, at the same time.
  c.RemoveName("DISTANCE");
  EXPECT_DOUBLE_EQ(c.FindFormular("DISTANCE", 1.0), 0.0);
  c.AddString("DISTANCE", "x+1");
  EXPECT_DOUBLE_EQ(c.FindFormular("DISTANCE", 1.0), 2.0);

  // Assigned from another configuration.
  BlurLikeConfiguration other;
  other.ReplaceString("DISTANCE", "x*10");
  // Assignment replaces the fields, so the 2.0 remembered for "x+1" at this same time must not be
  // given again.
  c = other;
  EXPECT_DOUBLE_EQ(c.FindFormular("DISTANCE", 1.0), 10.0);

  // A copy answers its own text, the original keeps its own.
  BlurLikeConfiguration copy(c);
  copy.ReplaceString("DISTANCE", "x*100");
  EXPECT_DOUBLE_EQ(copy.FindFormular("DISTANCE", 1.0), 100.0);
  EXPECT_DOUBLE_EQ(c.FindFormular("DISTANCE", 1.0), 10.0);

  // A configuration made where another one was destroyed answers its own text.
  for (int i = 0; i < 20; i++) {
    // The allocator may hand out the address just freed. The text alternates between x and x+x, so
    // an answer remembered by address alone would be 3.0 where 6.0 is due, or the reverse.
    auto* made = new BlurLikeConfiguration;
    made->ReplaceString("DISTANCE", i % 2 ? "x" : "x+x");
    EXPECT_DOUBLE_EQ(made->FindFormular("DISTANCE", 3.0), i % 2 ? 3.0 : 6.0);
    delete made;
  }
}

TEST(Configuration, NamesAreComparedByTheirText)
{
  BlurLikeConfiguration c;
  // The same buffer holding one name, then another.
  char name[16] = "DEGREE";
  EXPECT_DOUBLE_EQ(c.FindFormular(name, 4.0), 4.0);
  // The pointer stays the same while the name changes, so a comparison of pointers would answer
  // with the 4.0 of DEGREE.
  std::strcpy(name, "DISTANCE");
  EXPECT_DOUBLE_EQ(c.FindFormular(name, 4.0), 0.10);
  std::strcpy(name, "DEGREE");
  EXPECT_DOUBLE_EQ(c.FindFormular(name, 4.0), 4.0);

  // Long names are answered too (they are not remembered).
  const std::string longName(100, 'L');
  c.AddString(longName.c_str(), "x*3");
  EXPECT_DOUBLE_EQ(c.FindFormular(longName.c_str(), 2.0), 6.0);
  c.ReplaceString(longName.c_str(), "x*4");
  EXPECT_DOUBLE_EQ(c.FindFormular(longName.c_str(), 2.0), 8.0);
  // A null name is allowed and is answered like a missing field.
  EXPECT_DOUBLE_EQ(c.FindFormular(nullptr, 2.0), 0.0);
}

TEST(Configuration, RememberedValuesEqualTheEvaluatedText)
{
  // Many configurations, fields and times through the same thread's memory: every
  // answer is bit for bit what the evaluator gives for the text.
  std::vector<BlurLikeConfiguration> many(40);
  for (size_t i = 0; i < many.size(); i++)
    many[i].ReplaceString("DEGREE", ("Sin(x*" + std::to_string(i) + ")+x/3").c_str());
  // The later rounds repeat the same 30 times for all 40 configurations, so answers may come from
  // memory as well as from a fresh evaluation.
  for (int round = 0; round < 3; round++) {
    for (int k = 0; k < 30; k++) {
      const double time = k * 0.037;
      for (auto& c : many) {
        const double remembered = c.FindFormular("DEGREE", time);
        const double evaluated = parse(c.FindString("DEGREE"), time);
        EXPECT_EQ(std::memcmp(&remembered, &evaluated, sizeof remembered), 0);
        EXPECT_EQ(c.FindFormular("DISTANCE", time), parse("0.10", time));
      }
    }
  }
}

TEST(Configuration, EffectParametersFollowTheConfigurationAndTheTime)
{
  struct Values {
    double degree, distance;
    int32 traces;
  };
  // Static, so that the lambda can count without capturing anything.
  static int resolutions = 0;
  auto resolve = [](const TrovixAddOnConfiguration& c, double time, Values& v) {
    resolutions++;
    v = {c.FindFormular("DEGREE", time), c.FindFormular("DISTANCE", time), c.FindInt32("TRACES", 0)};
  };
  EffectParameters<Values> parameters;
  BlurLikeConfiguration c;
  EXPECT_EQ(parameters.at(c, 0, 2.0, resolve).degree, 2.0);
  EXPECT_EQ(parameters.at(c, 0, 2.0, resolve).distance, 0.10);
  // Both reads above had the same configuration, reading and time, so the second must use the
  // values resolved for the first.
  EXPECT_EQ(resolutions, 1); // once for the configuration at that time
  EXPECT_EQ(parameters.at(c, 0, 3.0, resolve).degree, 3.0);
  c.ReplaceString("DEGREE", "x*5");
  EXPECT_EQ(parameters.at(c, 0, 3.0, resolve).degree, 15.0);
  c.ReplaceInt32("TRACES", 4);
  // A change to a field that is no formula must make the values resolve anew too.
  EXPECT_EQ(parameters.at(c, 0, 3.0, resolve).traces, 4);
  // Another configuration, and many side by side, each answer their own values.
  BlurLikeConfiguration other;
  EXPECT_EQ(parameters.at(other, 0, 3.0, resolve).degree, 3.0);
  EXPECT_EQ(parameters.at(c, 0, 3.0, resolve).degree, 15.0);
  std::vector<BlurLikeConfiguration> many(20);
  for (size_t i = 0; i < many.size(); i++)
    many[i].ReplaceString("DEGREE", ("x+" + std::to_string(i)).c_str());
  for (int round = 0; round < 2; round++) {
    for (size_t i = 0; i < many.size(); i++)
      EXPECT_EQ(parameters.at(many[i], 0, 1.0, resolve).degree, 1.0 + double(i));
  }
  const int before = resolutions;
  EXPECT_EQ(parameters.at(many[0], 0, 1.0, resolve).degree, 1.0);
  EXPECT_EQ(parameters.at(many[0], 0, 1.0, resolve).degree, 1.0);
  // The other configurations may have displaced the values of many[0], so one resolution is
  // allowed, but the second of the two calls must find what the first one left.
  EXPECT_LE(resolutions, before + 1);
  // Another reading of the configuration (a new rendering run) resolves anew.
  const int read = resolutions;
  // Only the second argument differs from the calls before, and that alone must force one
  // resolution; the repeat with the same argument must not.
  parameters.at(many[0], 1, 1.0, resolve);
  EXPECT_EQ(resolutions, read + 1);
  parameters.at(many[0], 1, 1.0, resolve);
  EXPECT_EQ(resolutions, read + 1);
}

TEST(Configuration, FormulasAreThreadSafe)
{
  BlurLikeConfiguration c;
  c.ReplaceString("DEGREE", "Sin(x)*2+x*x");
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so the counters need no lock; they are read after the
  // joins.
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; i++) {
        // Each thread goes through its 50 times 40 times over, and the ranges of neighbouring
        // threads overlap.
        const double time = (i % 50) * 0.1 + t;
        const double expected = std::sin(time) * 2 + time * time;
        // The reference is computed in C++ rather than by the evaluator, hence a tolerance instead
        // of equal bits.
        if (std::abs(c.FindFormular("DEGREE", time) - expected) > 1e-12)
          wrong[t]++;
      }
    });
  }
  for (auto& th : threads)
    th.join();
  for (int t = 0; t < 8; t++)
    EXPECT_EQ(wrong[t], 0);
}

// The texts are compiled on the first evaluation after a change, by whichever render
// thread comes first; the others wait for it or read what it made.
TEST(Configuration, FormulasCompiledAfterEachChangeAreSharedByTheThreads)
{
  BlurLikeConfiguration c;
  const char* texts[] = {"x*3", "Sin(x) + 1/x", "(1 + 2 * 3) MOD 4", "x MOD 2"};
  for (const char* text : texts) {
    // No thread is running here, as those of the previous text were joined at the end of the pass.
    c.ReplaceString("DEGREE", text);
    std::vector<std::thread> threads;
    std::vector<int> wrong(6, 0);
    for (int t = 0; t < 6; t++) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < 200; i++) {
          // The shift by t makes the threads start at different times and takes x below 0; threads
          // 0 to 4 also meet x = 0, where 1/x fails and both sides give 0.0.
          const double time = (i % 20) * 0.25 - t;
          const double expected = parse(text, time);
          const double value = c.FindFormular("DEGREE", time);
          // Bits must match, except that two NaNs count as equal whatever their bits.
          if (std::memcmp(&value, &expected, sizeof value) != 0 && !(std::isnan(value) && std::isnan(expected)))
            wrong[t]++;
        }
      });
    }
    for (auto& th : threads)
      th.join();
    for (int t = 0; t < 6; t++)
      EXPECT_EQ(wrong[t], 0) << text;
  }
}

// FindFormular is parse of the text: what parse leaves in the module state, it leaves.
TEST(Configuration, FindFormularLeavesTheStateParseLeaves)
{
  BlurLikeConfiguration c;
  struct Case {
    const char* text;
    double time;
  };
  for (const Case& k : {Case{"x*3", 2.0}, Case{"1+2i", 1.0}, Case{"2*3", 0.0}, Case{"1/x", 0.0}, Case{"(1", 0.0},
                        Case{"x MOD 2", 1.0}, Case{"", 0.0}}) {
    c.ReplaceString("DEGREE", k.text);
    lasterror = 0;
    lastpos = -5;
    const double expected = parse(k.text, k.time);
    // Everything is copied before FindFormular runs, since it writes to the same variables.
    const FormulaTerm expectedVar = var;
    const int expectedError = lasterror;
    const int expectedPosition = lastpos;
    const int expectedTerms = terms;
    lasterror = 0;
    lastpos = -5;
    // Cleared to values other than those parse left, so that a FindFormular that sets nothing
    // cannot pass on leftovers.
    var = FormulaTerm{};
    terms = -1;
    EXPECT_EQ(c.FindFormular("DEGREE", k.time), expected) << k.text;
    EXPECT_EQ(lasterror, expectedError) << k.text;
    // The position is compared only after a failure; without an error both sides become 0.
    EXPECT_EQ(lasterror != 0 ? lastpos : 0, expectedError != 0 ? expectedPosition : 0) << k.text;
    EXPECT_EQ(var.kind, expectedVar.kind) << k.text;
    EXPECT_EQ(var.real, expectedVar.real) << k.text;
    EXPECT_EQ(var.imaginary, expectedVar.imaginary) << k.text;
    EXPECT_EQ(var.whole, expectedVar.whole) << k.text;
    EXPECT_EQ(terms, expectedTerms) << k.text;
  }
}

TEST(Configuration, CacheIsRefreshedOncePerTime)
{
  BlurLikeConfiguration c;
  EXPECT_EQ(c.getCache(), nullptr);
  c.startRendering();
  ASSERT_NE(c.getCache(), nullptr);
  // -1.0 stands for no time evaluated yet, which is why asking for that very time does nothing.
  EXPECT_EQ(c.getCachedTime(), -1.0);

  c.refreshCache(-1.0); // the time already "cached": nothing is evaluated
  EXPECT_EQ(c.getCachedTime(), -1.0);

  c.refreshCache(3.0);
  // The slots follow the formula indices, so DEGREE is in slot 1; slot 0 belongs to the add-on
  // name.
  EXPECT_DOUBLE_EQ(c.getCache()[1], 3.0);
  EXPECT_DOUBLE_EQ(c.getCache()[2], 0.10);

  // The same time is not evaluated again, even though the text changed.
  c.ReplaceString("DEGREE", "x*10");
  c.refreshCache(3.0);
  EXPECT_DOUBLE_EQ(c.getCache()[1], 3.0);
  c.refreshCache(4.0);
  // A new time evaluates the changed text: 4.0 times 10 is 40.0.
  EXPECT_DOUBLE_EQ(c.getCache()[1], 40.0);

  c.endRendering();
  EXPECT_EQ(c.getCache(), nullptr);
  EXPECT_EQ(c.getCachedTime(), -1.0);
  c.refreshCache(5.0); // without a cache: no crash, nothing stored
  // Ending a second time, with the cache already gone, must do no harm.
  c.endRendering();
}

TEST(Configuration, CopiesAreIndependentMessages)
{
  BlurLikeConfiguration c;
  c.startRendering();
  // Copied while c has a cache: the copy must start without one, not share the pointer.
  TrovixAddOnConfiguration copy(c);
  EXPECT_EQ(copy.getCache(), nullptr);
  // The casts choose the comparison of the messages, so the fields count and the cache does not.
  EXPECT_TRUE(static_cast<const BMessage&>(copy) == static_cast<const BMessage&>(c));
  copy.ReplaceString("DEGREE", "1");
  EXPECT_STREQ(c.FindString("DEGREE"), " x ");
}

} // namespace
