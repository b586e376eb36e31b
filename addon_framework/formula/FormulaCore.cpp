#include "FormulaCore.h"

#include <langinfo.h>

#include <cmath>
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

// ASCII case folding: the words are ASCII, and matching must not depend on the locale.
constexpr unsigned char fold(unsigned char c)
{
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The table entries grouped by the folded first character of their names, so that a
// lookup only compares the few entries that can match.
struct WordIndex {
  unsigned char start[257];
  unsigned char entries[formulaWordCount];
};

constexpr WordIndex makeWordIndex()
{
  WordIndex index{};
  int n = 0;
  for (int c = 0; c < 256; ++c) {
    index.start[c] = static_cast<unsigned char>(n);
    for (int k = 0; k < numberEntry; ++k) {
      if (fold(static_cast<unsigned char>(wordTable[k].name[0])) == c)
        index.entries[n++] = static_cast<unsigned char>(k);
    }
  }
  index.start[256] = static_cast<unsigned char>(n);
  return index;
}

constexpr WordIndex wordIndex = makeWordIndex();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the common number forms ([sign] digits [. digits]) without sscanf, giving
// exactly what the sscanf readings give: anything that sscanf could read differently
// (exponent, hexadecimal, a locale whose decimal point is not ".", long digit strings)
// is left to it by returning false. A real value is m / 10^k with m < 2^53 and
// 10^k <= 10^22, both exact, so the one division is rounded exactly as strtod rounds.
bool readCommonNumber(const char* text, FormulaTerm* term, int* used)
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

} // namespace

int findWord(const char* text, int* length)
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

bool readNumber(const char* text, FormulaTerm* term, int* used)
{
  if (readCommonNumber(text, term, used))
    return true;

  double real = 0.0;
  long whole = 0;
  int realLength = 0;
  int wholeLength = 0;
  char after = '\0';
  char ignored = '\0';
  const int realRead = std::sscanf(text, "%lg%n%c", &real, &realLength, &after);
  const int wholeRead = std::sscanf(text, "%ld%n%c", &whole, &wholeLength, &ignored);
  if (realRead < 1 || wholeRead < 1)
    return false;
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

// 32-bit two's complement: the arithmetic is done on uint32_t, where it wraps without
// undefined behaviour, and converted back.
int operateWhole(int32_t a, int op, int32_t b, int32_t* out)
{
  const uint32_t ua = static_cast<uint32_t>(a);
  const uint32_t ub = static_cast<uint32_t>(b);
  uint32_t result = 0;
  switch (op) {
  case K::And:
    result = ua & ub;
    break;
  case K::Xor:
    result = ua ^ ub;
    break;
  case K::Or:
    result = ua | ub;
    break;
  case K::Mod:
    if (b == 0)
      return 7;
    result = b == -1 ? 0 : static_cast<uint32_t>(a % b); // INT32_MIN % -1 would trap
    break;
  case K::Plus:
    result = ua + ub;
    break;
  case K::Minus:
    result = ua - ub;
    break;
  case K::Div:
    if (b == 0)
      return 7;
    result = b == -1 ? 0u - ua : static_cast<uint32_t>(a / b); // INT32_MIN / -1 wraps
    break;
  case K::Power: {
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
  case K::Times:
    result = ua * ub;
    break;
  case K::Shr:
    result = static_cast<uint32_t>(a >> (b & 31));
    break;
  case K::Shl:
    result = ua << (b & 31);
    break;
  default:
    return 6;
  }
  *out = static_cast<int32_t>(result);
  return 0;
}

int operateReal(double a, int op, double b, double* out)
{
  switch (op) {
  case K::Plus:
    *out = a + b;
    return 0;
  case K::Minus:
    *out = a - b;
    return 0;
  case K::Div:
    if (b == 0.0)
      return 7;
    *out = a / b;
    return 0;
  case K::Times:
    *out = a * b;
    return 0;
  default:
    return 6;
  }
}

int operateComplex(double a, double b, int op, double c, double d, double* real, double* imaginary)
{
  switch (op) {
  case K::Plus:
    *real = a + c;
    *imaginary = b + d;
    return 0;
  case K::Minus:
    *real = a - c;
    *imaginary = b - d;
    return 0;
  case K::Times:
    *real = a * c - b * d;
    *imaginary = b * c + a * d;
    return 0;
  case K::Div: {
    const double r = c * c + d * d;
    if (r == 0.0)
      return 7;
    *real = (a * c + b * d) / r;
    *imaginary = (b * c - a * d) / r;
    return 0;
  }
  case K::Power: {
    const double m = std::sqrt(a * a + b * b);
    const double phi = std::atan2(b, a);
    double u = 0.0;
    double v = 0.0;
    operateComplex(c, d, K::Times, std::log(m), phi, &u, &v);
    const double scale = std::exp(u);
    *real = scale * std::cos(v);
    *imaginary = scale * std::sin(v);
    return 0;
  }
  default:
    return 6;
  }
}

int operateTerms(FormulaTerm left, int op, FormulaTerm right, FormulaTerm* out)
{
  if (left.kind == K::Whole && right.kind == K::Whole) {
    int32_t result = 0;
    if (const int error = operateWhole(left.whole, op, right.whole, &result))
      return error;
    *out = wholeTerm(result);
    return 0;
  }
  if (left.kind == K::Whole)
    left = complexTerm(left.whole, 0.0);
  if (right.kind == K::Whole)
    right = complexTerm(right.whole, 0.0);

  if (left.imaginary == 0.0 && right.imaginary == 0.0 && op != K::Power) {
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

int applyFunction(const FormulaTerm& arg, int fn, FormulaTerm* out)
{
  const double x = arg.kind == K::Whole ? static_cast<double>(arg.whole) : arg.real;
  const double y = arg.kind == K::Whole ? 0.0 : arg.imaginary;
  double result = 0.0;
  switch (fn) {
  case K::Sin:
    result = std::sin(x);
    break;
  case K::Zilch:
    result = 1e-9;
    break;
  case K::Ln:
    result = std::log(x);
    break;
  case K::Tan:
    result = std::tan(x);
    break;
  case K::Sqr:
    result = x * x;
    break;
  case K::Sqrt:
    result = std::sqrt(x);
    break;
  case K::Abs:
    result = std::sqrt(x * x + y * y);
    break;
  case K::Arg:
    result = std::atan2(y, x);
    break;
  case K::Cos:
    result = std::cos(x);
    break;
  default:
    return 10;
  }
  *out = complexTerm(result, 0.0);
  return 0;
}

} // namespace trovix_formula
