#include "FuzzTargets.h"

#include "CompiledFormula.h"
#include "FormulaContext.h"
#include "parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Input: the formula text, optionally followed by a zero byte and up to 8 bytes of the
// time (a double, little-endian; missing bytes are zero). Without a zero byte the time
// is 1.5, so plain text files serve as seeds.
//
// The property: a blank changes nothing where it cannot join or split a word. The lexer
// skips a blank wherever a word may start. These characters always make a word of their
// own, never part of a number or of a longer word:  ( ) [ ] { } & | % / ^  and a '*' that
// has no '*' beside it (a '*' next to another may belong to "**"). So a blank in front of
// the text and after each of them leaves the same words, and the value, the error code
// and the error position must stay the same. Signs and '<', '>' are left alone: "- 5" is
// an error while "-5" is a number, and "<<", ">>" are words.
//
// And the compiled form gives what parse gives: the same value bit for bit, a failure
// where parse fails, and where the text is rejected at every time, the same reason. With
// the words of a document known too, a text that parse accepts gives the same value.

namespace {

// A document's words with values of their own: an event at 3 s, 100 beats a minute, a
// track "cam".
class Words : public FormulaContext {
public:
  double documentTime(double local) const override { return 3.0 + local; }
  double beats(double t) const override { return t * 100.0 / 60.0; }
  double bars(double t) const override { return beats(t) / 4.0; }
  double level(double t) const override { return t > 0 && t < 1 ? t : 0.0; }
  double band(int n, double t) const override { return n / 8.0 * level(t); }
  int trackIndex(std::string_view name) const override { return name == "cam" ? 0 : -1; }
  double track(int, double t) const override { return 0.5 * t; }
  std::vector<std::string> trackNames() const override { return {"cam"}; }
};

struct Outcome {
  double value;
  int error;
  int position;
};

Outcome evaluate(const std::string& text, double time)
{
  lasterror = 0;
  lastpos = -1;
  Outcome outcome;
  outcome.value = parse(text.c_str(), time);
  outcome.error = lasterror;
  outcome.position = lasterror != 0 ? lastpos : -1;
  return outcome;
}

bool sameValue(double a, double b)
{
  if (std::isnan(a) || std::isnan(b))
    return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool standsAlone(const std::string& text, size_t i)
{
  const char c = text[i];
  if (c == '*')
    return (i == 0 || text[i - 1] != '*') && (i + 1 == text.size() || text[i + 1] != '*');
  return std::strchr("()[]{}&|%/^", c) != nullptr;
}

std::string withBlanks(const std::string& text)
{
  std::string spaced = " ";
  for (size_t i = 0; i < text.size(); ++i) {
    spaced += text[i];
    if (standsAlone(text, i))
      spaced += ' ';
  }
  return spaced;
}

} // namespace

std::string fuzzFormula(const uint8_t* data, size_t size)
{
  const char* bytes = reinterpret_cast<const char*>(data);
  const size_t textLength = strnlen(bytes, size);
  const std::string text(bytes, textLength);
  double time = 1.5;
  if (textLength < size) {
    unsigned char raw[sizeof(double)] = {};
    std::memcpy(raw, data + textLength + 1, std::min(sizeof raw, size - textLength - 1));
    std::memcpy(&time, raw, sizeof time);
  }

  const Outcome plain = evaluate(text, time);
  const Outcome spaced = evaluate(withBlanks(text), time);
  if (plain.error != spaced.error)
    return "blanks changed the error code of the formula";
  if (plain.position != spaced.position)
    return "blanks changed the error position of the formula";
  if (!sameValue(plain.value, spaced.value))
    return "blanks changed the value of the formula";
  if (plain.error != 0 && plain.value != 0.0)
    return "a formula that failed did not give 0";

  const trovix_formula::CompiledFormula compiled(text.c_str());
  FormulaTerm term;
  const int code = compiled.evaluate(time, &term);
  if ((code == 0) != (plain.error == 0))
    return "the compiled formula and parse disagree on whether it fails";
  if (code == 0 && !sameValue(compiled.valueAt(time), plain.value))
    return "the compiled formula gave another value than parse";
  if (!compiled.accepted() && plain.error != 7 &&
      (compiled.error().code != plain.error || (plain.error != 4 && compiled.error().term != plain.position)))
    return "the compiled formula gave another reason for rejecting it than parse";

  static const Words words;
  const trovix_formula::CompiledFormula withWords(text.c_str(), &words);
  if (plain.error == 0 && !sameValue(withWords.valueAt(time, &words), plain.value))
    return "the words of a document changed the value of a formula of the language";
  return "";
}
