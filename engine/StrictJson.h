#ifndef TROVIX_STRICT_JSON_H
#define TROVIX_STRICT_JSON_H

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

// Reads JSON text more strictly than the JSON standard asks, for files a user writes by
// hand: a key given twice in one object (where one of the two would be lost without a
// word) and a NUL character in a text or a key (which would cut it short) are refused,
// naming the line. So are a list or an object of more than `limits.items` items and a
// text of more than `limits.values` values in all, as soon as the parser gets there
// rather than after reading all of it: they bound the memory the parsed form takes
// (about 70 bytes a value at most, besides the texts). Objects keep the order of their
// keys. Throws HostError (bad input) whose message begins with `source`.
struct JsonLimits {
  size_t items;
  size_t values;
};
nlohmann::ordered_json parseStrictJson(const std::string& text, const std::string& source, JsonLimits limits);

#endif
