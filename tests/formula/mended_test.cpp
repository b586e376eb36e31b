// Whole arithmetic that wraps without undefined behaviour, the bounded listing and the
// per-thread state.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "formula_test_util.h"

namespace {

namespace K = FormulaKind;

struct WholeCase {
    int32_t a;
    int op;
    int32_t b;
    int32_t expected;
};

class WholeArithmetic : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeArithmetic, Wraps)
{
    const WholeCase& c = GetParam();
    // No row expects 12345, so a call that reports success without storing a result is caught.
    int32_t out = 12345;
    ASSERT_EQ(operate_long(c.a, c.op, c.b, &out), 1);
    EXPECT_EQ(out, c.expected) << c.a << " op " << c.op << " " << c.b;
}

// The rows pin the low 32 bits of the exact result: 46341 squared is 2147488281, and less 2^32
// that is -2147479015. Division truncates towards zero, so -7 DIV 2 is -3 and the remainder -1
// keeps the sign of the dividend. A negative exponent gives 1.
INSTANTIATE_TEST_SUITE_P(Table, WholeArithmetic, testing::Values(
    WholeCase{INT32_MAX, K::Plus, 1, INT32_MIN},
    WholeCase{INT32_MIN, K::Minus, 1, INT32_MAX},
    WholeCase{65536, K::Times, 65536, 0},
    WholeCase{46341, K::Times, 46341, -2147479015},
    WholeCase{INT32_MIN, K::Div, -1, INT32_MIN},
    WholeCase{INT32_MIN, K::Mod, -1, 0},
    WholeCase{7, K::Mod, -1, 0},
    WholeCase{7, K::Div, -1, -7},
    WholeCase{-7, K::Div, 2, -3},
    WholeCase{-7, K::Mod, 2, -1},
    WholeCase{-1, K::Shl, 31, INT32_MIN},
    WholeCase{-3, K::Shl, 1, -6},
    WholeCase{1, K::Shl, -1, INT32_MIN},   // shifts by (b AND 31)
    WholeCase{1, K::Shl, 33, 2},
    WholeCase{INT32_MIN, K::Shr, 31, -1},
    WholeCase{-8, K::Shr, 1, -4},
    WholeCase{2, K::Power, 31, INT32_MIN},
    WholeCase{2, K::Power, 32, 0},
    WholeCase{3, K::Power, 21, 1870418611},   // 3^21 = 10460353203, low 32 bits
    WholeCase{2, K::Power, INT32_MAX, 0},
    WholeCase{-1, K::Power, INT32_MAX, -1},
    WholeCase{3, K::Power, INT32_MAX, -1431655765},  // 3 * 3^-1 = 1 mod 2^32, so 3^(2^31-1) = 3^-1
    WholeCase{5, K::Power, 0, 1},
    WholeCase{5, K::Power, -3, 1},
    WholeCase{0, K::Power, 0, 1}));

TEST(WholeArithmetic, ZeroDivisorAndBadOperator)
{
    int32_t out = 0;
    for (int op : {K::Div, K::Mod}) {
        // Reset for each operator, or the 7 left by DIV would pass for the one MOD has to set.
        lasterror = 0;
        EXPECT_EQ(operate_long(1, op, 0, &out), 0);
        EXPECT_EQ(lasterror, 7);
    }
    lasterror = 0;
    EXPECT_EQ(operate_long(1, K::Open, 1, &out), 0);
    EXPECT_EQ(lasterror, 6);
}

TEST(WholeArithmetic, ThroughFormulas)
{
    // The sum wraps as a whole number before parse returns it as a double; added as reals it would
    // be +2147483648.
    EXPECT_EQ(parse("2147483647 + 1", 0.0), -2147483648.0);
    EXPECT_EQ(parse("-2147483648 DIV -1", 0.0), -2147483648.0);
    EXPECT_EQ(parse("-2147483648 MOD -1", 0.0), 0.0);
    EXPECT_EQ(parse("2**2147483647", 0.0), 0.0);
    EXPECT_EQ(parse("-1 << 31", 0.0), -2147483648.0);
}

class PrintSum : public testing::Test {
protected:
    // One term of each printed form: whole, operator, real, complex, purely imaginary and
    // function.
    FormulaTerm list[6] = {
        {K::Whole, 0.0, 0.0, 123},
        {K::Plus, 0.0, 0.0, 0},
        {K::Real, 2.5, 0.0, 0},
        {K::Real, 1.0, -2.0, 0},
        {K::Real, 0.0, 3.0, 0},
        {K::Sqrt, 0.0, 0.0, 0},
    };
    // Every term is followed by a blank, the last one too. A zero real part is left out along with
    // the brackets, giving 3i beside (1-2i).
    static constexpr const char* full = "123 + 2.5 (1-2i) 3i Sqrt ";
};

TEST_F(PrintSum, ListsAllTerms)
{
    char buffer[64];
    // Both indices are inclusive, so 0 to 5 lists six terms, and a last index below the first, as
    // in 3 to 2, lists none.
    print_sum(buffer, sizeof buffer, 0, 5, list);
    EXPECT_STREQ(buffer, full);
    print_sum(buffer, sizeof buffer, 2, 3, list);
    EXPECT_STREQ(buffer, "2.5 (1-2i) ");
    print_sum(buffer, sizeof buffer, 3, 2, list);
    EXPECT_STREQ(buffer, "");
}

TEST_F(PrintSum, TruncatesWithinSize)
{
    // The size includes the terminating zero: size 1 leaves an empty string, and 26 is the first
    // size that holds all 25 characters.
    for (size_t size = 1; size <= std::strlen(full) + 1; ++size) {
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        print_sum(buffer, size, 0, 5, list);
        EXPECT_EQ(std::string(buffer), std::string(full, size - 1)) << size;
        // The first byte past the given size must keep its filling.
        EXPECT_EQ(buffer[size], '#') << size;
    }
    char untouched = '#';
    // With size 0 there is no room even for the terminating zero, so nothing may be written.
    print_sum(&untouched, 0, 0, 5, list);
    EXPECT_EQ(untouched, '#');
}

TEST(Threads, EvaluateIndependently)
{
    // Each thread checks its results and its own error state on every round.
    auto worker = [](const char* good, double time, double expected, const char* bad, int error,
                     bool* ok) {
        *ok = true;
        for (int round = 0; round < 20000 && *ok; ++round) {
            // The failing parse below leaves its code in lasterror, so each round has to clear it
            // before the good formula is checked.
            lasterror = 0;
            if (parse(good, time) != expected || lasterror != 0)
                *ok = false;
            if (parse(bad, time) != 0.0 || lasterror != error)
                *ok = false;
        }
    };
    bool ok1 = false;
    bool ok2 = false;
    // The two threads expect different codes, 7 and 5, and different values, so state shared
    // between them would show up as a mismatch.
    std::thread t1(worker, "X*X + 1", 3.0, 10.0, "1/0", 7, &ok1);
    std::thread t2(worker, "(X - 1) * 4 DIV 2", 5.0, 8.0, "(1", 5, &ok2);
    // The flags are plain bools; only the joins make it valid to read them here.
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

TEST(Threads, TheStateHasOneObjectPerThreadUnderBothNames)
{
    auto sameObjects = [] {
        // Compares addresses, not values: two separate variables that happened to hold equal
        // values would not pass.
        return static_cast<void*>(summ) == static_cast<void*>(trovix_formula::termList) &&
               &terms == &trovix_formula::termCount && &var == &trovix_formula::timeThenResult &&
               &lasterror == &trovix_formula::lastError && &lastpos == &trovix_formula::lastErrorTerm;
    };
    EXPECT_TRUE(sameObjects());
    const int* mine = &lasterror;
    const int* theirs = nullptr;
    bool same = false;
    std::thread([&] {
        same = sameObjects();
        // Only the address leaves the thread. Its object is gone after the join, so the pointer
        // may be compared but not read.
        theirs = &trovix_formula::lastError;
    }).join();
    EXPECT_TRUE(same);
    EXPECT_NE(mine, theirs);
}

TEST(Threads, StartWithLoadValues)
{
    // Needs a new thread, because the tests before have already changed the state of this one.
    std::thread([] {
        EXPECT_EQ(lasterror, 0);
        EXPECT_EQ(lastpos, -1);
        EXPECT_EQ(var.kind, K::Real);
        EXPECT_EQ(var.real, 1.0);
        EXPECT_EQ(var.imaginary, 0.0);
    }).join();
}

}  // namespace
