#ifndef TROVIX_NAME_SUGGESTIONS_H
#define TROVIX_NAME_SUGGESTIONS_H

#include <cstddef>
#include <string>
#include <vector>

// "Did you mean": the names a user probably meant when a typed name (of an effect, a
// parameter, a command, an option or a JSON key) is none of the known ones.

// The number of edits (a character inserted, removed or replaced, or two neighbours
// swapped) that turn one name into the other, letters compared without case.
size_t nameDistance(const std::string& a, const std::string& b);

// The candidates `typed` was probably meant to be, the closest first, at most `most`:
// those within a few edits of it (one for a short name, more for a longer one); when
// none is that close, those that hold it whole (without case: "noise" for "Add noise"),
// in the order of the candidates.
// Empty when nothing is close; `typed` itself is never one (where names are told apart
// by case, one that differs only in case is the closest).
std::vector<std::string> likelyMeant(const std::string& typed, const std::vector<std::string>& candidates,
                                     size_t most = 3);

// "did you mean \"Fade in\"?" or "did you mean \"Fade in\" or \"Fade out\"?" (of the three
// likeliest) with each name between `quote`s; "" when none is close.
std::string didYouMean(const std::string& typed, const std::vector<std::string>& candidates,
                       const std::string& quote = "\"");
// The same for names already chosen: "" for none.
std::string didYouMean(const std::vector<std::string>& names, const std::string& quote = "\"");

#endif
