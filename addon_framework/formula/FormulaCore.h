#ifndef TROVIX_FORMULA_CORE_H
#define TROVIX_FORMULA_CORE_H

// The pieces of the formula language that both evaluators share: the word table and the
// operator priorities, finding a word and reading a number, and the arithmetic on terms.
// None of them touches the module state: a failure is answered with its error code (the
// codes of lasterror), 0 meaning success, and the caller decides where it goes.

#include "FormulaTerm.h"

namespace trovix_formula {

extern const FormulaWord wordTable[formulaWordCount];
extern const signed char operatorPriority[16];

// The index of the end entry of the word table (the empty name: a number follows).
inline constexpr int numberEntry = formulaWordCount - 1;

// The entry of wordTable whose name is the longest case-insensitive prefix of text;
// numberEntry (length 0) when none is.
int findWord(const char* text, int* length);

// Reads one number at text (the sscanf readings "%lg" and "%ld" at the same place) into
// term; *used is how many characters it took. False when there is no number there.
bool readNumber(const char* text, FormulaTerm* term, int* used);

inline bool isValue(int32_t kind) { return kind == FormulaKind::Whole || kind == FormulaKind::Real; }
inline bool isOperator(int32_t kind) { return kind >= FormulaKind::And && kind <= FormulaKind::Shl; }
inline bool isFunction(int32_t kind) { return kind >= FormulaKind::Sin && kind <= FormulaKind::Cos; }

inline FormulaTerm wholeTerm(int32_t value) { return FormulaTerm{FormulaKind::Whole, 0.0, 0.0, value}; }
inline FormulaTerm complexTerm(double real, double imaginary)
{
  return FormulaTerm{FormulaKind::Real, real, imaginary, 0};
}
inline FormulaTerm kindTerm(int32_t kind) { return FormulaTerm{kind, 0.0, 0.0, 0}; }

// The value of a term as parse returns it: a whole number as a double, else the real part.
inline double termValue(const FormulaTerm& term)
{
  return term.kind == FormulaKind::Whole ? static_cast<double>(term.whole) : term.real;
}

// The operator tables: whole numbers (32-bit, wrapping), reals, complex numbers, and the
// choice between them by the operands' kinds and imaginary parts.
int operateWhole(int32_t a, int op, int32_t b, int32_t* out);
int operateReal(double a, int op, double b, double* out);
int operateComplex(double a, double b, int op, double c, double d, double* real, double* imaginary);
int operateTerms(FormulaTerm left, int op, FormulaTerm right, FormulaTerm* out);

// The function of kind fn (16 to 24) of arg; error 10 for any other code.
int applyFunction(const FormulaTerm& arg, int fn, FormulaTerm* out);

// Whether an operator between two values fails whatever their values are: every
// operator is defined on two whole numbers, but only + - * / ** on anything else.
inline bool operatorTakesReals(int op)
{
  return op == FormulaKind::Plus || op == FormulaKind::Minus || op == FormulaKind::Div ||
         op == FormulaKind::Power || op == FormulaKind::Times;
}

} // namespace trovix_formula

#endif
