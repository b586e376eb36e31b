#include "CompiledFormula.h"

#include "DocumentWords.h"
#include "FormulaContext.h"
#include "FormulaCore.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace K = FormulaKind;
namespace D = trovix_formula::DocumentKind;

namespace trovix_formula {

namespace {

// Room for the registers of any formula: the inputs (the time, the document's words, at
// most one track per term), one constant per term and one result per step, and there
// are at most as many steps as terms.
constexpr int maxRegisters = Input::FirstTrack + 3 * formulaMaxTerms;

// A term of the list as the compiler sees it: an operator, bracket or function as the
// lexer made it, or a value that is either known (a constant) or held in a register at
// evaluation. The kind of a value (whole or not) is always known: it depends on the
// kinds of the operands alone, never on their values.
struct Node {
  int32_t kind = 0;
  bool known = false;
  bool real = false;   // never has an imaginary part (0.0 whatever the time)
  bool number = false; // a number exactly as the text wrote it (for the division warnings)
  FormulaTerm value{}; // when known
  int reg = -1;        // when not known; for the time variable's term, the input it reads
  int begin = 0;       // the characters of the text that the term stands for
  int end = 0;
};

bool isWordCharacter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

bool isNameCharacter(char c) { return isWordCharacter(c) && c != '.'; }

// A function of the one value after it: the language's own or a document's.
bool takesOneValue(int32_t kind) { return isFunction(kind) || isOneValueFunction(kind); }

} // namespace

// Follows parse through the phases (lexing, brackets, reduction) on nodes instead of
// values. What parse does next depends only on the kinds of the terms, so the compiler
// takes the same path parse takes at every time: where parse computes a value it either
// computes it here (when the operands are known) or writes a step that computes it at
// evaluation, and where parse fails whatever the time, the compiler fails the same way,
// with the same code and position.
class FormulaCompiler {
public:
  FormulaCompiler(const char* text, const FormulaContext* context, CompiledFormula& out)
      : text(text), context(context), out(out)
  {
  }

  void compile()
  {
    if (text != nullptr && !lex())
      return;
    for (int i = 0; i < count; ++i) {
      if (list[i].kind == K::Time) {
        list[i].kind = K::Real;
        list[i].known = false;
        list[i].real = true;
        out.usedInputs |= 1u << (list[i].reg < 31 ? list[i].reg : 31);
      }
    }
    Node result;
    if (!brackets() || !reduce(0, count - 1, &result))
      return;
    out.bracketTerms = bracketTerms;
    if (result.known) {
      out.constant = true;
      out.constantResult = result.value;
    } else {
      out.result = result.reg;
    }
    finish();
  }

private:
  // Register numbers as the steps are written: the time is 0, constants and results get
  // their final numbers in finish().
  static constexpr int constantBase = 1 << 16;
  static constexpr int resultBase = 1 << 20;

  bool failAt(int code, int term)
  {
    out.failure.code = code;
    out.failure.term = term;
    if (term >= 0 && term < count) {
      out.failure.begin = list[term].begin;
      out.failure.end = list[term].end;
    } else {
      out.failure.begin = out.failure.end = textLength();
    }
    out.steps.clear();
    out.constants.clear();
    return false;
  }

  bool failBetween(int code, const Node& left, const Node& right)
  {
    failAt(code, position);
    out.failure.leftBegin = left.begin;
    out.failure.leftEnd = left.end;
    out.failure.rightBegin = right.begin;
    out.failure.rightEnd = right.end;
    out.failure.leftWhole = left.kind == K::Whole;
    out.failure.rightWhole = right.kind == K::Whole;
    return false;
  }

  bool failAtCharacter(int code, int term, int character)
  {
    out.failure.code = code;
    out.failure.term = term;
    out.failure.begin = character;
    int end = character;
    while (text[end] != '\0' && isWordCharacter(text[end]))
      ++end;
    out.failure.end = end > character || text[end] == '\0' ? end : end + 1;
    out.steps.clear();
    out.constants.clear();
    return false;
  }

  int textLength() const { return text != nullptr ? static_cast<int>(std::strlen(text)) : 0; }

  bool store(const Node& node, int character)
  {
    if (count >= formulaMaxTerms)
      return failAtCharacter(4, -1, character);
    list[count++] = node;
    return true;
  }

  static Node knownNode(const FormulaTerm& value, int begin, int end)
  {
    Node node;
    node.kind = value.kind;
    node.known = true;
    node.value = value;
    node.begin = begin;
    node.end = end;
    return node;
  }

  static Node kindNode(int32_t kind, int begin, int end)
  {
    Node node;
    node.kind = kind;
    node.begin = begin;
    node.end = end;
    return node;
  }

  // The lexer of parse, keeping where each term stands in the text. It is parse's own
  // algorithm written again on purpose: the tests compare the two evaluators, and a
  // lexer they shared would hide its own mistakes from them.
  bool lex()
  {
    int32_t previous = K::Open;
    const char* p = text;
    while (*p != '\0') {
      const int at = static_cast<int>(p - text);
      int length = 0;
      const int entry = findWord(p, &length);
      int32_t code = wordTable[entry].code;
      int input = Input::X;
      if (context != nullptr && !documentWord(p, &code, &length, &input))
        return false;

      if (previous <= K::Close && (code == K::Time || code == K::Open || code == K::Imaginary ||
                                   code == K::Euler || code == K::Pi || code == K::Number)) {
        if (!store(kindNode(K::Times, at, at), at))
          return false;
      }

      Node node;
      switch (code) {
      case K::Skip:
        p += length;
        continue;
      case K::End:
        return true;
      case K::Plus:
      case K::Minus:
        if (previous <= K::Close) {
          node = kindNode(code, at, at + length);
          p += length;
          break;
        }
        [[fallthrough]]; // a sign: it belongs to the number
      case K::Number: {
        FormulaTerm value;
        int used = 0;
        if (!readNumber(p, &value, &used))
          return failAtCharacter(2, count, at);
        node = knownNode(value, at, at + used);
        node.number = true;
        p += used;
        break;
      }
      case K::Caret:
        node = kindNode(previous == K::Real ? K::Power : K::Xor, at, at + length);
        p += length;
        break;
      case K::Imaginary:
        node = knownNode(complexTerm(0.0, 1.0), at, at + length);
        p += length;
        break;
      case K::Euler:
        node = knownNode(complexTerm(2.718281828459045, 0.0), at, at + length);
        p += length;
        break;
      case K::Pi:
        node = knownNode(complexTerm(3.141592653589793, 0.0), at, at + length);
        p += length;
        break;
      default:
        node = kindNode(code, at, at + length);
        if (code == K::Time)
          node.reg = input;
        p += length;
        break;
      }
      if (!store(node, at))
        return false;
      previous = node.kind;
    }
    return true;
  }

  // A word of the document that is longer than the language's word at p (no name of
  // them begins any word of the language, so a text of the language alone never gets
  // here): it takes the place of the word found. A track's name after "@" is looked up
  // in the context; its value gets an input of its own.
  bool documentWord(const char* p, int32_t* code, int* length, int* input)
  {
    int found = 0;
    const DocumentWord* word = findDocumentWord(p, &found);
    if (word == nullptr || found <= *length)
      return true;
    *code = word->code;
    *length = found;
    *input = word->input;
    if (word->code != D::Track)
      return true;
    int n = 1;
    while (isNameCharacter(p[n]))
      ++n;
    const int at = static_cast<int>(p - text);
    const int index = context->trackIndex(std::string_view(p + 1, static_cast<size_t>(n - 1)));
    if (index < 0) {
      out.failure.code = FormulaFailure::UnknownTrack;
      out.failure.begin = at;
      out.failure.end = at + n;
      return false;
    }
    *code = K::Time;
    *length = n;
    *input = trackInput(index);
    return true;
  }

  int trackInput(int index)
  {
    for (size_t i = 0; i < out.tracks.size(); ++i) {
      if (out.tracks[i] == index)
        return Input::FirstTrack + static_cast<int>(i);
    }
    out.tracks.push_back(index);
    return Input::FirstTrack + static_cast<int>(out.tracks.size()) - 1;
  }

  bool brackets()
  {
    for (;;) {
      int open = -1;
      int close = -1;
      for (int i = 0; i < count; ++i) {
        if (list[i].kind == K::Open) {
          open = i;
        } else if (list[i].kind == K::Close) {
          close = i;
          break;
        }
      }
      if (close < 0) {
        if (open >= 0)
          return failAt(5, open);
        bracketTerms = count;
        return true;
      }
      if (open < 0)
        return failAt(5, close);
      if (open > 0 && isSeveralValueFunction(list[open - 1].kind)) {
        if (!callWithValues(open, close))
          return false;
        continue;
      }

      Node inner;
      if (!reduce(open + 1, close - 1, &inner))
        return false;
      inner.begin = list[open].begin;
      inner.end = list[close].end;
      inner.number = false;
      list[open] = inner;
      std::memmove(&list[open + 1], &list[close + 1], static_cast<size_t>(count - close - 1) * sizeof(Node));
      count -= close - open;
    }
  }

  // Min(a, b), Clamp(v, lo, hi): the function before the bracket at `open` applied to
  // the values between the commas up to `close`, each reduced as a range of its own.
  bool callWithValues(int open, int close)
  {
    const Node fn = list[open - 1];
    int starts[4] = {open + 1};
    int parts = 1;
    for (int i = open + 1; i < close; ++i) {
      if (list[i].kind != D::Comma)
        continue;
      if (parts == 3)
        return failAt(FormulaFailure::Values, open - 1);
      starts[parts++] = i + 1;
    }
    starts[parts] = close + 1;
    if (parts != valuesTaken(fn.kind))
      return failAt(FormulaFailure::Values, open - 1);
    Node values[3];
    for (int k = 0; k < parts; ++k) {
      if (!reduce(starts[k], starts[k + 1] - 2, &values[k]))
        return false;
    }
    Node result;
    if (!severalValues(fn, values, parts, &result))
      return false;
    result.begin = fn.begin;
    result.end = list[close].end;
    list[open - 1] = result;
    std::memmove(&list[open], &list[close + 1], static_cast<size_t>(count - close - 1) * sizeof(Node));
    count -= close - open + 1;
    return true;
  }

  bool severalValues(const Node& fn, const Node* values, int parts, Node* result)
  {
    bool known = true;
    for (int k = 0; k < parts; ++k)
      known = known && values[k].known;
    if (known) {
      double x[3] = {};
      for (int k = 0; k < parts; ++k)
        x[k] = termValue(values[k].value);
      double value = 0.0;
      if (const int error = severalValueFunction(fn.kind, x, &value)) {
        out.failure.code = error;
        out.failure.begin = fn.begin;
        out.failure.end = fn.end;
        return false;
      }
      *result = knownNode(complexTerm(value, 0.0), fn.begin, fn.end);
      return true;
    }
    *result = stepNode(CompiledFormula::StepKind::SeveralValues, fn.kind, values[0], values[1],
                       parts == 3 ? &values[2] : nullptr, K::Real, fn.begin, fn.end);
    result->real = true;
    return true;
  }

  bool reduce(int first, int last, Node* result)
  {
    for (int cur = first; cur <= last && context != nullptr; ++cur) {
      if (list[cur].kind == D::Comma)
        return failAt(FormulaFailure::Comma, cur);
      if (isSeveralValueFunction(list[cur].kind))
        return failAt(FormulaFailure::Values, cur);
    }
    for (int cur = first; cur < last; ++cur) {
      if (!takesOneValue(list[cur].kind))
        continue;
      if (!isValue(list[cur + 1].kind))
        return failAt(9, cur + 1);
      position = cur;
      list[cur] = function(list[cur], list[cur + 1]);
      std::memmove(&list[cur + 1], &list[cur + 2], static_cast<size_t>(last - cur - 1) * sizeof(Node));
      --last;
    }

    if (first > last || !isValue(list[first].kind))
      return failAt(9, first);
    if (first == last) {
      *result = list[first];
      return true;
    }

    position = first + 1;
    if ((last - first) % 2 != 0)
      return failAt(6, first + 1);
    for (int i = first + 1; i <= last; i += 2) {
      if (!isOperator(list[i].kind))
        return failAt(6, first + 1);
      if (!isValue(list[i + 1].kind))
        return failAt(9, i + 1);
    }

    for (;;) {
      if (last - first == 2)
        return operate(list[first], list[first + 1], list[last], result);
      if (operatorPriority[list[first + 3].kind] > operatorPriority[list[first + 1].kind]) {
        Node right;
        if (!reduce(first + 2, last, &right))
          return false;
        return operate(list[first], list[first + 1], right, result);
      }
      Node left;
      if (!operate(list[first], list[first + 1], list[first + 2], &left))
        return false;
      list[first + 2] = left;
      first += 2;
      if (first == last) {
        *result = list[first];
        return true;
      }
      position = first + 1;
    }
  }

  Node function(const Node& fn, const Node& arg)
  {
    if (fn.kind == D::Band) { // of the sound at the document time: never known beforehand
      out.readsBands = true;
      Node node = stepNode(CompiledFormula::StepKind::Band, fn.kind, arg, arg, nullptr, K::Real, fn.begin, arg.end);
      node.real = true;
      return node;
    }
    if (isOneValueFunction(fn.kind)) {
      if (arg.known)
        return knownNode(complexTerm(oneValueFunction(fn.kind, termValue(arg.value)), 0.0), fn.begin, arg.end);
      Node node = stepNode(CompiledFormula::StepKind::DocumentFunction, fn.kind, arg, arg, nullptr, K::Real,
                           fn.begin, arg.end);
      node.real = true;
      return node;
    }
    if (arg.known) {
      FormulaTerm value;
      applyFunction(arg.value, fn.kind, &value); // a function code never fails
      return knownNode(value, fn.begin, arg.end);
    }
    Node node = stepNode(CompiledFormula::StepKind::Function, fn.kind, arg, arg, nullptr, K::Real, fn.begin, arg.end);
    node.real = true; // every function gives a real number
    return node;
  }

  bool operate(const Node& left, const Node& op, const Node& right, Node* result)
  {
    const bool whole = left.kind == K::Whole && right.kind == K::Whole;
    if (op.kind == K::Div && whole)
      noteWholeDivision(left, right);
    if (left.known && right.known) {
      FormulaTerm value;
      if (const int error = operateTerms(left.value, op.kind, right.value, &value))
        return failBetween(error, left, right);
      *result = knownNode(value, left.begin, right.end);
      return true;
    }
    // Only whole numbers take every operator, whatever the values.
    if (!whole && !operatorTakesReals(op.kind))
      return failBetween(6, left, right);
    // Between two reals (a whole number counts as one), + - * / take the real table and
    // give a real; the power and complex operands take the complex table.
    const bool real = !whole && isReal(left) && isReal(right) && op.kind != K::Power;
    const auto kind = real ? CompiledFormula::StepKind::RealOperator : CompiledFormula::StepKind::Operator;
    *result = stepNode(kind, op.kind, left, right, nullptr, whole ? K::Whole : K::Real, left.begin, right.end);
    result->real = real;
    return true;
  }

  void noteWholeDivision(const Node& left, const Node& right)
  {
    if (left.number && right.number)
      out.divisions.push_back({left.begin, left.end, right.begin, right.end, left.value.whole, right.value.whole});
  }

  static bool isReal(const Node& node)
  {
    return node.known ? node.value.kind == K::Whole || node.value.imaginary == 0.0 : node.real;
  }

  // A real step reads the real part of its operands: a whole constant is turned into a
  // real one beforehand, as operate turns it.
  int registerOf(const Node& node, bool asReal)
  {
    if (!node.known)
      return node.reg;
    FormulaTerm value = node.value;
    if (asReal && value.kind == K::Whole)
      value = complexTerm(value.whole, 0.0);
    out.constants.push_back(value);
    return constantBase + static_cast<int>(out.constants.size()) - 1;
  }

  // A step of operands a, b and c (b and c only for the steps that take them).
  Node stepNode(CompiledFormula::StepKind step, int32_t code, const Node& a, const Node& b, const Node* c,
                int32_t kind, int begin, int end)
  {
    using S = CompiledFormula::StepKind;
    const bool asReal = step == S::RealOperator;
    const bool one = step == S::Function || step == S::DocumentFunction || step == S::Band;
    const int ra = registerOf(a, asReal);
    const int rb = one ? ra : registerOf(b, asReal);
    const int rc = c != nullptr ? registerOf(*c, false) : ra;
    const int target = resultBase + static_cast<int>(out.steps.size());
    pending.push_back({ra, rb, rc});
    out.steps.push_back(CompiledFormula::Step{step, static_cast<uint8_t>(code), 0, 0, 0, 0});
    Node node = kindNode(kind, begin, end);
    node.reg = target;
    return node;
  }

  // The final register numbers: the inputs, the constants, then the results.
  int finalRegister(int reg) const
  {
    const int constants = static_cast<int>(out.constants.size());
    if (reg >= resultBase)
      return out.inputs + constants + (reg - resultBase);
    if (reg >= constantBase)
      return out.inputs + (reg - constantBase);
    return reg;
  }

  void finish()
  {
    if (!out.tracks.empty())
      out.inputs = Input::FirstTrack + static_cast<int>(out.tracks.size());
    else if (out.usedInputs > 1 || out.readsBands)
      out.inputs = Input::FirstTrack;
    for (size_t i = 0; i < out.steps.size(); ++i) {
      out.steps[i].a = static_cast<uint8_t>(finalRegister(pending[i].a));
      out.steps[i].b = static_cast<uint8_t>(finalRegister(pending[i].b));
      out.steps[i].c = static_cast<uint8_t>(finalRegister(pending[i].c));
      out.steps[i].out = static_cast<uint8_t>(finalRegister(resultBase + static_cast<int>(i)));
    }
    out.result = finalRegister(out.result);
    out.registers = out.inputs + static_cast<int>(out.constants.size() + out.steps.size());
  }

  struct Operands {
    int a, b, c;
  };

  const char* text;
  const FormulaContext* context; // null: the language's words alone
  CompiledFormula& out;
  Node list[formulaListSize];
  int count = 0;
  int position = 0;
  int bracketTerms = 0;
  std::vector<Operands> pending;
};

CompiledFormula::CompiledFormula(const char* text) : CompiledFormula(text, nullptr) {}

CompiledFormula::CompiledFormula(const char* text, const FormulaContext* context)
{
  FormulaCompiler(text, context, *this).compile();
  static_assert(maxRegisters < 256, "registers are numbered by a byte");
}

int CompiledFormula::evaluate(double time, const FormulaContext* context, FormulaTerm* value) const
{
  if (failure.code != 0)
    return failure.code;
  if (constant) {
    *value = constantResult;
    return 0;
  }
  FormulaTerm reg[maxRegisters];
  reg[0] = complexTerm(time, 0.0);
  double documentTime = 0.0;
  if (inputs > 1) {
    documentTime = context->documentTime(time);
    reg[Input::T] = complexTerm(documentTime, 0.0);
    if (usedInputs & (1u << Input::Beat))
      reg[Input::Beat] = complexTerm(context->beats(documentTime), 0.0);
    if (usedInputs & (1u << Input::Bar))
      reg[Input::Bar] = complexTerm(context->bars(documentTime), 0.0);
    if (usedInputs & (1u << Input::Level))
      reg[Input::Level] = complexTerm(context->level(documentTime), 0.0);
    for (size_t i = 0; i < tracks.size(); ++i)
      reg[Input::FirstTrack + i] = complexTerm(context->track(tracks[i], documentTime), 0.0);
  }
  if (!constants.empty()) // memcpy from the null data() of an empty vector is undefined
    std::memcpy(&reg[inputs], constants.data(), constants.size() * sizeof(FormulaTerm));
  for (const Step& step : steps) {
    int error = 0;
    switch (step.kind) {
    case StepKind::Function:
      error = applyFunction(reg[step.a], step.code, &reg[step.out]);
      break;
    case StepKind::Operator:
      error = operateTerms(reg[step.a], step.code, reg[step.b], &reg[step.out]);
      break;
    case StepKind::RealOperator: {
      double value = 0.0;
      error = operateReal(reg[step.a].real, step.code, reg[step.b].real, &value);
      reg[step.out] = complexTerm(value, 0.0);
      break;
    }
    case StepKind::DocumentFunction:
      reg[step.out] = complexTerm(oneValueFunction(step.code, termValue(reg[step.a])), 0.0);
      break;
    case StepKind::Band: {
      const double n = std::round(termValue(reg[step.a]));
      reg[step.out] = complexTerm(n >= 0 && n <= 7 ? context->band(static_cast<int>(n), documentTime) : 0.0, 0.0);
      break;
    }
    case StepKind::SeveralValues: {
      const double x[3] = {termValue(reg[step.a]), termValue(reg[step.b]), termValue(reg[step.c])};
      double value = 0.0;
      error = severalValueFunction(step.code, x, &value);
      reg[step.out] = complexTerm(value, 0.0);
      break;
    }
    }
    if (error != 0)
      return error;
  }
  *value = reg[result];
  return 0;
}

double CompiledFormula::valueAt(double time, const FormulaContext* context) const
{
  FormulaTerm value;
  return evaluate(time, context, &value) == 0 ? termValue(value) : 0.0;
}

} // namespace trovix_formula
