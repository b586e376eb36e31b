/*
 * Feeds formula texts to parse and checks the value it returns or the error it leaves behind. The
 * second argument of parse is the value of X. Results also pass through globals: lasterror and
 * lastpos describe a failure and var holds the full result, so tests preset the error globals
 * before a call. Value and error tables drive the two parameterised suites, and plain tests cover
 * direct calls and the state left in var.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "formula_test_util.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct ValueCase {
    const char* text;
    double time;
    double expected;  // NaN: a NaN is expected
    // Zero suits whole numbers and infinities; results that may differ in their last bits need a
    // margin.
    double tolerance; // 0: exactly
};

class Evaluation : public testing::TestWithParam<ValueCase> {};

TEST_P(Evaluation, GivesValue)
{
    // -1 is no error code used here, so a stray write to lasterror would show.
    const ValueCase& c = GetParam();
    lasterror = -1;  // success must not touch it
    const double value = parse(c.text, c.time);
    EXPECT_EQ(lasterror, -1) << c.text;
    // NaN compares unequal even to itself, so it needs a branch of its own.
    if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(value)) << c.text << " gave " << value;
    else if (c.tolerance == 0.0)
        EXPECT_EQ(value, c.expected) << c.text;
    else
        EXPECT_NEAR(value, c.expected, c.tolerance) << c.text;
}

// Whole operands stay whole: 7/2 is 3, 2**-1 is 1, and 2**31 wraps to the lowest 32-bit value. A
// shift count counts modulo 32, so 1 << 33 is 1 << 1 = 2. Complex results return their real part:
// the principal cube root of -8.0 is 1 + 1.732i, giving 1.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, Evaluation, testing::Values(
    ValueCase{"2*3", 2.0, 6.0, 0},
    ValueCase{"5", 2.0, 5.0, 0},
    ValueCase{"7/2", 2.0, 3.0, 0},
    ValueCase{"7.0/2", 2.0, 3.5, 0},
    ValueCase{"X**2", 2.0, 4.0, 1e-12},
    ValueCase{"2X", 2.0, 4.0, 0},
    ValueCase{"Sin(X)*2", 2.0, 1.8185948536513634, 1e-15},
    ValueCase{"Abs(3+4i)", 2.0, 5.0, 0},
    ValueCase{"Arg(i)", 2.0, std::numbers::pi / 2, 0},
    ValueCase{"i*i", 2.0, -1.0, 0},
    ValueCase{"(-8.0)**(1.0/3.0)", 2.0, 1.0, 1e-12},
    ValueCase{"2**10", 2.0, 1024.0, 0},
    ValueCase{"2**-1", 2.0, 1.0, 0},
    ValueCase{"2.0**-1", 2.0, 0.5, 1e-15},
    ValueCase{"-7 MOD 2", 2.0, -1.0, 0},
    ValueCase{"-7 DIV 2", 2.0, -3.0, 0},
    ValueCase{"1 << 33", 2.0, 2.0, 0},
    ValueCase{"2**31", 2.0, -2147483648.0, 0},
    ValueCase{"Zilch(1)", 2.0, 1e-9, 0}));

// Only the first two operators of a range are compared.
INSTANTIATE_TEST_SUITE_P(Priorities, Evaluation, testing::Values(
    ValueCase{"1 - 2 * 3 + 4", 0, -9.0, 0},
    ValueCase{"8 / 2 * 4", 0, 1.0, 0},
    ValueCase{"8 / 2 * 4 + 1", 0, 0.0, 0},
    ValueCase{"1 + 2 * 3 - 4", 0, 3.0, 0},
    ValueCase{"10 - 2 - 3", 0, 5.0, 0},
    ValueCase{"100 / 10 / 5", 0, 2.0, 0},
    ValueCase{"2 ** 3 ** 2", 0, 64.0, 0},
    ValueCase{"1 AND 3 + 4", 0, 1.0, 0},
    ValueCase{"1 + 2 SHL 1", 0, 6.0, 0},
    ValueCase{"2 * 3 ** 2", 0, 18.0, 0},
    ValueCase{"(1 + 2) * 3", 0, 9.0, 0},
    ValueCase{"[1 + {2 * (3 - 1)}]", 0, 5.0, 0},
    ValueCase{"(1+2]", 0, 3.0, 0}));

// A function without brackets takes just the next term: Sin 2*X is sin(2) times X. A number before
// i is an implicit product, so Sqr 3i is Sqr(3) times i, or 9i, whose real part is 0. Ln(0.0) and
// Sqrt(-1.0) give infinity and NaN as values, without setting an error.
INSTANTIATE_TEST_SUITE_P(Functions, Evaluation, testing::Values(
    ValueCase{"Sin X + 1", 2.0, std::sin(2.0) + 1, 0},
    ValueCase{"Sin 2*X", 3.0, std::sin(2.0) * 3, 0},
    ValueCase{"Cos(pi)", 0, -1.0, 0},
    ValueCase{"Tan 1", 0, std::tan(1.0), 0},
    ValueCase{"Ln e", 0, 1.0, 1e-15},
    ValueCase{"Sqrt(4.0)", 0, 2.0, 0},
    ValueCase{"Sqr(3)", 0, 9.0, 0},
    ValueCase{"Sqr 3i", 0, 0.0, 0},
    ValueCase{"Abs(0-3)", 0, 3.0, 0},
    ValueCase{"Arg(0-1)", 0, std::numbers::pi, 0},
    ValueCase{"sin(x)", 1.0, std::sin(1.0), 0},
    ValueCase{"Ln(0.0)", 0, -inf, 0},
    ValueCase{"Sqrt(-1.0)", 0, nan, 0},
    ValueCase{"0.4*cos((x/5.5)*pi*2) + 0.5", 1.0, 0.4 * std::cos((1.0 / 5.5) * std::numbers::pi * 2) + 0.5, 1e-15}));

// X is real even at 0.0, where X**2 gives NaN although X*X and the whole 0**2 give 0. Between
// whole numbers ^ is exclusive or, so 2^3 is 1, while pi^2 is a power. In the complex quotient,
// (1+2i)/(3-1i) is 0.1+0.7i, and dividing by i leaves 0.7 as the real part.
INSTANTIATE_TEST_SUITE_P(Arithmetic, Evaluation, testing::Values(
    ValueCase{"X**2", 0.0, nan, 0},
    ValueCase{"X*X", 0.0, 0.0, 0},
    ValueCase{"0**2", 0.0, 0.0, 0},
    ValueCase{"3 OR 4", 0, 7.0, 0},
    ValueCase{"6 XOR 3", 0, 5.0, 0},
    ValueCase{"6 & 3", 0, 2.0, 0},
    ValueCase{"2^3", 0, 1.0, 0},
    ValueCase{"pi^2", 0, std::numbers::pi * std::numbers::pi, 1e-13},
    ValueCase{"-8 >> 1", 0, -4.0, 0},
    ValueCase{"7 MOD -2", 0, 1.0, 0},
    ValueCase{"0-X", 1.5, -1.5, 0},
    ValueCase{"X - 1", 0.25, -0.75, 0},
    ValueCase{"(1+2i)*(3-1i)", 0, 5.0, 0},
    ValueCase{"((1+2i)/(3-1i))/i", 0, 0.7, 1e-15},
    ValueCase{"i**2", 0, -1.0, 1e-15},
    ValueCase{"2.5i + 1", 0, 1.0, 0},
    ValueCase{"   7  ", 0, 7.0, 0}));

struct ErrorCase {
    const char* text;
    int error;
    // Counts terms from 0, not characters: in "3 + $" the bad term is number 2, though its
    // character index is 4.
    int position;
};

class Failure : public testing::TestWithParam<ErrorCase> {};

TEST_P(Failure, SetsErrorAndPosition)
{
    const ErrorCase& c = GetParam();
    lasterror = 0;
    // No term has position -1, so a match proves that parse wrote the position.
    lastpos = -1;
    EXPECT_EQ(parse(c.text, 1.0), 0.0) << c.text;
    EXPECT_EQ(lasterror, c.error) << c.text;
    EXPECT_EQ(lastpos, c.position) << c.text;
}

// A minus sign belongs to a number only when a digit follows at once: -7 is read, but -X and "- 5"
// are not. Hence other formulas here write 0-X.
INSTANTIATE_TEST_SUITE_P(NumberExpected, Failure, testing::Values(
    ErrorCase{"-X", 2, 0},
    ErrorCase{"-(1)", 2, 0},
    ErrorCase{"foo", 2, 0},
    ErrorCase{".5", 2, 0},
    ErrorCase{"- 5", 2, 0},
    ErrorCase{"5\t", 2, 2},  // the tab asks for a number: an implicit product first
    ErrorCase{"5\n", 2, 2},
    ErrorCase{"\tSin 1", 2, 0},
    ErrorCase{"3 + $", 2, 2},
    ErrorCase{"2*-X", 2, 2},
    ErrorCase{"inf", 2, 2}));  // "i", an implicit product, then no number

// The position is that of the bracket without a partner: in 2*(1+(3) the inner pair matches,
// leaving the outer one at term 2.
INSTANTIATE_TEST_SUITE_P(Brackets, Failure, testing::Values(
    ErrorCase{"(1+2", 5, 0},
    ErrorCase{"1+2)", 5, 3},
    ErrorCase{"((1)", 5, 0},
    ErrorCase{"1)(", 5, 1},
    ErrorCase{"2*(1+(3)", 5, 2}));

// Bitwise operators, shifts and MOD refuse real or complex operands, and the position names the
// operator: SHL is term 5 in the last case. 2 Sin X fails although 2X is a product, since none is
// implied before a function.
INSTANTIATE_TEST_SUITE_P(Operators, Failure, testing::Values(
    ErrorCase{"X^2", 6, 1},
    ErrorCase{"X OR 1", 6, 1},
    ErrorCase{"1.0 MOD 2", 6, 1},
    ErrorCase{"i & 1", 6, 1},
    ErrorCase{"5 +", 6, 1},
    ErrorCase{"2 Sin X", 6, 1},
    ErrorCase{"Sin X Cos X", 6, 1},
    ErrorCase{"1 + 2 + 3 SHL 2.0", 6, 5}));

// Real and complex zero divisors are errors too, not infinities, and the position is that of the
// operator.
INSTANTIATE_TEST_SUITE_P(DivisionByZero, Failure, testing::Values(
    ErrorCase{"1/0", 7, 1},
    ErrorCase{"5 MOD 0", 7, 1},
    ErrorCase{"1.0/0", 7, 1},
    ErrorCase{"X/0.0", 7, 1},
    ErrorCase{"i/0", 7, 1},
    ErrorCase{"1 + 1/0", 7, 3}));

// A function with no argument fails here at its own position, so 5 + Sin gives 9 at term 2,
// whereas 5 + gives 6 at term 1. Sin Cos 1 fails because a function is not accepted as a bare
// argument.
INSTANTIATE_TEST_SUITE_P(ValueExpected, Failure, testing::Values(
    ErrorCase{"", 9, 0},
    ErrorCase{"   ", 9, 0},
    ErrorCase{"=5", 9, 0},
    ErrorCase{"()", 9, 1},
    ErrorCase{"Sin", 9, 0},
    ErrorCase{"*", 9, 0},
    ErrorCase{"5 + Sin", 9, 2},
    ErrorCase{"Sin Cos 1", 9, 1},
    ErrorCase{"1 + * * 2", 9, 2}));

TEST(Failure, NullTextIsAnEmptyFormula)
{
    lasterror = 0;
    lastpos = -1;
    EXPECT_EQ(parse(nullptr, 1.0), 0.0);
    EXPECT_EQ(lasterror, 9);
    EXPECT_EQ(lastpos, 0);
    EXPECT_EQ(parse_string(nullptr), 0);
}

TEST(Failure, UnknownFunctionCode)
{
    // A valid argument, so that the function code alone can cause the failure.
    const FormulaTerm arg{FormulaKind::Whole, 0.0, 0.0, 1};
    FormulaTerm out{};
    // One code just past Cos, one that belongs to an operator and one negative.
    for (int32_t code : {FormulaKind::Cos + 1, FormulaKind::Plus, -1}) {
        lasterror = 0;
        lastpos = 42;
        EXPECT_EQ(function(arg, FormulaTerm{code, 0.0, 0.0, 0}, &out), 0);
        EXPECT_EQ(lasterror, 10);
        // function reports the error but leaves the position as it was.
        EXPECT_EQ(lastpos, 42);
    }
}

TEST(State, VarHoldsTheResult)
{
    parse("2*3", 0.0);
    EXPECT_EQ(var.kind, FormulaKind::Whole);
    EXPECT_EQ(var.whole, 6);
    // parse returns just the real part, so the imaginary 2.0 has to be read from var.
    parse("1+2i", 0.0);
    EXPECT_EQ(var.kind, FormulaKind::Real);
    EXPECT_EQ(var.real, 1.0);
    EXPECT_EQ(var.imaginary, 2.0);
}

TEST(State, ErrorTexts)
{
    EXPECT_STREQ(formula_error_text(2), "a number was expected");
    EXPECT_STREQ(formula_error_text(4), "formula too long (more than 78 terms)");
    EXPECT_STREQ(formula_error_text(5), "brackets do not match");
    EXPECT_STREQ(formula_error_text(6), "operator not allowed here / values side by side");
    EXPECT_STREQ(formula_error_text(7), "division by zero");
    EXPECT_STREQ(formula_error_text(9), "a value was expected");
    EXPECT_STREQ(formula_error_text(10), "unknown function");
    // Codes are not contiguous; 3 has no text of its own and gets the fallback.
    EXPECT_STREQ(formula_error_text(3), "unknown error");
}

}  // namespace
