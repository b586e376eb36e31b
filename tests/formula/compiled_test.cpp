// The compiled form against parse: the same value, the same failures, for every text of
// the formula tests and of the fuzz corpus, at times that reach the edge cases; and with
// the words of a document, the same value for every text that parse accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "CompiledFormula.h"
#include "formula_test_util.h"
#include "parser.h"

namespace {

using trovix_formula::CompiledFormula;

// from only serves the failure messages: the file name for a text out of a test source, the whole
// path for a fuzz input.
struct Sample {
    std::string text;
    std::string from;
};

// The string literals of a C++ source, escapes resolved (the tests' formula texts).
std::vector<std::string> stringLiterals(const std::string& source)
{
    std::vector<std::string> texts;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\'' && i + 2 < source.size()) {  // a character literal: '"' is no string
            // Leaves i on the closing quote, which the loop's own step then passes: 2 characters
            // on for 'a', 3 for an escape such as '\n'.
            i += source[i + 1] == '\\' ? 3 : 2;
            continue;
        }
        // Quotes and apostrophes in a line comment must not open a text. A comment that runs to
        // the end of the source without a newline ends the scan.
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos)
                break;
            continue;
        }
        if (source[i] != '"')
            continue;
        std::string text;
        // Stops on the closing quote, so the outer loop goes on after it. Literals that C++ would
        // join are kept as separate texts.
        for (++i; i < source.size() && source[i] != '"'; ++i) {
            if (source[i] != '\\') {
                text += source[i];
                continue;
            }
            const char c = source[++i];
            // Only \t, \n and \0 are translated. Any other escaped character stands for itself, so
            // an escaped quote joins the text instead of ending it.
            text += c == 't' ? '\t' : c == 'n' ? '\n' : c == '0' ? '\0' : c;
        }
        // The texts are handed on as C strings, so one with a zero inside would be tested cut
        // short.
        if (text.find('\0') == std::string::npos)
            texts.push_back(text);
    }
    return texts;
}

std::string contents(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes of the fuzz inputs as they are. A file that cannot be opened
    // gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<Sample> corpus()
{
    std::vector<Sample> samples;
    // Takes every literal of the sources, include names and messages too; those that are no
    // formulas still have to fail alike in both evaluators.
    for (const auto& entry : std::filesystem::directory_iterator(TROVIX_FORMULA_TESTS)) {
        if (entry.path().extension() != ".cpp")
            continue;
        for (const std::string& text : stringLiterals(contents(entry.path())))
            samples.push_back({text, entry.path().filename().string()});
    }
    const std::filesystem::path fuzz = std::filesystem::path(TROVIX_FUZZ_DIR);
    for (const char* kind : {"corpus", "regressions"}) {
        const std::filesystem::path dir = fuzz / kind / "formula";
        // directory_iterator throws on a directory that does not exist, so a missing kind is
        // passed over.
        if (!std::filesystem::is_directory(dir))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string bytes = contents(entry.path());
            // Cuts at the first zero byte, where a C string ends. Without one, find gives npos and
            // substr keeps everything.
            samples.push_back({bytes.substr(0, bytes.find('\0')), entry.path().string()});
        }
    }
    return samples;
}

// Both zeros are listed because sameBits tells them apart. Squaring 1e300 overflows to infinity,
// and squaring 1e-300 underflows to 0.
const double times[] = {0.0, -0.0, 0.5, 1.0, 1.5, 2.0, -3.25, 1e-300, 1e300, 12345.678,
                        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};

// Stricter than == for zeros, as 0.0 and -0.0 differ here, yet a NaN matches another with the same
// bits, which == would refuse.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const DocumentWordsForTests documentWords;

TEST(Compiled, GivesWhatParseGivesForEveryTextOfTheCorpus)
{
    const std::vector<Sample> samples = corpus();
    ASSERT_GT(samples.size(), 300u);  // both corpora were found
    size_t accepted = 0;
    for (const Sample& s : samples) {
        const CompiledFormula compiled(s.text.c_str());
        const CompiledFormula withWords(s.text.c_str(), &documentWords);  // inside a document
        accepted += compiled.accepted();
        // Holds in one direction only: a text such as "T" is accepted with the words and rejected
        // without them.
        if (compiled.accepted()) {
            EXPECT_TRUE(withWords.accepted()) << s.text;
        }
        for (double time : times) {
            // parse reports through these variables, so they are reset each time; otherwise the
            // failure of an earlier text or time could be taken for this one's.
            lasterror = 0;
            lastpos = -7;
            const double expected = parse(s.text.c_str(), time);
            // Copied before the compiled form runs, so the comparison does not hang on what
            // evaluate does to lasterror.
            const int error = lasterror;
            FormulaTerm term;
            const int code = compiled.evaluate(time, &term);
            if (error == 0) {
                ASSERT_EQ(code, 0) << s.text << " at " << time << " (" << s.from << ")";
                EXPECT_TRUE(sameBits(compiled.valueAt(time), expected)) << s.text << " at " << time;
                // parse leaves its result in var and its term count in terms. Both are read after
                // the compiled calls, so these must not write to them.
                EXPECT_EQ(term.kind, var.kind) << s.text;
                EXPECT_EQ(compiled.termsAfterBrackets(), terms) << s.text;
                EXPECT_EQ(withWords.evaluate(time, &documentWords, &term), 0) << s.text;
                EXPECT_TRUE(sameBits(withWords.valueAt(time, &documentWords), expected)) << s.text << " at " << time;
                continue;
            }
            EXPECT_NE(code, 0) << s.text << " at " << time << " (" << s.from << ")";
            EXPECT_EQ(compiled.valueAt(time), 0.0) << s.text;
            // A division by zero can depend on the time, so code 7, like any failure of an
            // accepted text, is compared with what evaluate returns at this time, not with the
            // stored reason.
            if (!compiled.accepted() && error != 7) {
                // Rejected whatever the time: the same reason at the same place.
                EXPECT_EQ(compiled.error().code, error) << s.text;
                // For code 4 the compiled form names no term, so -1 is expected whatever lastpos
                // holds.
                EXPECT_EQ(compiled.error().term, error == 4 ? -1 : lastpos) << s.text;
            } else {
                EXPECT_EQ(code, error) << s.text << " at " << time;
            }
        }
    }
    // Without this the test would also pass if nearly every text were rejected by both sides.
    EXPECT_GT(accepted, samples.size() / 4);
}

// Texts at the edges of the real and complex tables: an imaginary part that is 0 at one
// time only, signed zeros, infinities and NaN from the times above. (They are part of
// the corpus of the test before, which reads the texts of these files.)
const char* const edges[] = {
    "(X*i)*2", "X*i*i", "(X*i)/(X*i)", "1/(X-X)", "(0-X)*0", "X**0.5", "(X**2)/X", "Sin(X*i)", "Abs(X*i)",
    "Arg(X)", "Arg(0-X)", "X*1e308*10", "0.0-X*0", "X - X", "1/X/X", "e**X", "2.0**X", "X**X", "i**X",
    "Zilch X + X", "Ln X * 0", "(X+i)-i", "X*2+3*4-5/X", "(1 + 2 * X)*4", "X/(1+2)", "Sqr(X)-Sqr(X+1)",
    "(2*X)/(0*X)", "1-X*2+3", "Cos(X)**2 + Sin(X)**2", "X*(1+0i)", "X*(0+1i)*(0-1i)", "(X i) / 2",
};

// Acceptance promises no value: "1/(X-X)" divides by zero at every finite time, but X is unknown
// when the text is compiled.
TEST(Compiled, TheEdgeTextsAreAccepted)
{
    for (const char* text : edges)
        EXPECT_TRUE(CompiledFormula(text).accepted()) << text;
}

TEST(Compiled, WhatDoesNotDependOnTheTimeIsComputedOnce)
{
    EXPECT_TRUE(CompiledFormula("0.4*cos((1/5.5)*pi*2) + 0.5").isConstant());
    EXPECT_TRUE(CompiledFormula("(1 + 2 * 3) MOD 4").isConstant());
    EXPECT_FALSE(CompiledFormula(" x ").isConstant());
    EXPECT_FALSE(CompiledFormula("Zilch X").isConstant());
    // 1 + 2 * 3 is 7 and 7 MOD 4 is 3; the time 9.0 plays no part.
    EXPECT_EQ(CompiledFormula("(1 + 2 * 3) MOD 4").valueAt(9.0), 3.0);
}

// term counts from 0 and end is exclusive: in "0.5 + frob" the number and the plus are terms 0 and
// 1, so frob is term 2, at characters 6 to 10.
struct Rejected {
    const char* text;
    int code;
    int term;
    int begin, end;  // the characters the reason is about
};

// GoogleTest finds this by argument type and prints the text instead of the bytes of the struct.
void PrintTo(const Rejected& r, std::ostream* out) { *out << r.text; }

class CompiledRejects : public testing::TestWithParam<Rejected> {};

TEST_P(CompiledRejects, AtOnceWithTheReasonAndWhere)
{
    const Rejected& r = GetParam();
    // Nothing is evaluated here: the constructor alone must find the reason and the place.
    const CompiledFormula compiled(r.text);
    EXPECT_FALSE(compiled.accepted()) << r.text;
    EXPECT_EQ(compiled.error().code, r.code) << r.text;
    EXPECT_EQ(compiled.error().term, r.term) << r.text;
    EXPECT_EQ(compiled.error().begin, r.begin) << r.text;
    EXPECT_EQ(compiled.error().end, r.end) << r.text;
}

INSTANTIATE_TEST_SUITE_P(Reasons, CompiledRejects, testing::Values(
    Rejected{"floor(x)", 2, 0, 0, 5},
    Rejected{"0.5 + frob", 2, 2, 6, 10},
    Rejected{"x mod 2", 6, 1, 2, 5},
    Rejected{"x ^ 2", 6, 1, 2, 3},
    Rejected{"(x+1", 5, 0, 0, 1},
    Rejected{"x+1)", 5, 3, 3, 4},
    Rejected{"1/0", 7, 1, 1, 2},
    Rejected{"0.5 +", 6, 1, 4, 5},
    Rejected{"", 9, 0, 0, 0},
    Rejected{"Sin", 9, 0, 0, 3}));

TEST(Compiled, ADivisionByZeroAtOneTimeOnlyIsAccepted)
{
    const CompiledFormula compiled("1/X");
    EXPECT_TRUE(compiled.accepted());
    FormulaTerm term;
    // The divisor is known only now, so the failure comes from evaluate; valueAt turns the same
    // failure into 0.0.
    EXPECT_EQ(compiled.evaluate(0.0, &term), 7);
    EXPECT_EQ(compiled.valueAt(0.0), 0.0);
    EXPECT_EQ(compiled.valueAt(4.0), 0.25);
}

TEST(Compiled, LeavesTheModuleStateAlone)
{
    // Marks that survive only if neither compiling nor valueAt writes to the state parse uses,
    // even for a text that fails.
    lasterror = 123;
    lastpos = 45;
    var = FormulaTerm{FormulaKind::Whole, 0.0, 0.0, 77};
    const CompiledFormula bad("1/0 + (");
    const CompiledFormula good("X*2");
    EXPECT_EQ(good.valueAt(3.0), 6.0);
    EXPECT_EQ(bad.valueAt(3.0), 0.0);
    EXPECT_EQ(lasterror, 123);
    EXPECT_EQ(lastpos, 45);
    EXPECT_EQ(var.whole, 77);
}

TEST(Compiled, WholeDivisionsOfNumbersAreNamed)
{
    const CompiledFormula compiled("x + 7 DIV 2 + 1/2*x");  // 1/(2*x) divides by a real
    ASSERT_EQ(compiled.wholeDivisions().size(), 1u);
    // The 7 is at character 4 and the 2 at character 10, so the span over both operands ends,
    // exclusively, at 11.
    EXPECT_EQ(compiled.wholeDivisions()[0].leftBegin, 4);
    EXPECT_EQ(compiled.wholeDivisions()[0].rightEnd, 11);
    EXPECT_EQ(compiled.wholeDivisions()[0].left, 7);
    EXPECT_EQ(compiled.wholeDivisions()[0].right, 2);
}

TEST(Compiled, AFailedOperatorNamesItsOperandsAsTheyWereGrouped)
{
    const CompiledFormula compiled("1 + x mod 2");  // (1 + x) MOD 2
    ASSERT_EQ(compiled.error().code, 6);
    // Plus binds tighter than MOD, so the left operand is all of "1 + x", characters 0 to 5, and
    // not just the x beside the operator.
    EXPECT_EQ(compiled.error().leftBegin, 0);
    EXPECT_EQ(compiled.error().leftEnd, 5);
    EXPECT_EQ(compiled.error().rightBegin, 10);
    EXPECT_EQ(compiled.error().rightEnd, 11);
}

}  // namespace
