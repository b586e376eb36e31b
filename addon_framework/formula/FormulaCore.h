#ifndef TROVIX_FORMULA_CORE_H
#define TROVIX_FORMULA_CORE_H

// The pieces of the formula language that both evaluators share: the word table and the
// operator priorities, finding a word and reading a number, and the arithmetic on terms.
// None of them touches the module state: a failure is answered with its error code (the
// codes of lasterror), 0 meaning success, and the caller decides where it goes.

#include "FormulaTerm.h"

#include <langinfo.h>

#include <cmath>

namespace trovix_formula {

extern const FormulaWord wordTable[formulaWordCount];
extern const signed char operatorPriority[16];

// The index of the end entry of the word table (the empty name: a number follows).
inline constexpr int numberEntry = formulaWordCount - 1;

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

// The table entries grouped by the folded first character of their names, so that a
// lookup only compares the few entries that can match.
struct WordIndex {
  unsigned char start[257];
  unsigned char entries[formulaWordCount];
};
extern const WordIndex wordIndex;

// ASCII case folding: the words are ASCII, and matching must not depend on the locale.
constexpr unsigned char fold(unsigned char c)
{
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The entry of wordTable whose name is the longest case-insensitive prefix of text;
// numberEntry (length 0) when none is.
inline int findWord(const char* text, int* length)
{
  const unsigned char c = fold(static_cast<unsigned char>(*text));
  int best = numberEntry;
  int bestLength = 0;
  for (int i = wordIndex.start[c]; i < wordIndex.start[c + 1]; ++i) {
    const int k = wordIndex.entries[i];
    const char* name = wordTable[k].name;
    int n = 1;
    while (name[n] != '\0' &&
           fold(static_cast<unsigned char>(name[n])) == fold(static_cast<unsigned char>(text[n])))
      ++n;
    if (name[n] == '\0' && n > bestLength) {
      best = k;
      bestLength = n;
    }
  }
  *length = bestLength;
  return best;
}

// The readings of sscanf, for the number forms readCommonNumber leaves to it.
bool readNumberBySscanf(const char* text, FormulaTerm* term, int* used);

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the common number forms ([sign] digits [. digits]) without sscanf, giving
// exactly what the sscanf readings give: anything that sscanf could read differently
// (exponent, hexadecimal, a locale whose decimal point is not ".", long digit strings)
// is left to it by returning false. A real value is m / 10^k with m < 2^53 and
// 10^k <= 10^22, both exact, so the one division is rounded exactly as strtod rounds.
inline bool readCommonNumber(const char* text, FormulaTerm* term, int* used)
{
  static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  if (!isDigit(*p))
    return false;
  const char* digits = p;
  uint64_t mantissa = 0;
  while (isDigit(*p)) {
    if (p - digits >= 15)
      return false;
    mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    ++p;
  }
  const int integerDigits = static_cast<int>(p - digits);
  int fractionDigits = 0;
  bool point = false;
  const char* radix = nl_langinfo(RADIXCHAR);
  if (radix[0] != '.' || radix[1] != '\0')
    return false;
  if (*p == '.') {
    point = true;
    ++p;
    while (isDigit(*p)) {
      if (integerDigits + fractionDigits >= 15)
        return false;
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
      ++fractionDigits;
      ++p;
    }
  }
  const char after = *p;
  if (after == '.' || after == 'e' || after == 'E')
    return false;
  if ((after == 'x' || after == 'X') && !point && integerDigits == 1 && mantissa == 0)
    return false;

  const int length = static_cast<int>(p - text);
  double real = static_cast<double>(mantissa) / powersOfTen[fractionDigits];
  if (negative)
    real = -real;
  if (after == 'i' || after == 'j') {
    *term = complexTerm(0.0, real);
    *used = length + 1;
  } else if (point) {
    *term = complexTerm(real, 0.0);
    *used = length;
  } else {
    const int64_t whole = negative ? -static_cast<int64_t>(mantissa) : static_cast<int64_t>(mantissa);
    *term = wholeTerm(static_cast<int32_t>(whole));
    *used = length;
  }
  return true;
}

// Reads one number at text (the sscanf readings "%lg" and "%ld" at the same place) into
// term; *used is how many characters it took. False when there is no number there.
inline bool readNumber(const char* text, FormulaTerm* term, int* used)
{
  return readCommonNumber(text, term, used) || readNumberBySscanf(text, term, used);
}
// The operator tables: whole numbers (32-bit, wrapping), reals, complex numbers, and the
// choice between them by the operands' kinds and imaginary parts. Each answers 0, or
// the error code of its failure.
// 32-bit two's complement: the arithmetic is done on uint32_t, where it wraps without
// undefined behaviour, and converted back.
inline int operateWhole(int32_t a, int op, int32_t b, int32_t* out)
{
  const uint32_t ua = static_cast<uint32_t>(a);
  const uint32_t ub = static_cast<uint32_t>(b);
  uint32_t result = 0;
  switch (op) {
  case FormulaKind::And:
    result = ua & ub;
    break;
  case FormulaKind::Xor:
    result = ua ^ ub;
    break;
  case FormulaKind::Or:
    result = ua | ub;
    break;
  case FormulaKind::Mod:
    if (b == 0)
      return 7;
    result = b == -1 ? 0 : static_cast<uint32_t>(a % b); // INT32_MIN % -1 would trap
    break;
  case FormulaKind::Plus:
    result = ua + ub;
    break;
  case FormulaKind::Minus:
    result = ua - ub;
    break;
  case FormulaKind::Div:
    if (b == 0)
      return 7;
    result = b == -1 ? 0u - ua : static_cast<uint32_t>(a / b); // INT32_MIN / -1 wraps
    break;
  case FormulaKind::Power: {
    // Repeated squaring: the same wrapped product as multiplying b times.
    result = 1;
    uint32_t base = ua;
    for (int32_t e = b; e > 0; e >>= 1) {
      if (e & 1)
        result *= base;
      base *= base;
    }
    break;
  }
  case FormulaKind::Times:
    result = ua * ub;
    break;
  case FormulaKind::Shr:
    result = static_cast<uint32_t>(a >> (b & 31));
    break;
  case FormulaKind::Shl:
    result = ua << (b & 31);
    break;
  default:
    return 6;
  }
  *out = static_cast<int32_t>(result);
  return 0;
}

inline int operateReal(double a, int op, double b, double* out)
{
  switch (op) {
  case FormulaKind::Plus:
    *out = a + b;
    return 0;
  case FormulaKind::Minus:
    *out = a - b;
    return 0;
  case FormulaKind::Div:
    if (b == 0.0)
      return 7;
    *out = a / b;
    return 0;
  case FormulaKind::Times:
    *out = a * b;
    return 0;
  default:
    return 6;
  }
}

inline int operateComplex(double a, double b, int op, double c, double d, double* real, double* imaginary)
{
  switch (op) {
  case FormulaKind::Plus:
    *real = a + c;
    *imaginary = b + d;
    return 0;
  case FormulaKind::Minus:
    *real = a - c;
    *imaginary = b - d;
    return 0;
  case FormulaKind::Times:
    *real = a * c - b * d;
    *imaginary = b * c + a * d;
    return 0;
  case FormulaKind::Div: {
    const double r = c * c + d * d;
    if (r == 0.0)
      return 7;
    *real = (a * c + b * d) / r;
    *imaginary = (b * c - a * d) / r;
    return 0;
  }
  case FormulaKind::Power: {
    const double m = std::sqrt(a * a + b * b);
    const double phi = std::atan2(b, a);
    double u = 0.0;
    double v = 0.0;
    operateComplex(c, d, FormulaKind::Times, std::log(m), phi, &u, &v);
    const double scale = std::exp(u);
    *real = scale * std::cos(v);
    *imaginary = scale * std::sin(v);
    return 0;
  }
  default:
    return 6;
  }
}

inline int operateTerms(FormulaTerm left, int op, FormulaTerm right, FormulaTerm* out)
{
  if (left.kind == FormulaKind::Whole && right.kind == FormulaKind::Whole) {
    int32_t result = 0;
    if (const int error = operateWhole(left.whole, op, right.whole, &result))
      return error;
    *out = wholeTerm(result);
    return 0;
  }
  if (left.kind == FormulaKind::Whole)
    left = complexTerm(left.whole, 0.0);
  if (right.kind == FormulaKind::Whole)
    right = complexTerm(right.whole, 0.0);

  if (left.imaginary == 0.0 && right.imaginary == 0.0 && op != FormulaKind::Power) {
    double result = 0.0;
    if (const int error = operateReal(left.real, op, right.real, &result))
      return error;
    *out = complexTerm(result, 0.0);
    return 0;
  }
  double real = 0.0;
  double imaginary = 0.0;
  if (const int error = operateComplex(left.real, left.imaginary, op, right.real, right.imaginary, &real, &imaginary))
    return error;
  *out = complexTerm(real, imaginary);
  return 0;
}

// The function of kind fn (16 to 24) of arg; error 10 for any other code.
inline int applyFunction(const FormulaTerm& arg, int fn, FormulaTerm* out)
{
  const double x = arg.kind == FormulaKind::Whole ? static_cast<double>(arg.whole) : arg.real;
  const double y = arg.kind == FormulaKind::Whole ? 0.0 : arg.imaginary;
  double result = 0.0;
  switch (fn) {
  case FormulaKind::Sin:
    result = std::sin(x);
    break;
  case FormulaKind::Zilch:
    result = 1e-9;
    break;
  case FormulaKind::Ln:
    result = std::log(x);
    break;
  case FormulaKind::Tan:
    result = std::tan(x);
    break;
  case FormulaKind::Sqr:
    result = x * x;
    break;
  case FormulaKind::Sqrt:
    result = std::sqrt(x);
    break;
  case FormulaKind::Abs:
    result = std::sqrt(x * x + y * y);
    break;
  case FormulaKind::Arg:
    result = std::atan2(y, x);
    break;
  case FormulaKind::Cos:
    result = std::cos(x);
    break;
  default:
    return 10;
  }
  *out = complexTerm(result, 0.0);
  return 0;
}

// Whether an operator between two values fails whatever their values are: every
// operator is defined on two whole numbers, but only + - * / ** on anything else.
inline bool operatorTakesReals(int op)
{
  return op == FormulaKind::Plus || op == FormulaKind::Minus || op == FormulaKind::Div ||
         op == FormulaKind::Power || op == FormulaKind::Times;
}

} // namespace trovix_formula

#endif
