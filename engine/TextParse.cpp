/*
 * Turns text into numbers and back without regard to the locale, through from_chars and to_chars.
 * The parse functions return an empty optional for text they do not accept; the option readers
 * build on them and turn that into a HostError that quotes the text.
 */
#include "TextParse.h"

#include "HostError.h"

#include <charconv>
#include <cmath>

std::optional<double> parseNumber(const std::string& text)
{
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes a leading minus but not a plus, so the plus is stepped over here.
  if (begin != end && *begin == '+')
    begin++;
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // A stop before the end refuses "12px". The isfinite test is needed because from_chars itself
  // reads "inf" and "nan".
  if (begin == end || error != std::errc() || stop != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<int64_t> parseInteger(const std::string& text)
{
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+')
    begin++;
  int64_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (begin == end || error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

std::optional<FrameSize> parseFrameSize(const std::string& text)
{
  const auto cross = text.find_first_of("xX");
  if (cross == std::string::npos)
    return std::nullopt;
  const auto width = parseInteger(text.substr(0, cross));
  const auto height = parseInteger(text.substr(cross + 1));
  // The upper bound also keeps both casts to int in range. "640x480x2" has already failed by here,
  // since its height part "480x2" is not an integer.
  if (!width || !height || *width < 1 || *height < 1 || *width > 1000000 || *height > 1000000)
    return std::nullopt;
  return FrameSize{static_cast<int>(*width), static_cast<int>(*height)};
}

std::string formatNumber(double value)
{
  char buffer[400];
  // Plain decimals for the everyday range, so 1000000 does not become "1e+06".
  const double magnitude = std::fabs(value);
  const bool plain = value == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
  const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

double numberOption(const std::string& option, const std::string& text)
{
  const auto value = parseNumber(text);
  if (!value)
    throw HostError(kExitBadInput, option + ": '" + text + "' is not a number");
  return *value;
}

int intOption(const std::string& option, const std::string& text, int low, int high)
{
  const auto value = parseInteger(text);
  if (!value)
    throw HostError(kExitBadInput, option + ": '" + text + "' is not a whole number");
  // Compared as 64-bit values before the cast, so 5000000000 is refused instead of being cut down
  // to some other int.
  if (*value < low || *value > high)
    throw HostError(kExitBadInput, option + ": " + text + " is out of range (" +
                                       std::to_string(low) + " to " + std::to_string(high) + ")");
  return static_cast<int>(*value);
}
