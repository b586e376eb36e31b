/*
 * Matches text against a constant table of document words and does the arithmetic of the functions
 * among them. The code of the matched word selects the computation in oneValueFunction or
 * severalValueFunction. No state is kept between calls.
 */
#include "DocumentWords.h"

#include "FormulaCore.h"

#include <cmath>
#include <iterator>

namespace trovix_formula {

namespace {

namespace D = DocumentKind;

// The four values share one code, so only their input register tells them apart.
constexpr DocumentWord documentWords[] = {
    {"T", FormulaKind::Time, Input::T},         {"BEAT", FormulaKind::Time, Input::Beat},
    {"BAR", FormulaKind::Time, Input::Bar},     {"LEVEL", FormulaKind::Time, Input::Level},
    {"Band", D::Band, 0},                       {"Floor", D::Floor, 0},
    {"Frac", D::Frac, 0},                       {"Round", D::Round, 0},
    {"Sign", D::Sign, 0},                       {"Saw", D::Saw, 0},
    {"Tri", D::Tri, 0},                         {"Pulse", D::Pulse, 0},
    {"Smooth", D::Smooth, 0},                   {"Min", D::Min, 0},
    {"Max", D::Max, 0},                         {"Clamp", D::Clamp, 0},
    {"Mix", D::Mix, 0},                         {"Step", D::Step, 0},
    {"Rem", D::Rem, 0},                         {",", D::Comma, 0},
    {"@", D::Track, 0},
};

// Floor rounds down, so negatives wrap upwards: -0.25 gives 0.75.
double fraction(double x) { return x - std::floor(x); }

} // namespace

const DocumentWord* findDocumentWord(const char* text, int* length)
{
  const DocumentWord* best = nullptr;
  int bestLength = 0;
  for (const DocumentWord& word : documentWords) {
    int n = 0;
    while (word.name[n] != '\0' && fold(static_cast<unsigned char>(word.name[n])) ==
                                       fold(static_cast<unsigned char>(text[n])))
      ++n;
    // Length decides, not table order: on "Tri", both "T" and "Tri" match and 3 beats 1.
    if (word.name[n] == '\0' && n > bestLength) {
      best = &word;
      bestLength = n;
    }
  }
  *length = bestLength;
  return best;
}

const DocumentWord* documentWordsBegin() { return std::begin(documentWords); }
const DocumentWord* documentWordsEnd() { return std::end(documentWords); }

// Any other kind also answers 2, so check isSeveralValueFunction first.
int valuesTaken(int32_t kind) { return kind == D::Clamp || kind == D::Mix ? 3 : 2; }

const char* documentWordName(int32_t kind)
{
  for (const DocumentWord& word : documentWords) {
    if (word.code == kind)
      return word.name;
  }
  return "?";
}

double oneValueFunction(int32_t kind, double x)
{
  switch (kind) {
  case D::Floor:
    return std::floor(x);
  case D::Frac:
  case D::Saw:
    return fraction(x);
  case D::Round:
    return std::round(x); // halves away from zero
  case D::Sign:
    return x > 0 ? 1.0 : x < 0 ? -1.0 : x; // 0 and NaN stay what they are
  case D::Tri:
    // 0 at whole numbers and 1 halfway between: 0.25 gives 1 - |0.5 - 1| = 0.5.
    return 1.0 - std::fabs(2.0 * fraction(x) - 1.0);
  case D::Pulse: {
    // Jumps to 1 at each whole number, then decays: 0.5 gives 0.0625.
    const double left = 1.0 - fraction(x);
    return left * left * left * left;
  }
  case D::Smooth: {
    const double t = x < 0.0 ? 0.0 : x > 1.0 ? 1.0 : x;
    return t * t * (3.0 - 2.0 * t);
  }
  default:
    return 0.0;
  }
}

int severalValueFunction(int32_t kind, const double* x, double* out)
{
  switch (kind) {
  case D::Min:
    *out = std::fmin(x[0], x[1]);
    return 0;
  case D::Max:
    *out = std::fmax(x[0], x[1]);
    return 0;
  // The upper bound is applied last, so it wins when the bounds cross: (5, 8, 3) gives 3.
  case D::Clamp:
    *out = std::fmin(std::fmax(x[0], x[1]), x[2]);
    return 0;
  case D::Mix:
    *out = x[0] + (x[1] - x[0]) * x[2];
    return 0;
  // The threshold comes first, and reaching it exactly gives 1.
  case D::Step:
    *out = x[1] < x[0] ? 0.0 : 1.0;
    return 0;
  case D::Rem: {
    // On this failure *out is left unwritten.
    if (x[1] == 0.0)
      return 7;
    double r = std::fmod(x[0], x[1]);
    // fmod takes the dividend's sign; this shifts the result to the divisor's: -1 by 3 gives -1 +
    // 3 = 2.
    if (r != 0.0 && (r < 0.0) != (x[1] < 0.0))
      r += x[1];
    *out = r;
    return 0;
  }
  default:
    return 6;
  }
}

} // namespace trovix_formula
