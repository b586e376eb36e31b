// The operator priorities, pinned through formulas: for every pair of operators, a
// formula «a op1 b op2 c» whose two groupings differ gives the grouping the priority
// table asks for. Only the first two operators of a range are ever compared.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CompiledFormula.h"
#include "parser.h"

namespace {

namespace K = FormulaKind;

struct Operator {
    int kind;
    const char* word;
    int priority;  // higher binds tighter
};

// The priorities as the language defines them.
const Operator operators[] = {
    {K::And, "AND", 1},  {K::Xor, "XOR", 1},  {K::Or, "OR", 1},   {K::Mod, "MOD", 1},
    {K::Shr, "SHR", 2},  {K::Shl, "SHL", 2},  {K::Plus, "+", 3},  {K::Minus, "-", 3},
    {K::Div, "/", 4},    {K::Div, "DIV", 4},  {K::Times, "*", 5}, {K::Power, "**", 6},
};

// a op b with the whole-number table; false where it fails (a zero divisor).
bool apply(int32_t a, int op, int32_t b, int32_t* out)
{
    lasterror = 0;
    return operate_long(a, op, b, out) == 1;
}

struct Grouping {
    int32_t a, b, c;
    int32_t left, right;  // (a op1 b) op2 c and a op1 (b op2 c)
};

// The first operands whose two groupings give different values, if any do.
bool distinguishing(const Operator& first, const Operator& second, Grouping* g)
{
    const int32_t values[] = {1, 2, 3, 5, 6, 7, 12, 19};
    for (int32_t a : values)
        for (int32_t b : values)
            for (int32_t c : values) {
                int32_t ab = 0, left = 0, bc = 0, right = 0;
                if (!apply(a, first.kind, b, &ab) || !apply(ab, second.kind, c, &left) ||
                    !apply(b, second.kind, c, &bc) || !apply(a, first.kind, bc, &right) || left == right)
                    continue;
                *g = Grouping{a, b, c, left, right};
                return true;
            }
    return false;
}

TEST(Priorities, EveryPairOfOperatorsGroupsByTheTable)
{
    int pinned = 0;
    for (const Operator& first : operators) {
        for (const Operator& second : operators) {
            Grouping g;
            if (!distinguishing(first, second, &g))
                continue;  // both groupings agree (1 + 2 + 3): the order cannot be seen
            ++pinned;
            const std::string text = std::to_string(g.a) + " " + first.word + " " + std::to_string(g.b) + " " +
                                     second.word + " " + std::to_string(g.c);
            const int32_t expected = second.priority > first.priority ? g.right : g.left;
            lasterror = 0;
            EXPECT_EQ(parse(text.c_str(), 0.0), expected) << text;
            EXPECT_EQ(lasterror, 0) << text;
            EXPECT_EQ(trovix_formula::CompiledFormula(text.c_str()).valueAt(0.0), expected) << text;
        }
    }
    EXPECT_GE(pinned, 120);  // all but the pairs that associate
}

struct Case {
    const char* text;
    double value;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.text; }

class Grouped : public testing::TestWithParam<Case> {};

TEST_P(Grouped, AsThePrioritiesSay)
{
    const Case& c = GetParam();
    EXPECT_EQ(parse(c.text, 2.0), c.value) << c.text;
    EXPECT_EQ(trovix_formula::CompiledFormula(c.text).valueAt(2.0), c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(ModAndDiv, Grouped, testing::Values(
    Case{"7 MOD 4 * 2", 7.0},     // 7 MOD (4*2): * binds tighter
    Case{"7 * 3 MOD 4", 1.0},     // (7*3) MOD 4
    Case{"9 MOD 4 / 2", 1.0},     // 9 MOD (4/2)
    Case{"9 / 2 MOD 3", 1.0},     // (9/2) MOD 3
    Case{"9 MOD 5 + 1", 3.0},     // 9 MOD (5+1)
    Case{"9 MOD 5 SHL 1", 9.0},   // 9 MOD (5 SHL 1)
    Case{"8 DIV 2 * 2", 2.0},     // 8 DIV (2*2)
    Case{"8 * 2 DIV 4", 4.0},     // (8*2) DIV 4
    Case{"12 DIV 2 / 3", 2.0},    // (12 DIV 2) / 3: the same operator
    Case{"12 / 2 DIV 3", 2.0},
    Case{"8 DIV 2 ** 2", 2.0},    // 8 DIV (2**2)
    Case{"1 + 6 DIV 2 MOD 2", 2.0}));  // 1 + ((6 DIV 2) MOD 2)

// Only the first two operators of a range are compared: once the second binds tighter,
// everything after the first is one range, lower operators further right included.
INSTANTIATE_TEST_SUITE_P(FirstTwoOnly, Grouped, testing::Values(
    Case{"1 - 2 * 3 + 4", -9.0},
    Case{"8 / 2 * 4 + 1", 0.0},
    Case{"2 * 3 ** 2 MOD 5", 8.0}));  // 2 * ((3**2) MOD 5)

}  // namespace
