// The words of a document in formulas (T, BEAT, BAR, LEVEL, Band, @track and the helper
// functions): their values, how they are read, and that no text of the language alone
// reads otherwise with them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <strings.h>

#include "CompiledFormula.h"
#include "DocumentWords.h"
#include "FormulaCore.h"
#include "formula_test_util.h"
#include "parser.h"

namespace {

using trovix_formula::CompiledFormula;

const DocumentWordsForTests words;

struct Case {
    const char* text;
    double local;
    double value;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.text; }

class DocumentValue : public testing::TestWithParam<Case> {};

TEST_P(DocumentValue, IsWhatTheWordsSay)
{
    const Case& c = GetParam();
    const CompiledFormula compiled(c.text, &words);
    ASSERT_TRUE(compiled.accepted()) << c.text << ": code " << compiled.error().code;
    EXPECT_DOUBLE_EQ(compiled.valueAt(c.local, &words), c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Values, DocumentValue, testing::Values(
    Case{"T", 0.5, 10.5},
    Case{"t + x", 0.5, 11.0},
    Case{"BEAT", 0.5, 19.0},
    Case{"2BEAT", 0.5, 38.0},                   // a value, with the product before it as X has
    Case{"BAR", 1.0, 5.0},
    Case{"LEVEL", 0.25, 0.25},
    Case{"Band 3", 0.0, 0.31},
    Case{"Band(2+1)", 0.0, 0.31},
    Case{"Band 9", 0.0, 0.0},
    Case{"@cam", 0.5, 105.0},
    Case{"0.5+0.3*@CAM", 0.0, 30.5},
    Case{"@light_2 * @cam", 0.0, -100.0}));

TEST(DocumentWords, AreToldApart)
{
    EXPECT_TRUE(CompiledFormula("BEAT", &words).readsTheTempo());
    EXPECT_TRUE(CompiledFormula("Band 1", &words).readsTheSound());
    EXPECT_TRUE(CompiledFormula("LEVEL", &words).readsTheSound());
    EXPECT_TRUE(CompiledFormula("@cam", &words).readsTheDocument());
    EXPECT_FALSE(CompiledFormula("Floor X", &words).readsTheDocument());
    EXPECT_FALSE(CompiledFormula("T", &words).readsTheSound());
}

INSTANTIATE_TEST_SUITE_P(Functions, DocumentValue, testing::Values(
    Case{"Floor 2.7", 0, 2.0},
    Case{"Floor(0-2.5)", 0, -3.0},
    Case{"FLOOR X", 3.25, 3.0},
    Case{"Frac 2.75", 0, 0.75},
    Case{"Frac(0-0.25)", 0, 0.75},
    Case{"Round 2.5", 0, 3.0},
    Case{"Round(0-2.5)", 0, -3.0},
    Case{"Sign(0-3)", 0, -1.0},
    Case{"Sign 0", 0, 0.0},
    Case{"Saw 1.25", 0, 0.25},
    Case{"Tri 0.25", 0, 0.5},
    Case{"Tri 0.5", 0, 1.0},
    Case{"Tri 1", 0, 0.0},
    Case{"Pulse 3", 0, 1.0},
    Case{"Pulse 3.5", 0, 0.0625},
    Case{"Smooth 0.5", 0, 0.5},
    Case{"Smooth 2", 0, 1.0},
    Case{"Smooth(0-1)", 0, 0.0},
    Case{"Min(1, 2)", 0, 1.0},
    Case{"Max(1, x)", 3.0, 3.0},
    Case{"Clamp(5, 0, 1)", 0, 1.0},
    Case{"Clamp(x, 0, 1)", 0.25, 0.25},
    Case{"Mix(2, 4, 0.25)", 0, 2.5},
    Case{"Step(0.5, x)", 0.25, 0.0},
    Case{"Step(0.5, x)", 0.5, 1.0},
    Case{"Rem(5.5, 2)", 0, 1.5},
    Case{"Rem(0-1, 3)", 0, 2.0},          // the sign of the divisor, unlike MOD
    Case{"Rem(1, 0-3)", 0, -2.0},
    Case{"Min(Max(1, 2), (3))", 0, 2.0},
    Case{"Min(1,-2)", 0, -2.0},           // a sign after the comma belongs to the number
    Case{"1 + Min(2, 3) * 2", 0, 5.0},
    Case{"0.5+0.3*Frac BEAT", 0.25, 0.5 + 0.3 * 0.5}));

struct Rejected {
    const char* text;
    int code;
};

void PrintTo(const Rejected& r, std::ostream* out) { *out << r.text; }

class DocumentRejects : public testing::TestWithParam<Rejected> {};

TEST_P(DocumentRejects, WithItsReason)
{
    const CompiledFormula compiled(GetParam().text, &words);
    EXPECT_FALSE(compiled.accepted()) << GetParam().text;
    EXPECT_EQ(compiled.error().code, GetParam().code) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Reasons, DocumentRejects, testing::Values(
    Rejected{"@nothing", trovix_formula::FormulaFailure::UnknownTrack},
    Rejected{"@", trovix_formula::FormulaFailure::UnknownTrack},
    Rejected{"1, 2", trovix_formula::FormulaFailure::Comma},
    Rejected{"(1, 2)", trovix_formula::FormulaFailure::Comma},
    Rejected{"Min(1)", trovix_formula::FormulaFailure::Values},
    Rejected{"Min(1, 2, 3)", trovix_formula::FormulaFailure::Values},
    Rejected{"Clamp(1, 2)", trovix_formula::FormulaFailure::Values},
    Rejected{"Min 1", trovix_formula::FormulaFailure::Values},
    Rejected{"Min(1, )", 9},
    Rejected{"Rem(1, 0)", 7},
    Rejected{"Floor", 9},
    Rejected{"2 Floor X", 6},
    Rejected{"Frac X MOD 2", 6}));  // functions give reals: MOD takes whole numbers

// Outside a document the words are none of the language's: the texts fail as they do.
TEST(DocumentWords, AreUnknownOutsideADocument)
{
    for (const char* text : {"T", "BEAT", "Floor X", "Min(1, 2)", "@cam", "LEVEL"}) {
        const CompiledFormula compiled(text);
        EXPECT_FALSE(compiled.accepted()) << text;
        lasterror = 0;
        EXPECT_EQ(parse(text, 1.0), 0.0) << text;
        EXPECT_NE(lasterror, 0) << text;
    }
}

TEST(DocumentWords, ARuntimeFailureGivesNothing)
{
    const CompiledFormula compiled("Rem(1, x)", &words);
    ASSERT_TRUE(compiled.accepted());
    FormulaTerm term;
    EXPECT_EQ(compiled.evaluate(0.0, &words, &term), 7);
    EXPECT_EQ(compiled.valueAt(2.0, &words), 1.0);
}

// No name of a document word begins a word of a text the language reads today: where a
// text has the name at the start of a word, the language finds no word of its own there
// (and no number can start there), so such a text is rejected today and nothing that is
// accepted reads differently. Each name, in three cases.
class DocumentWordName : public testing::TestWithParam<std::string> {};

// The language's own word at text, if one is a prefix of it no longer than `length`.
bool languageReadsAPrefix(const std::string& text, size_t length)
{
    int found = 0;
    trovix_formula::findWord(text.c_str(), &found);
    FormulaTerm term;
    int used = 0;
    return (found > 0 && static_cast<size_t>(found) <= length) || trovix_formula::readNumber(text.c_str(), &term, &used);
}

TEST_P(DocumentWordName, SwallowsNoTextOfTheLanguage)
{
    const std::string name = GetParam();
    std::string lower = name;
    std::string upper = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& written : {name, lower, upper}) {
        for (const char* after : {"", "1", "(1)", " 1", "x", "pi", "e", "i", "X2"}) {
            const std::string text = written + after;
            EXPECT_FALSE(languageReadsAPrefix(text, written.size())) << text;
            lasterror = 0;
            parse(("1 + " + text).c_str(), 1.0);
            EXPECT_EQ(lasterror, 2) << text; // a number was expected where the name starts
        }
    }
}

std::vector<std::string> documentWordNames()
{
    std::vector<std::string> names;
    for (auto w = trovix_formula::documentWordsBegin(); w != trovix_formula::documentWordsEnd(); ++w)
        names.emplace_back(w->name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(EveryName, DocumentWordName, testing::ValuesIn(documentWordNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             const std::string& n = info.param;
                             return n == "," ? std::string("Comma") : n == "@" ? std::string("At") : n;
                         });

// Why there is no Exp: the language reads «eXpi» as e·X·π, and "e" is a word of its own
// that begins "Exp". The check above finds it.
TEST(DocumentWords, ExpWouldSwallowATextOfTheLanguage)
{
    EXPECT_TRUE(languageReadsAPrefix("Expi", 3));
    lasterror = 0;
    EXPECT_DOUBLE_EQ(parse("eXpi", 2.0), 2.718281828459045 * 2.0 * 3.141592653589793);
    EXPECT_EQ(lasterror, 0);
}

}  // namespace
