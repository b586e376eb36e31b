#ifndef TROVIX_FORMULA_TEST_UTIL_H
#define TROVIX_FORMULA_TEST_UTIL_H

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

#include "FormulaContext.h"
#include "parser.h"

// The listing of the term list as it stands.
inline std::string listing()
{
    char buffer[2048];
    print_sum(buffer, sizeof buffer, 0, terms - 1, summ);
    return buffer;
}

// An event starting at 10 s in a document at 120 beats per minute (beat 0 at 1 s, 4 to a
// bar), whose sound is as loud as the document time's fraction, and two tracks.
class DocumentWordsForTests : public FormulaContext {
public:
  double documentTime(double local) const override { return 10.0 + local; }
  double beats(double t) const override { return (t - 1.0) * 2.0; }
  double bars(double t) const override { return beats(t) / 4.0; }
  double level(double t) const override { return t - std::floor(t); }
  double band(int n, double t) const override { return n * 0.1 + t * 0.001; }
  int trackIndex(std::string_view name) const override
  {
    for (int i = 0; i < 2; i++) {
      if (name.size() == std::strlen(names[i]) && strncasecmp(name.data(), names[i], name.size()) == 0)
        return i;
    }
    return -1;
  }
  double track(int index, double t) const override { return index == 0 ? t * 10.0 : -1.0; }
  std::vector<std::string> trackNames() const override { return {names[0], names[1]}; }

private:
  const char* names[2] = {"cam", "Light_2"};
};

#endif
