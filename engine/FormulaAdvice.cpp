/*
 * Explains in one line why a formula is rejected, and warns about accepted formulas that probably
 * mean something else. For a rejection the formula is compiled, and the error's code chooses a
 * helper that scans the text again, often from the error's begin and end offsets, to word a
 * remedy. A helper answers "" when it has nothing to add, and the line then holds only the reason
 * and the place. Rewritten formulas for signs and powers are compiled before they are offered.
 * Warnings start from an accepted formula and look at its whole-number divisions and its ^ between
 * whole literals.
 */
#include "FormulaAdvice.h"

#include "CompiledFormula.h"
#include "DocumentWords.h"
#include "FormulaContext.h"
#include "FormulaCore.h"
#include "TextParse.h"
#include "parser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// The point counts as part of a word, so "1.5" is one token and the 5 in it is not taken for a
// whole number of its own.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_'; }
bool isOpen(char c) { return c == '(' || c == '[' || c == '{'; }
bool isClose(char c) { return c == ')' || c == ']' || c == '}'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// True when the evaluator accepts the text at some time.
bool evaluates(const std::string& text) { return trovix_formula::CompiledFormula(text.c_str()).accepted(); }

// The end of the number or word that starts at `i` (an exponent's sign included).
size_t tokenEnd(const std::string& text, size_t i)
{
  // Only a token that begins with a digit may take in a sign after e: "1e-3" is one token, while
  // "e-3" ends after the e. For such a token text[j - 1] exists, because its first digit has
  // already been passed when a sign is met.
  const bool number = isDigit(text[i]);
  size_t j = i;
  while (j < text.size()) {
    if (isWordChar(text[j])) {
      j++;
    } else if (number && (text[j] == '-' || text[j] == '+') && (text[j - 1] == 'e' || text[j - 1] == 'E')) {
      j++;
    } else {
      break;
    }
  }
  return j;
}

// Words after which a sign belongs to the next number: the functions and the worded
// operators. The values (x, pi, e, i, j) are not among them.
bool takesAValue(const std::string& word)
{
  static const char* const words[] = {"sin", "cos", "tan", "ln", "sqr", "sqrt", "abs", "arg", "zilch",
                                      "and", "or", "xor", "mod", "div", "shl", "shr"};
  for (const char* w : words) {
    if (strcasecmp(word.c_str(), w) == 0)
      return true;
  }
  return false;
}

// The first sign that stands where a value is expected and is not followed by a digit:
// its place, or npos. `afterOperator` tells whether a value or an operator came before.
size_t misplacedSign(const std::string& text, bool& afterOperator)
{
  // A small state machine: expectValue is true at the start, after an operator, after an opening
  // bracket and after a word that takes a value. In "x*-y" the x clears it, the * sets it again,
  // and the sign at offset 2 is reported with afterOperator true. In "-x" no value came before, so
  // afterOperator is false. The scan stops at "=", which ends a formula.
  bool expectValue = true;
  bool sawValue = false;
  for (size_t i = 0; i < text.size() && text[i] != '=';) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      i++;
    } else if (expectValue && (c == '-' || c == '+')) {
      // A sign right before a digit belongs to the number, so "-3" is passed over as one value. A
      // sign at the very end of the text is reported as misplaced.
      if (i + 1 >= text.size() || !isDigit(text[i + 1])) {
        afterOperator = sawValue;
        return i;
      }
      i = tokenEnd(text, i + 1);
      expectValue = false;
      sawValue = true;
    } else if (isWordChar(c)) {
      const size_t end = tokenEnd(text, i);
      // A function or worded operator leaves a value expected; x, pi or a number satisfies the
      // expectation.
      expectValue = !isDigit(c) && takesAValue(text.substr(i, end - i));
      sawValue = sawValue || !expectValue;
      i = end;
    } else if (isClose(c)) {
      expectValue = false;
      i++;
    } else {
      expectValue = true;  // an opening bracket or an operator
      i++;
    }
  }
  return std::string::npos;
}

// The end of the value that starts at `i`: a word or number, or a bracket group.
size_t valueEnd(const std::string& text, size_t i)
{
  // Depth counts all three kinds of bracket alike. For "(a+b)*c" from offset 0 it returns to zero
  // at offset 4, so the answer is 5. A group that is never closed gives npos, as does a start
  // where no word, number or bracket stands.
  if (i < text.size() && isOpen(text[i])) {
    int depth = 0;
    for (size_t j = i; j < text.size(); j++) {
      depth += isOpen(text[j]) ? 1 : isClose(text[j]) ? -1 : 0;
      if (depth == 0)
        return j + 1;
    }
    return std::string::npos;
  }
  const size_t end = tokenEnd(text, i);
  return end > i ? end : std::string::npos;
}

// Offers one of two repairs for the first misplaced sign. With no value before it a 0 is put in
// front, so "-x" becomes "0-x". After a value the signed part needs brackets as well: in "2*-x"
// the sign is at 2 and its value ends at 4, which gives "2*(0-x)".
std::string signAdvice(const std::string& text)
{
  bool afterOperator = false;
  const size_t sign = misplacedSign(text, afterOperator);
  if (sign == std::string::npos)
    return "";
  std::string fixed;
  if (!afterOperator) {
    fixed = text.substr(0, sign) + "0" + text.substr(sign);
  } else {
    const size_t end = valueEnd(text, sign + 1);
    if (end != std::string::npos)
      fixed = text.substr(0, sign) + "(0" + text.substr(sign, end - sign) + ")" + text.substr(end);
  }
  // A repair is shown only if the evaluator accepts the whole result, since the text may hold
  // further mistakes; otherwise the general rule is given.
  if (!fixed.empty() && evaluates(fixed))
    return "a sign must stand right before a digit: write " + fixed;
  return "a sign must stand right before a digit: write 0-x, not -x";
}

// Names what stands before the first ^ and tries the formula with every ^ written as **. For "x^2"
// the operand is x and the rewrite is "x**2". The rewrite is quoted only when the evaluator
// accepts it.
std::string xorAdvice(const std::string& text)
{
  const size_t caret = text.find('^');
  if (caret == std::string::npos)
    return "";
  // Blanks between the operand and the ^ are stepped over, so "x ^ 2" also names x.
  size_t before = caret;
  while (before > 0 && text[before - 1] == ' ')
    before--;
  size_t start = before;
  while (start > 0 && isWordChar(text[start - 1]))
    start--;
  // The operand stays empty when the ^ follows neither a word nor a closing bracket, for instance
  // at the start of the text.
  const std::string operand = start < before ? "after " + text.substr(start, before - start)
                              : before > 0 && isClose(text[before - 1]) ? "after a bracket"
                                                                        : "";
  std::string fixed = text;
  // The search resumes two characters on, past the ** just written.
  for (size_t at = fixed.find('^'); at != std::string::npos; at = fixed.find('^', at + 2))
    fixed.replace(at, 1, "**");
  const std::string what = "here ^ " + (operand.empty() ? "" : operand + " ") + "is XOR";
  return evaluates(fixed) ? what + ": write " + fixed : what + "; a power is written **";
}

// Keeps the offsets of the brackets still open as a stack. A closing bracket that finds it empty
// is reported at once; otherwise the innermost bracket left over is named. In "(a+(b)" the second
// ( is matched and the first remains, at character 1. The kinds of bracket are not compared, and
// "" means that the counts agree.
std::string bracketAdvice(const std::string& text)
{
  std::vector<size_t> open;
  for (size_t i = 0; i < text.size() && text[i] != '='; i++) {
    if (isOpen(text[i])) {
      open.push_back(i);
    } else if (isClose(text[i])) {
      if (open.empty())
        return std::string("the ") + text[i] + " at character " + std::to_string(i + 1) + " has no opening bracket";
      open.pop_back();
    }
  }
  if (open.empty())
    return "";
  return std::string("the ") + text[open.back()] + " at character " + std::to_string(open.back() + 1) +
         " is never closed";
}

// A whole number written alone at [begin, end): no point, exponent or letter.
bool wholeLiteral(const std::string& text, size_t begin, size_t end)
{
  // An empty range is refused, which is how wholePairs notices that no digits follow the operator.
  if (begin >= end || (begin > 0 && (isWordChar(text[begin - 1]))))
    return false;
  for (size_t i = begin; i < end; i++) {
    if (!isDigit(text[i]))
      return false;
  }
  return end >= text.size() || !isWordChar(text[end]);
}

// The whole literals a OP b of the text, OP being one of `operators`.
struct WholePair {
  // Offsets into the text: the left literal is [begin, leftEnd), the operator starts at
  // operatorAt, and end is just past the right literal. In "12 ^ 5" they are 0, 2, 3 and 6, with a
  // = 12 and b = 5.
  size_t begin, leftEnd, operatorAt, end;
  long long a, b;
};
std::vector<WholePair> wholePairs(const std::string& text, const std::vector<std::string>& operators)
{
  std::vector<WholePair> pairs;
  for (size_t i = 0; i < text.size(); i++) {
    // Digits inside a word or after a point do not start a literal: the 5 of "1.5" is skipped
    // here.
    if (!isDigit(text[i]) || (i > 0 && isWordChar(text[i - 1])))
      continue;
    size_t j = i;
    while (j < text.size() && isDigit(text[j]))
      j++;
    if (!wholeLiteral(text, i, j))
      continue;
    size_t k = j;
    while (k < text.size() && text[k] == ' ')
      k++;
    for (const std::string& op : operators) {
      if (strncasecmp(text.c_str() + k, op.c_str(), op.size()) != 0)
        continue;
      size_t m = k + op.size();
      // An operator made of letters must end where the word ends, or a longer word that begins
      // with the same letters would match.
      if (std::isalpha(static_cast<unsigned char>(op[0])) && m < text.size() && isWordChar(text[m]))
        continue;
      while (m < text.size() && text[m] == ' ')
        m++;
      size_t n = m;
      while (n < text.size() && isDigit(text[n]))
        n++;
      // The limit of 18 characters covers both literals and the operator, so each number fits a
      // long long and atoll cannot overflow.
      if (n - i > 18 || !wholeLiteral(text, m, n))
        continue;
      pairs.push_back({i, j, k, n, std::atoll(text.substr(i, j - i).c_str()), std::atoll(text.substr(m, n - m).c_str())});
    }
    // Only the left literal is passed, so the right one can begin the next pair: "1^2^3" gives 1^2
    // and 2^3.
    i = j;
  }
  return pairs;
}

// A formula that stops after an operator: "0.5+".
std::string endAdvice(const std::string& text)
{
  // Without "=", find gives npos and the whole text is the body.
  const std::string body = text.substr(0, text.find('=')); // "=" ends a formula
  const size_t at = body.find_last_not_of(' ');
  // Only operators written as symbols are looked for; a formula ending in a word such as "mod"
  // gets no advice here.
  if (at == std::string::npos || std::string("+-*/^&|%<>").find(body[at]) == std::string::npos)
    return "";
  return std::string("nothing follows the ") + body[at] + " at character " + std::to_string(at + 1) +
         ": a value is missing after it";
}

// The words of the language that stand for an operator on whole numbers only.
const char* wholeOnlyOperator(const std::string& word)
{
  // The symbol and the word of one operator share a name, so the advice reads the same for "%" and
  // "mod".
  static const std::pair<const char*, const char*> words[] = {
      {"mod", "MOD"}, {"%", "MOD"},   {"and", "AND"}, {"&", "AND"}, {"or", "OR"},   {"|", "OR"},
      {"xor", "XOR"}, {"shl", "SHL"}, {"<<", "SHL"},  {"shr", "SHR"}, {">>", "SHR"},
  };
  for (const auto& [written, name] : words) {
    if (strcasecmp(word.c_str(), written) == 0)
      return name;
  }
  return nullptr;
}

// An operator of whole numbers given a real one: "x mod 2"; inside a document, MOD's
// remainder of reals is Rem.
std::string wholeOperatorAdvice(const std::string& text, const trovix_formula::FormulaError& e, bool inDocument)
{
  const char* name = wholeOnlyOperator(text.substr(e.begin, e.end - e.begin));
  // The error marks the operator itself with begin and end. A negative leftBegin means that no
  // operands are known, so there is nothing to quote.
  if (name == nullptr || e.leftBegin < 0)
    return "";
  // One operand is enough to explain the rejection: the left one if it is real, otherwise the
  // right one. "x mod 2" quotes x.
  const int begin = e.leftWhole ? e.rightBegin : e.leftBegin;
  const int end = e.leftWhole ? e.rightEnd : e.leftEnd;
  std::string advice = std::string(name) + " takes whole numbers only, and \"" + text.substr(begin, end - begin) +
                       "\" is a real number (x, pi, e, i, numbers with a point and what functions give are real)";
  // Rem is a word of document formulas only, so it is suggested only there: "x mod 2" becomes
  // "Rem(x, 2)".
  if (inDocument && std::string(name) == "MOD")
    advice += ": for the remainder of real numbers write Rem(" + text.substr(e.leftBegin, e.leftEnd - e.leftBegin) +
              ", " + text.substr(e.rightBegin, e.rightEnd - e.rightBegin) + ")";
  return advice;
}

// The function names of the language, for a word it does not know.
const char* const functionNames[] = {"Sin", "Cos", "Tan", "Ln", "Sqr", "Sqrt", "Abs", "Arg", "Zilch"};

// How many single-letter changes (a letter left out, added, changed, or two swapped)
// turn a into b, ignoring case.
size_t editDistance(const std::string& a, const std::string& b)
{
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  };
  // d[i][j] is the cost of turning the first i letters of a into the first j of b. The first
  // column and row are the cost of removing or adding everything.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); i++)
    d[i][0] = i;
  for (size_t j = 0; j <= b.size(); j++)
    d[0][j] = j;
  for (size_t i = 1; i <= a.size(); i++) {
    for (size_t j = 1; j <= b.size(); j++) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      // Two neighbouring letters swapped count as one change: "sni" is at distance 1 from "Sin",
      // where two replacements would cost 2.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// A word of the document's formulas, as the documentation writes it; null for none.
const char* documentWordNamed(const std::string& word)
{
  for (auto w = trovix_formula::documentWordsBegin(); w != trovix_formula::documentWordsEnd(); ++w) {
    if (strcasecmp(w->name, word.c_str()) == 0)
      return w->name;
  }
  return nullptr;
}

// A word where a number was expected: "floor(x)", "frob", a stray "$".
std::string wordAdvice(const std::string& text, const trovix_formula::FormulaError& e, bool inDocument)
{
  // An error at the end of the text has no word to quote, and the place already says so.
  if (e.begin >= static_cast<int>(text.size()))
    return "";
  const std::string word = text.substr(e.begin, e.end - e.begin);
  if (word == "\t" || word == "\n" || word == "\r")
    return "a tab or line break may stand only right before a number: write a blank";
  if (!std::isalpha(static_cast<unsigned char>(word[0])))
    return "\"" + word + "\" is no part of a formula";
  // This comes before the search for similar names, so that a correctly written document word is
  // not reported as a misspelling when there is no document.
  if (!inDocument && documentWordNamed(word) != nullptr)
    return std::string(documentWordNamed(word)) + " is known only to the formulas of a document's events";
  // The same list serves the suggestion and the closing enumeration, so a word that cannot be used
  // in this formula is neither suggested nor listed.
  std::vector<const char*> known(std::begin(functionNames), std::end(functionNames));
  if (inDocument) {
    for (const char* name : {"Floor", "Frac", "Round", "Sign", "Saw", "Tri", "Pulse", "Smooth", "Band", "Min", "Max",
                             "Clamp", "Mix", "Step", "Rem", "T", "BEAT", "BAR", "LEVEL"})
      known.push_back(name);
  }
  std::string names;
  for (const char* name : known)
    names += std::string(names.empty() ? "" : ", ") + name;
  const char* closest = nullptr;
  for (const char* name : known) {
    // Names of one or two letters are never suggested, as nearly any short word would be close to
    // them. Words of up to four letters may differ by one change and longer ones by two: "sine"
    // reaches Sin by leaving out the e.
    if (std::strlen(name) > 2 && editDistance(word, name) <= (word.size() > 4 ? 2u : 1u))
      closest = name;
  }
  std::string advice = "\"" + word + "\" is no word of formulas";
  if (closest != nullptr)
    advice += ": did you mean " + std::string(closest) + "?";
  return advice + " (the " + std::string(inDocument ? "words" : "functions") + " are " + names + ")";
}

// "@name" naming no track: the tracks there are.
std::string trackAdvice(const std::string& text, const trovix_formula::FormulaError& e, const FormulaContext* context)
{
  // The marked text includes the @, which is taken off again wherever the bare name is shown.
  const std::string name = text.substr(e.begin, e.end - e.begin);
  const std::vector<std::string> tracks = context != nullptr ? context->trackNames() : std::vector<std::string>();
  if (tracks.empty())
    return "the document has no tracks (make one with: trovix track FILE " +
           (name.size() > 1 ? name.substr(1) : std::string("NAME")) + " --key 0=0)";
  std::string list;
  for (const std::string& track : tracks)
    list += (list.empty() ? "@" : ", @") + track;
  // The min keeps substr within bounds if the marked text is empty, where an offset of 1 would
  // throw.
  return "no track \"" + name.substr(std::min<size_t>(1, name.size())) + "\" (tracks: " + list + ")";
}

// A function of several values written wrong: "Min 1", "Clamp(1, 2)".
std::string valuesAdvice(const std::string& text, const trovix_formula::FormulaError& e)
{
  const std::string word = text.substr(e.begin, e.end - e.begin);
  // The lookup ignores case and gives the documented spelling, so "clamp" is reported as Clamp and
  // the exact comparisons below work.
  const char* name = documentWordNamed(word);
  if (name == nullptr)
    return "";
  const bool three = std::strcmp(name, "Clamp") == 0 || std::strcmp(name, "Mix") == 0;
  const char* form = std::strcmp(name, "Clamp") == 0 ? "Clamp(value, low, high)"
                     : std::strcmp(name, "Mix") == 0 ? "Mix(a, b, t)"
                     : std::strcmp(name, "Step") == 0 ? "Step(edge, x)"
                                                       : nullptr;
  return std::string(name) + " takes " + (three ? "three" : "two") + " values in its brackets, separated by commas: " +
         (form != nullptr ? form : std::string(name) + "(a, b)");
}

// Where in the text the reason was found: "(at character 3, "mod")".
std::string place(const std::string& text, const trovix_formula::FormulaError& e)
{
  if (e.begin >= static_cast<int>(text.size()))
    return " (at the end)";
  std::string shown = text.substr(e.begin, e.end - e.begin);
  // Long text is cut to 27 characters plus three dots, 30 in all, to keep the message on one line.
  if (shown.size() > 30)
    shown = shown.substr(0, 27) + "...";
  // Text with a tab or line break is not quoted, since it would break the line. Where char is
  // signed, bytes above 127 also fail this test, so only the position is shown for them.
  const bool printable = std::all_of(shown.begin(), shown.end(), [](char c) { return c >= ' '; });
  return " (at character " + std::to_string(e.begin + 1) + (shown.empty() || !printable ? "" : ", \"" + shown + "\"") +
         ")";
}

// Picks the helper for the error's code; the context being null means that the formula belongs to
// no document. An empty answer leaves the reason and the place to speak for themselves.
std::string advice(const std::string& text, const trovix_formula::FormulaError& e, const FormulaContext* context)
{
  namespace F = trovix_formula::FormulaFailure;
  if (e.code == F::UnknownTrack)
    return trackAdvice(text, e, context);
  if (e.code == F::Values)
    return valuesAdvice(text, e);
  if (e.code == F::Comma)
    return "commas separate the values of Min, Max, Clamp, Mix, Step and Rem in their brackets";
  if (e.code == 5)
    return bracketAdvice(text);
  // A missing last value is looked for before the other causes, so under code 6 "x^" is told that
  // a value is missing and not that ^ is XOR.
  if (e.code == 6 || e.code == 9) {
    const std::string end = endAdvice(text);
    if (!end.empty())
      return end;
  }
  if (e.code == 6) {
    if (text.find('^') != std::string::npos)
      return xorAdvice(text);
    return wholeOperatorAdvice(text, e, context != nullptr);
  }
  if (e.code == 2) {
    // The sign search reads the text from its start and does not use the error's position; only
    // when it finds nothing is the word at that position examined.
    const std::string sign = signAdvice(text);
    return sign.empty() ? wordAdvice(text, e, context != nullptr) : sign;
  }
  return "";
}

} // namespace

std::string formulaRejection(const std::string& text, const FormulaContext* context)
{
  const trovix_formula::CompiledFormula compiled(text.c_str(), context);
  if (compiled.accepted())
    return "";
  const trovix_formula::FormulaError& e = compiled.error();
  const std::string reason = formula_error_text(e.code);
  const std::string how = advice(text, e, context);
  if ((e.code == 5 || e.code == trovix_formula::FormulaFailure::UnknownTrack) && !how.empty())
    return reason + ": " + how; // the advice says which bracket, which track
  return reason + place(text, e) + (how.empty() ? "" : "; " + how);
}

std::vector<std::string> formulaWarnings(const std::string& text, const FormulaContext* context)
{
  std::vector<std::string> warnings;
  const trovix_formula::CompiledFormula compiled(text.c_str(), context);
  // A rejected formula gets no warnings here: formulaRejection is the one to explain it.
  if (!compiled.accepted())
    return warnings;
  for (const auto& d : compiled.wholeDivisions()) {
    int32_t remainder = 0;
    int32_t quotient = 0;
    // An exact division loses nothing, so "4/2" passes silently. The quotient is computed only
    // once a remainder is known to exist.
    if (trovix_formula::operateWhole(d.left, FormulaKind::Mod, d.right, &remainder) != 0 || remainder == 0)
      continue;
    trovix_formula::operateWhole(d.left, FormulaKind::Div, d.right, &quotient);
    const std::string shown = text.substr(d.leftBegin, d.rightEnd - d.leftBegin);
    // Adding ".0" to the left operand makes the division real: "1/2" is shown as giving 0, with
    // "1.0/2" suggested for 0.5.
    const std::string real = text.substr(d.leftBegin, d.leftEnd - d.leftBegin) + ".0" +
                             text.substr(d.leftEnd, d.rightEnd - d.leftEnd);
    warnings.push_back("\"" + shown + "\" divides whole numbers and drops the fraction (it gives " +
                       std::to_string(quotient) + "): write " + real + " for " +
                       formatNumber(double(d.left) / d.right));
  }
  for (const WholePair& p : wholePairs(text, {"^"})) {
    const std::string shown = text.substr(p.begin, p.end - p.begin);
    // The blanks before the operator are dropped and those after it kept: "2 ^ 3" is rewritten as
    // "2** 3", and its XOR is shown as 1.
    const std::string power = text.substr(p.begin, p.leftEnd - p.begin) + "**" +
                              text.substr(p.operatorAt + 1, p.end - p.operatorAt - 1);
    warnings.push_back("\"" + shown + "\" is XOR here (it gives " + std::to_string(p.a ^ p.b) + "): write " + power +
                       " for a power");
  }
  return warnings;
}
