/*
 * Feeds formula texts to parse, parse_string and read_value and checks the terms they leave
 * behind. The calls share state that outlives them: summ and terms hold the list just read, while
 * lasterror and lastpos report failures, so tests that look at an error set it beforehand. The
 * table tests compare listings or stored fields; later ones cover the length limit, what a failure
 * leaves in place, and how far read_value moves its pointer. The last test checks read_value on
 * generated texts against a plain model built on sscanf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "formula_test_util.h"

namespace {

namespace K = FormulaKind;

// terms counts operators and function names as well as values, so "X OR 1" has three.
struct LexCase {
    const char* text;
    int terms;
    const char* listing;  // summ after parse_string, time 0.5 (at most three terms stay as lexed)
};

class Lexing : public testing::TestWithParam<LexCase> {};

TEST_P(Lexing, StoresTerms)
{
    const LexCase& c = GetParam();
    // X is replaced by the time while the text is read, which is why "x" lists as "0.5".
    parse(c.text, 0.5);
    EXPECT_EQ(terms, c.terms) << c.text;
    EXPECT_EQ(listing(), c.listing) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Words, Lexing, testing::Values(
    LexCase{"x", 1, "0.5 "},
    LexCase{"X", 1, "0.5 "},
    LexCase{"X OR 1", 3, "0.5 | 1 "},
    LexCase{"3 xor 1", 3, "3 ^ 1 "},
    LexCase{"3 And 1", 3, "3 & 1 "},
    LexCase{"7 Mod 2", 3, "7 % 2 "},
    LexCase{"7 DIV 2", 3, "7 / 2 "},
    LexCase{"1 SHL 2", 3, "1 << 2 "},
    LexCase{"8 shr 2", 3, "8 >> 2 "},
    LexCase{"2**3", 3, "2 ** 3 "},
    LexCase{"X=Y+3", 1, "0.5 "},
    LexCase{"???5", 1, "5 "},
    LexCase{"E", 1, "2.71828 "},
    LexCase{"Pi", 1, "3.14159 "}));

// Two values side by side get a Times term between them, so "3X" stores three terms. An imaginary
// suffix must be a small i directly after the digits: "2.5i" is one term, while "2.5I" and "2.5 i"
// are 2.5 times the constant i.
INSTANTIATE_TEST_SUITE_P(ImplicitProducts, Lexing, testing::Values(
    LexCase{"3X", 3, "3 * 0.5 "},
    LexCase{"X X", 3, "0.5 * 0.5 "},
    LexCase{"2pi", 3, "2 * 3.14159 "},
    LexCase{"2 e", 3, "2 * 2.71828 "},
    LexCase{"(X)(X)", 3, "0.5 * 0.5 "},
    LexCase{"2 i", 3, "2 * 1i "},
    LexCase{"2.5I", 3, "2.5 * 1i "},
    LexCase{"2.5 i", 3, "2.5 * 1i "},
    LexCase{"2 3", 3, "2 * 3 "}));

// After a value a sign is an operator, even when it touches the next digit as in "3 -2". At the
// start or after an operator it belongs to the number, so "3*-2" has three terms, not four.
INSTANTIATE_TEST_SUITE_P(Signs, Lexing, testing::Values(
    LexCase{"3 -2", 3, "3 - 2 "},
    LexCase{"3*-2", 3, "3 * -2 "},
    LexCase{"3 * +2.5", 3, "3 * 2.5 "},
    LexCase{" -5", 1, "-5 "},
    LexCase{"X+1", 3, "0.5 + 1 "}));

// The saturated case lists as -1 because the low 32 bits of a 64-bit LONG_MAX are all ones.
INSTANTIATE_TEST_SUITE_P(Numbers, Lexing, testing::Values(
    LexCase{"5i", 1, "5i "},
    LexCase{"2.5i", 1, "2.5i "},
    LexCase{"1.5e3i", 1, "1500i "},
    LexCase{"1e5", 1, "100000 "},
    LexCase{"12.", 1, "12 "},
    LexCase{"\t5", 1, "5 "},
    LexCase{"\n5 + 1", 3, "5 + 1 "},
    LexCase{"0x1A", 1, "26 "},
    LexCase{"10x", 3, "10 * 0.5 "},
    LexCase{"99999999999", 1, "1215752191 "},         // low 32 bits of the reading
    LexCase{"99999999999999999999", 1, "-1 "}));      // "%ld" saturates to LONG_MAX

// "^" lists unchanged after a whole number or X, but becomes the power "**" after a real literal,
// pi or i.
INSTANTIATE_TEST_SUITE_P(Caret, Lexing, testing::Values(
    LexCase{"X^2", 3, "0.5 ^ 2 "},
    LexCase{"2^3", 3, "2 ^ 3 "},
    LexCase{"2.0^2", 3, "2 ** 2 "},
    LexCase{"pi^2", 3, "3.14159 ** 2 "},
    LexCase{"i^2", 3, "1i ** 2 "}));

// A Whole term carries its value in whole and zeros in the two doubles; a Real term does the
// reverse, also for purely imaginary numbers.
struct KindCase {
    const char* text;
    int32_t kind;
    double real;
    double imaginary;
    int32_t whole;
};

class LiteralKind : public testing::TestWithParam<KindCase> {};

TEST_P(LiteralKind, StoresOneTerm)
{
    const KindCase& c = GetParam();
    // parse_string reads without evaluating, so the term is seen exactly as stored. Both checks
    // are fatal because summ[0] means nothing if reading failed.
    ASSERT_EQ(parse_string(c.text), 1) << c.text;
    ASSERT_EQ(terms, 1);
    EXPECT_EQ(summ[0].kind, c.kind) << c.text;
    EXPECT_EQ(summ[0].real, c.real) << c.text;
    EXPECT_EQ(summ[0].imaginary, c.imaginary) << c.text;
    EXPECT_EQ(summ[0].whole, c.whole) << c.text;
}

// "-2147483648" has to be read with its sign as one number, since 2147483648 alone does not fit in
// 32 bits.
INSTANTIATE_TEST_SUITE_P(Literals, LiteralKind, testing::Values(
    KindCase{"5", K::Whole, 0.0, 0.0, 5},
    KindCase{"-2147483648", K::Whole, 0.0, 0.0, INT32_MIN},
    KindCase{"5.0", K::Real, 5.0, 0.0, 0},
    KindCase{"0.1", K::Real, 0.1, 0.0, 0},
    KindCase{"-0.25", K::Real, -0.25, 0.0, 0},
    KindCase{"123456.789012", K::Real, 123456.789012, 0.0, 0},
    KindCase{"3.14159265358979323846", K::Real, 3.14159265358979323846, 0.0, 0},
    KindCase{"5i", K::Real, 0.0, 5.0, 0},
    KindCase{"5j", K::Real, 0.0, 5.0, 0},
    KindCase{"i", K::Real, 0.0, 1.0, 0}));

TEST(Lexing, TextAfterEqualsIsIgnoredAndKept)
{
    // A writable array, so that a change made to the text during parsing would show in the
    // comparison below.
    char text[] = "X=Y+3";
    EXPECT_EQ(parse(text, 2.0), 2.0);
    EXPECT_STREQ(text, "X=Y+3");
}

TEST(Lexing, SeventyEightTermsAreRead)
{
    // "Sin 1" and 38 times "+1": 2 + 76 terms.
    std::string text = "Sin 1";
    for (int i = 0; i < 38; ++i)
        text += "+1";
    // Cleared first, so that a code left by an earlier call is not taken for this one's.
    lasterror = 0;
    EXPECT_DOUBLE_EQ(parse(text.c_str(), 0.0), std::sin(1.0) + 38);
    EXPECT_EQ(lasterror, 0);
}

TEST(Lexing, SeventyNinthTermFails)
{
    std::string text = "Sin 1";
    for (int i = 0; i < 38; ++i)
        text += "+1";
    // The implicit product fails on its inserted Times term, which would already be the 79th.
    for (const char* more : {"+", "X"}) {  // an operator, or an implicit product
        lasterror = 0;
        // An arbitrary marker: this failure must leave lastpos as it was.
        lastpos = 12345;
        EXPECT_EQ(parse((text + more).c_str(), 0.0), 0.0);
        EXPECT_EQ(lasterror, 4) << more;
        EXPECT_EQ(lastpos, 12345) << more;
        EXPECT_EQ(terms, 78) << more;
    }
}

TEST(Lexing, FailureKeepsTermsStoredSoFar)
{
    // The "$" stops reading after 1, +, 2 and *, and these four terms stay in the list
    // unevaluated.
    parse("1 + 2 * $", 0.0);
    EXPECT_EQ(lasterror, 2);
    EXPECT_EQ(terms, 4);
    EXPECT_EQ(listing(), "1 + 2 * ");
}

TEST(ReadValue, MovesPastTheNumber)
{
    struct Case {
        const char* text;
        int used;
    };
    // The count includes leading blanks and the i suffix. In "1e" the exponent letter is consumed
    // although no digits follow.
    for (const Case& c : {Case{"12+", 2}, Case{"12.5*", 4}, Case{"2.5i+", 4}, Case{"-7 ", 2},
                          Case{" \t3", 3}, Case{"1e5X", 3}, Case{"1e", 2}}) {
        const char* p = c.text;
        FormulaTerm term{};
        EXPECT_EQ(read_value(&p, &term), 1) << c.text;
        EXPECT_EQ(p - c.text, c.used) << c.text;
    }
}

TEST(ReadValue, FailureLeavesPositionAndTerm)
{
    // Both the real and the whole reading must succeed. ".5" and "inf" are real numbers but give
    // no whole one, while "0x" gives a whole 0 but no real number.
    for (const char* text : {"", "\t", "- 5", ".5", "Sin", "inf", "-X", "0x", "0X+1"}) {
        const char* p = text;
        FormulaTerm term{77, 1.0, 2.0, 3};
        lasterror = 0;
        EXPECT_EQ(read_value(&p, &term), 0) << text;
        EXPECT_EQ(lasterror, 2) << text;
        // Compares the pointers, not the characters: the position must not move.
        EXPECT_EQ(p, text);
        EXPECT_EQ(term.kind, 77);
        EXPECT_EQ(term.whole, 3);
    }
}

}  // namespace

namespace {

// read_value as the two sscanf readings define it, without any shortcut.
int reference_read(const char* text, FormulaTerm* term, int* used)
{
    double real = 0.0;
    long whole = 0;
    int realLength = 0;
    int wholeLength = 0;
    char after = '\0';
    char ignored = '\0';
    // "%n" is not counted in the result, so 2 means a number and a following character were read,
    // and 1 means the number ended the text.
    const int realRead = std::sscanf(text, "%lg%n%c", &real, &realLength, &after);
    const int wholeRead = std::sscanf(text, "%ld%n%c", &whole, &wholeLength, &ignored);
    // Less than 1 also covers the negative result sscanf gives for an empty text.
    if (realRead < 1 || wholeRead < 1)
        return 0;
    // The suffix is tested first because "5i" has equal lengths and would otherwise pass as Whole.
    // Then the longer reading wins: for "5.0" the lengths are 3 and 1, giving Real; for "5" both
    // are 1, giving Whole.
    if (realRead == 2 && (after == 'i' || after == 'j')) {
        *term = FormulaTerm{FormulaKind::Real, 0.0, real, 0};
        *used = realLength + 1;
    } else if (realLength > wholeLength) {
        *term = FormulaTerm{FormulaKind::Real, real, 0.0, 0};
        *used = realLength;
    } else {
        *term = FormulaTerm{FormulaKind::Whole, 0.0, 0.0, static_cast<int32_t>(whole)};
        *used = wholeLength;
    }
    return 1;
}

TEST(ReadValue, AgreesWithTheSscanfReadings)
{
    static const char alphabet[] = "0123456789.-+eEijxX *,\t";
    // A fixed seed makes each run test the same texts.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper bits, because the low bits of such a generator repeat after short
        // periods.
        return (seed >> 16) & 0x7fff;
    };
    for (int round = 0; round < 50000; ++round) {
        // At most 20 characters are written, so the zeroed rest ends the string.
        char text[24] = {};
        const int length = 1 + static_cast<int>(next() % 20);
        for (int k = 0; k < length; ++k) {
            // Mostly digits, so that long numbers occur too.
            text[k] = next() % 2 ? static_cast<char>('0' + next() % 10)
                                 : alphabet[next() % (sizeof alphabet - 1)];
        }
        FormulaTerm expected{-1, 0.0, 0.0, 0};
        int expectedUsed = 0;
        const int expectedResult = reference_read(text, &expected, &expectedUsed);
        FormulaTerm term{-1, 0.0, 0.0, 0};
        const char* p = text;
        ASSERT_EQ(read_value(&p, &term), expectedResult) << text;
        // For a refused text the result is all there is to compare.
        if (expectedResult == 0)
            continue;
        ASSERT_EQ(p - text, expectedUsed) << text;
        ASSERT_EQ(term.kind, expected.kind) << text;
        ASSERT_EQ(term.whole, expected.whole) << text;
        // Compares bits, so that -0.0 and 0.0 count as different, as with "-0.0".
        ASSERT_EQ(std::memcmp(&term.real, &expected.real, sizeof(double)), 0) << text;
        ASSERT_EQ(std::memcmp(&term.imaginary, &expected.imaginary, sizeof(double)), 0) << text;
    }
}

}  // namespace
