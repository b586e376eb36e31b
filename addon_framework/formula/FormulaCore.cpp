/*
 * Supplies the constant tables that the lexer and the reducer look things up in, and reads the
 * number forms that the quicker reader declines. The index is computed from the word table at
 * compile time, so the two cannot disagree. The tables do not change after that, so threads can
 * share them without a lock.
 */
#include "FormulaCore.h"

#include <cstdio>

namespace K = FormulaKind;

namespace trovix_formula {

// Entries 0 to 24 name the term of that kind; print_sum relies on it.
extern constexpr FormulaWord wordTable[formulaWordCount] = {
    {"X", K::Time},       {" ", K::Skip},        {"???", K::Skip},     {")", K::Close},
    {"(", K::Open},       {"&", K::And},         {"^", K::Caret},      {"|", K::Or},
    {"%", K::Mod},        {"+", K::Plus},        {"-", K::Minus},      {"/", K::Div},
    {"**", K::Power},     {"*", K::Times},       {">>", K::Shr},       {"<<", K::Shl},
    {"Sin", K::Sin},      {"Zilch", K::Zilch},   {"Ln", K::Ln},        {"Tan", K::Tan},
    {"Sqr", K::Sqr},      {"Sqrt", K::Sqrt},     {"Abs", K::Abs},      {"Arg", K::Arg},
    {"Cos", K::Cos},      {"i", K::Imaginary},   {"j", K::Imaginary},  {"e", K::Euler},
    {"pi", K::Pi},        {"AND", K::And},       {"XOR", K::Xor},      {"OR", K::Or},
    {"DIV", K::Div},      {"MOD", K::Mod},       {"SHL", K::Shl},      {"SHR", K::Shr},
    {"{", K::Open},       {"[", K::Open},        {"}", K::Close},      {"]", K::Close},
    {"=", K::End},        {"", K::Number},
};

// Indexed by kind; a higher number binds tighter. Kinds 0 to 4 are no operators.
extern constexpr signed char operatorPriority[16] = {9, 9, 9, 9, 9, 1, 1, 1, 1, 3, 3, 4, 6, 5, 2, 2};

namespace {

// The entries for character c lie from start[c] up to, but not including, start[c + 1]. For 's'
// they are 16, 20, 21, 34 and 35 (Sin, Sqr, Sqrt, SHL, SHR).
constexpr WordIndex makeWordIndex()
{
  WordIndex index{};
  int n = 0;
  for (int c = 0; c < 256; ++c) {
    index.start[c] = static_cast<unsigned char>(n);
    // The end entry stays out: its empty name would land under '\0', where the end of a text must
    // match no word.
    for (int k = 0; k < numberEntry; ++k) {
      if (fold(static_cast<unsigned char>(wordTable[k].name[0])) == c)
        index.entries[n++] = static_cast<unsigned char>(k);
    }
  }
  index.start[256] = static_cast<unsigned char>(n);
  return index;
}

} // namespace

extern constexpr WordIndex wordIndex = makeWordIndex();

bool readNumberBySscanf(const char* text, FormulaTerm* term, int* used)
{
  double real = 0.0;
  long whole = 0;
  int realLength = 0;
  int wholeLength = 0;
  char after = '\0';
  char ignored = '\0';
  const int realRead = std::sscanf(text, "%lg%n%c", &real, &realLength, &after);
  const int wholeRead = std::sscanf(text, "%ld%n%c", &whole, &wholeLength, &ignored);
  // Both readings must succeed, so .5 is refused although %lg alone takes it.
  if (realRead < 1 || wholeRead < 1)
    return false;
  // A count of 2 means that a character follows the number. Without a suffix the lengths decide:
  // 1e3 is real, as %lg takes 3 characters and %ld takes 1.
  if (realRead == 2 && (after == 'i' || after == 'j')) {
    *term = complexTerm(0.0, real);
    *used = realLength + 1;
  } else if (realLength > wholeLength) {
    *term = complexTerm(real, 0.0);
    *used = realLength;
  } else {
    // "%ld" reads a 64-bit long here; the whole value keeps its low 32 bits.
    *term = wholeTerm(static_cast<int32_t>(whole));
    *used = wholeLength;
  }
  return true;
}

} // namespace trovix_formula
