/*
 * Finds the known names closest to a mistyped one and phrases them as a question. likelyMeant
 * measures each candidate with nameDistance against a limit set by the typed length, falls back to
 * names that contain the typed text, and sorts the result. The didYouMean overloads turn that list
 * into text.
 */
#include "NameSuggestions.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowered(const std::string& text)
{
  std::string out = text;
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// How many edits a name of this length may be away from what was meant: none for a
// single character (any other one is one edit away), then more as names get longer.
size_t editsAllowed(size_t length)
{
  if (length <= 1)
    return 0;
  if (length <= 4)
    return 1;
  if (length <= 8)
    return 2;
  return 3;
}

} // namespace

size_t nameDistance(const std::string& first, const std::string& second)
{
  const std::string a = lowered(first), b = lowered(second);
  // Three rows of the table of distances between prefixes: two back for a swap.
  std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); j++)
    previous[j] = j;
  for (size_t i = 1; i <= a.size(); i++) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); j++) {
      const size_t replace = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
      // Swapped neighbours cost one edit on top of the distance two rows and two columns back:
      // "fdae" is 1 from "fade", where two replacements would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    // The rows are rotated rather than copied: the finished row becomes `previous`, which is why
    // the answer is read from there.
    before.swap(previous);
    previous.swap(current);
  }
  return previous[b.size()];
}

std::vector<std::string> likelyMeant(const std::string& typed, const std::vector<std::string>& candidates, size_t most)
{
  const std::string typedLow = lowered(typed);
  struct Close {
    size_t distance;
    size_t order;
  };
  std::vector<Close> close;
  const size_t allowed = editsAllowed(typed.size());
  for (size_t i = 0; i < candidates.size(); i++) {
    if (candidates[i] == typed)
      continue;
    const size_t d = nameDistance(typed, candidates[i]);
    // The distance must also be less than the candidate's length: for "ox", the candidate "x" is
    // one edit away but only one letter long, so it is dropped.
    if (d <= allowed && d < candidates[i].size())
      close.push_back({d, i});
  }
  if (close.empty() && typed.size() >= 3) {
    for (size_t i = 0; i < candidates.size(); i++) {
      const std::string candidate = lowered(candidates[i]);
      if (candidates[i] != typed && candidate.find(typedLow) != std::string::npos)
        close.push_back({allowed + 1, i}); // after any close one, in the candidates' order
    }
  }
  // Equal distances keep the candidates' order, which plain sort would not promise.
  std::stable_sort(close.begin(), close.end(), [](const Close& x, const Close& y) { return x.distance < y.distance; });
  std::vector<std::string> names;
  for (const Close& c : close) {
    if (names.size() == most)
      break;
    // A name listed twice among the candidates takes only one of the `most` places.
    if (std::find(names.begin(), names.end(), candidates[c.order]) == names.end())
      names.push_back(candidates[c.order]);
  }
  return names;
}

std::string didYouMean(const std::string& typed, const std::vector<std::string>& candidates, const std::string& quote)
{
  return didYouMean(likelyMeant(typed, candidates), quote);
}

std::string didYouMean(const std::vector<std::string>& names, const std::string& quote)
{
  if (names.empty())
    return "";
  std::string text = "did you mean ";
  for (size_t i = 0; i < names.size(); i++) {
    if (i > 0)
      text += i + 1 == names.size() ? " or " : ", ";
    text += quote + names[i] + quote;
  }
  return text + "?";
}
