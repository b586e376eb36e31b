#include "FormulaAdvice.h"

#include "TextParse.h"
#include "parser.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace {

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_'; }
bool isOpen(char c) { return c == '(' || c == '[' || c == '{'; }
bool isClose(char c) { return c == ')' || c == ']' || c == '}'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// True when the evaluator accepts the text at some time, as the host's check does.
bool evaluates(const std::string& text)
{
  for (double time : {0.5, 1.25}) {
    lasterror = 0;
    parse(text.c_str(), time);
    if (lasterror == 0)
      return true;
  }
  return false;
}

double valueAt(const std::string& text, double time, bool& ok)
{
  lasterror = 0;
  const double value = parse(text.c_str(), time);
  ok = ok && lasterror == 0;
  return value;
}

// The end of the number or word that starts at `i` (an exponent's sign included).
size_t tokenEnd(const std::string& text, size_t i)
{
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
  bool expectValue = true;
  bool sawValue = false;
  for (size_t i = 0; i < text.size() && text[i] != '=';) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      i++;
    } else if (expectValue && (c == '-' || c == '+')) {
      if (i + 1 >= text.size() || !isDigit(text[i + 1])) {
        afterOperator = sawValue;
        return i;
      }
      i = tokenEnd(text, i + 1);
      expectValue = false;
      sawValue = true;
    } else if (isWordChar(c)) {
      const size_t end = tokenEnd(text, i);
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
  if (!fixed.empty() && evaluates(fixed))
    return "a sign must stand right before a digit: write " + fixed;
  return "a sign must stand right before a digit: write 0-x, not -x";
}

std::string xorAdvice(const std::string& text)
{
  const size_t caret = text.find('^');
  if (caret == std::string::npos)
    return "";
  size_t before = caret;
  while (before > 0 && text[before - 1] == ' ')
    before--;
  size_t start = before;
  while (start > 0 && isWordChar(text[start - 1]))
    start--;
  const std::string operand = start < before ? "after " + text.substr(start, before - start)
                              : before > 0 && isClose(text[before - 1]) ? "after a bracket"
                                                                        : "";
  std::string fixed = text;
  for (size_t at = fixed.find('^'); at != std::string::npos; at = fixed.find('^', at + 2))
    fixed.replace(at, 1, "**");
  const std::string what = "here ^ " + (operand.empty() ? "" : operand + " ") + "is XOR";
  return evaluates(fixed) ? what + ": write " + fixed : what + "; a power is written **";
}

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
  size_t begin, leftEnd, operatorAt, end;
  long long a, b;
};
std::vector<WholePair> wholePairs(const std::string& text, const std::vector<std::string>& operators)
{
  std::vector<WholePair> pairs;
  for (size_t i = 0; i < text.size(); i++) {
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
      if (std::isalpha(static_cast<unsigned char>(op[0])) && m < text.size() && isWordChar(text[m]))
        continue;
      while (m < text.size() && text[m] == ' ')
        m++;
      size_t n = m;
      while (n < text.size() && isDigit(text[n]))
        n++;
      if (n - i > 18 || !wholeLiteral(text, m, n))
        continue;
      pairs.push_back({i, j, k, n, std::atoll(text.substr(i, j - i).c_str()), std::atoll(text.substr(m, n - m).c_str())});
    }
    i = j;
  }
  return pairs;
}

// A formula that stops after an operator: "0.5+".
std::string endAdvice(const std::string& text)
{
  const std::string body = text.substr(0, text.find('=')); // "=" ends a formula
  const size_t at = body.find_last_not_of(' ');
  if (at == std::string::npos || std::string("+-*/^&|%<>").find(body[at]) == std::string::npos)
    return "";
  return std::string("nothing follows the ") + body[at] + " at character " + std::to_string(at + 1) +
         ": a value is missing after it";
}

} // namespace

std::string formulaAdvice(const std::string& text, int error)
{
  if (error == 5)
    return bracketAdvice(text);
  if (error == 6 || error == 9) {
    const std::string end = endAdvice(text);
    if (!end.empty())
      return end;
  }
  if (text.find('^') != std::string::npos && error == 6)
    return xorAdvice(text);
  if (error == 2)
    return signAdvice(text);
  return "";
}

std::vector<std::string> formulaWarnings(const std::string& text)
{
  std::vector<std::string> warnings;
  if (!evaluates(text))
    return warnings;
  for (const WholePair& p : wholePairs(text, {"/", "DIV"})) {
    if (p.b == 0 || p.a % p.b == 0)
      continue;
    // Only where the whole division really happens: the evaluator's priorities may
    // give the divisor a real value ("1/2*x" is 1/(2*x)).
    const std::string real = text.substr(0, p.leftEnd) + ".0" + text.substr(p.leftEnd);
    bool ok = true;
    bool differs = false;
    for (double time : {0.5, 1.25})
      differs = differs || valueAt(text, time, ok) != valueAt(real, time, ok);
    if (!ok || !differs)
      continue;
    const std::string shown = text.substr(p.begin, p.end - p.begin);
    warnings.push_back("\"" + shown + "\" divides whole numbers and drops the fraction (it gives " +
                       std::to_string(p.a / p.b) + "): write " + text.substr(p.begin, p.leftEnd - p.begin) + ".0" +
                       text.substr(p.leftEnd, p.end - p.leftEnd) + " for " + formatNumber(double(p.a) / p.b));
  }
  for (const WholePair& p : wholePairs(text, {"^"})) {
    const std::string shown = text.substr(p.begin, p.end - p.begin);
    const std::string power = text.substr(p.begin, p.leftEnd - p.begin) + "**" +
                              text.substr(p.operatorAt + 1, p.end - p.operatorAt - 1);
    warnings.push_back("\"" + shown + "\" is XOR here (it gives " + std::to_string(p.a ^ p.b) + "): write " + power +
                       " for a power");
  }
  return warnings;
}
