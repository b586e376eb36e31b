#ifndef TROVIX_FORMULA_TERM_H
#define TROVIX_FORMULA_TERM_H

// The records of the formula language: a term of a formula, the kind codes, an entry of
// the word table.

#include <cstdint>

// Kind codes of a term (also the codes of the word table).
namespace FormulaKind {
inline constexpr int32_t Time = 0;  // time variable, before it is replaced by its value
inline constexpr int32_t Whole = 1;  // whole number (32-bit signed)
inline constexpr int32_t Real = 2;  // real or complex number
inline constexpr int32_t Close = 3;
inline constexpr int32_t Open = 4;
inline constexpr int32_t And = 5;
inline constexpr int32_t Xor = 6;
inline constexpr int32_t Or = 7;
inline constexpr int32_t Mod = 8;
inline constexpr int32_t Plus = 9;
inline constexpr int32_t Minus = 10;
inline constexpr int32_t Div = 11;
inline constexpr int32_t Power = 12;
inline constexpr int32_t Times = 13;
inline constexpr int32_t Shr = 14;
inline constexpr int32_t Shl = 15;
inline constexpr int32_t Sin = 16;
inline constexpr int32_t Zilch = 17;
inline constexpr int32_t Ln = 18;
inline constexpr int32_t Tan = 19;
inline constexpr int32_t Sqr = 20;
inline constexpr int32_t Sqrt = 21;
inline constexpr int32_t Abs = 22;
inline constexpr int32_t Arg = 23;
inline constexpr int32_t Cos = 24;
inline constexpr int32_t Skip = 25;  // word table only from here on: never stored as a kind
inline constexpr int32_t Caret = 26;
inline constexpr int32_t Imaginary = 27;
inline constexpr int32_t Euler = 28;
inline constexpr int32_t Pi = 29;
inline constexpr int32_t Number = 30;
inline constexpr int32_t End = 31;
}  // namespace FormulaKind

// One term of a formula: a value, an operator, a bracket or a function.
// Kind 1 uses only `whole`; kind 2 uses `real` and `imaginary`; other kinds none.
struct FormulaTerm {
    int32_t kind;
    double real;
    double imaginary;
    int32_t whole;
};

struct FormulaWord {
    char name[12];
    int32_t code;
};

inline constexpr int formulaListSize = 80;
inline constexpr int formulaMaxTerms = 78;
inline constexpr int formulaWordCount = 42;

#endif
