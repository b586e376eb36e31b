#ifndef TROVIX_TEXT_PARSE_H
#define TROVIX_TEXT_PARSE_H

#include <cstdint>
#include <optional>
#include <string>

// Strict readers of command-line and scene values: the whole text must be the value.
std::optional<double> parseNumber(const std::string& text);   // finite only
std::optional<int64_t> parseInteger(const std::string& text); // optional sign, digits

struct FrameSize {
  int width = 0;
  int height = 0;
};
std::optional<FrameSize> parseFrameSize(const std::string& text); // "WxH"

// A time or number in its shortest exact form ("0.5", "1", "0.30000000000000004").
std::string formatNumber(double value);

// Readers that throw a HostError (bad input) naming the option when the text is wrong.
double numberOption(const std::string& option, const std::string& text);
int intOption(const std::string& option, const std::string& text, int low, int high);

#endif
