#ifndef TROVIX_COMPILED_FORMULA_H
#define TROVIX_COMPILED_FORMULA_H

// A formula text read once: lexed, its brackets resolved and its reduction worked out
// into a list of steps, with what does not depend on the time computed beforehand. An
// evaluation at a time runs the steps with the same arithmetic as parse, in an order of
// the same results, so it gives exactly parse's value for every text. A text that parse
// rejects at every time is known at once, with the reason and where it was found.
//
// The evaluator's module state (lasterror, lastpos, var) is not touched: compiling and
// evaluating are pure, and an object may be evaluated by several threads at once.

#include "FormulaTerm.h"

#include <cstdint>

class FormulaContext;
#include <string>
#include <vector>

namespace trovix_formula {

// Why a text is no formula: the code lasterror gets for it (2, 4, 5, 6, 7 or 9), the
// term index parse leaves in lastpos (-1 for code 4, which leaves lastpos as it was),
// and the characters [begin, end) of the text that the failure is about. When an
// operator failed (code 6 or 7 between two values), also the characters of its two
// operands as the priorities grouped them (else -1) and whether each is whole.
struct FormulaError {
  int code = 0;
  int term = -1;
  int begin = 0;
  int end = 0;
  int leftBegin = -1, leftEnd = -1;
  int rightBegin = -1, rightEnd = -1;
  bool leftWhole = false, rightWhole = false;
};

// Codes of the failures beyond the language's, for texts that use the words of a
// document (DocumentWords.h).
namespace FormulaFailure {
inline constexpr int Comma = 11;         // a comma outside the brackets of a function of several values
inline constexpr int Values = 12;        // such a function without its values in brackets, or too few or many
inline constexpr int UnknownTrack = 13;  // "@name" names no track of the document
} // namespace FormulaFailure

class CompiledFormula {
public:
  // Compiles text; a null text is the empty formula (rejected, as parse rejects it).
  explicit CompiledFormula(const char* text);
  // Compiles text with the words of a document too, when context is not null (the track
  // names are those of the context, the values are read from the context given to
  // evaluate). A text of the language alone compiles exactly as without a context.
  CompiledFormula(const char* text, const FormulaContext* context);

  // False when parse fails for this text at every time; error() says why.
  bool accepted() const { return failure.code == 0; }
  const FormulaError& error() const { return failure; }

  // The formula at time: 0 on success with the value in *result (the term parse leaves
  // in var), else the failure's code (a division by zero at this time, or the reason it
  // is not accepted).
  int evaluate(double time, FormulaTerm* result) const { return evaluate(time, nullptr, result); }
  // The same for a formula compiled with a context: its words read `context` (which
  // must not be null when the formula reads any).
  int evaluate(double time, const FormulaContext* context, FormulaTerm* result) const;

  // The value parse(text, time) returns: 0 when it fails.
  double valueAt(double time, const FormulaContext* context = nullptr) const;

  // The formula reads a word of the document (T, BEAT, a track, ...).
  bool readsTheDocument() const { return inputs > 1 || readsBands; }
  // ... the sound (LEVEL, Band).
  bool readsTheSound() const { return (usedInputs & (1u << 4)) != 0 || readsBands; }
  // ... the track of this index of the context.
  bool readsTrack(int index) const
  {
    for (int t : tracks)
      if (t == index)
        return true;
    return false;
  }
  // ... the tempo (BEAT, BAR).
  bool readsTheTempo() const { return (usedInputs & ((1u << 2) | (1u << 3))) != 0; }

  // The number of terms parse leaves in terms after a successful evaluation.
  int termsAfterBrackets() const { return bracketTerms; }

  // The time plays no part in the value (which may still fail, as «1/0» does).
  bool isConstant() const { return constant; }

  // A division between two whole numbers, each written as a single number of the text
  // (their characters and values), for pointing out the fraction it drops.
  struct WholeDivision {
    int leftBegin, leftEnd, rightBegin, rightEnd;
    int32_t left, right;
  };
  const std::vector<WholeDivision>& wholeDivisions() const { return divisions; }

  // One step of the evaluation: a function of register a, or operator `code` between
  // registers a and b, into register out. A real step's operands have no imaginary part
  // whatever the time, so it takes the real table at once, as operate would.
  // Document steps: a function of the document's words of register a (Band: with the
  // document time), or of registers a, b and c.
  enum class StepKind : uint8_t { Function, Operator, RealOperator, DocumentFunction, Band, SeveralValues };
  struct Step {
    StepKind kind;
    uint8_t code;
    uint8_t a, b, c, out;
  };

private:
  friend class FormulaCompiler;

  FormulaError failure;
  // Registers: the inputs (0 is the time; with the words of a document the others of
  // DocumentWords.h's Input, then the tracks read), then the constants, then the steps'
  // results.
  int inputs = 1;
  uint32_t usedInputs = 0;       // bit k: input k is read
  bool readsBands = false;
  std::vector<int> tracks;       // the context's index of the track of input FirstTrack + i
  std::vector<FormulaTerm> constants;
  std::vector<Step> steps;
  bool constant = false;
  FormulaTerm constantResult{}; // the value when it is constant
  int result = 0;               // else the register that holds it
  int registers = 1;
  int bracketTerms = 0;
  std::vector<WholeDivision> divisions;
};

} // namespace trovix_formula

#endif
