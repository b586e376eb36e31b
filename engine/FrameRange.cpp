/*
 * Reads the options that choose part of a render's frames and the pattern that names the frame
 * files. Both range options check their text against the total number of frames and reduce it to a
 * first frame and a count. A pattern is taken apart once, in the constructor, and name then only
 * fits an index into it. Bad input is thrown as a HostError that quotes the option and its full
 * text.
 */
#include "FrameRange.h"

#include "HostError.h"
#include "TextParse.h"

#include <cstdio>

namespace {

HostError badFrames(const std::string& option, const std::string& text, const std::string& why)
{
  return HostError(kExitBadInput, option + ": '" + text + "' " + why);
}

// Takes the whole option as well as the part, so that the message quotes what was typed. Signs are
// refused here even if the number parses.
int64_t frameNumber(const std::string& option, const std::string& whole, const std::string& part)
{
  const auto n = parseInteger(part);
  if (!n || part.empty() || part[0] == '+' || part[0] == '-')
    throw badFrames(option, whole, "is not FIRST-LAST (frame numbers from 0, e.g. 0-99)");
  return *n;
}

// Literal text of a pattern: "%%" becomes "%"; any other '%' is refused.
std::string literal(const std::string& text, const std::string& pattern)
{
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    // The caller has already cut out the one conversion, so a single % left over would be a second
    // one.
    if (text[i] == '%') {
      if (i + 1 >= text.size() || text[i + 1] != '%')
        throw badFrames("--pattern", pattern, "must hold exactly one integer conversion (%d, e.g. frame_%06d.png)");
      i++;
    }
    out += text[i];
  }
  return out;
}

} // namespace

FrameRange framesOption(const std::string& text, int64_t total)
{
  const auto dash = text.find('-');
  const int64_t first = frameNumber("--frames", text, text.substr(0, dash));
  // Without a dash the number stands for a single frame: "5" means 5 to 5.
  const int64_t last = dash == std::string::npos ? first : frameNumber("--frames", text, text.substr(dash + 1));
  if (last < first)
    throw badFrames("--frames", text, "ends before it begins");
  if (first >= total)
    throw badFrames("--frames", text, "begins after the last frame (the span has " + std::to_string(total) +
                                          " frames: 0 to " + std::to_string(total - 1) + ")");
  // The last frame is clamped and the count includes both ends: "90-200" of 100 frames gives first
  // 90 and count 10. The checks above keep the count at 1 or more.
  return FrameRange{first, std::min(last, total - 1) - first + 1};
}

FrameRange chunkOption(const std::string& text, int64_t total)
{
  const auto slash = text.find('/');
  const auto part = parseInteger(text.substr(0, slash));
  const auto parts = slash == std::string::npos ? std::nullopt : parseInteger(text.substr(slash + 1));
  // The order matters: without a slash parts is empty, and the test ends before text[slash + 1] is
  // read.
  if (!part || !parts || text[0] == '+' || text[slash + 1] == '+')
    throw badFrames("--chunk", text, "is not PART/PARTS (e.g. 2/8, parts counted from 1)");
  if (*parts < 1 || *part < 1 || *part > *parts)
    throw badFrames("--chunk", text, "is out of range (PART is 1 to PARTS)");
  if (*parts > total)
    throw badFrames("--chunk", text, "has more parts than the span has frames (" + std::to_string(total) + ")");
  // total <= 10^7 and parts <= total: the products fit easily.
  const int64_t first = (*part - 1) * total / *parts;
  // The end of one part uses the same formula as the start of the next, so the parts neither
  // overlap nor leave gaps: 10 frames in 3 parts start at 0, 3 and 6 and hold 3, 3 and 4.
  const int64_t end = *part * total / *parts;
  return FrameRange{first, end - first};
}

FramePattern::FramePattern(const std::string& pattern)
{
  size_t conversionAt = std::string::npos;
  for (size_t i = 0; i < pattern.size(); i++) {
    if (pattern[i] != '%')
      continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      i++;
      continue;
    }
    conversionAt = i;
    break;
  }
  const std::string usage = "must hold exactly one integer conversion (%d, e.g. frame_%06d.png)";
  if (conversionAt == std::string::npos)
    throw badFrames("--pattern", pattern, usage);
  size_t i = conversionAt + 1;
  std::string flags;
  // Zeros are taken as flags first, so "%06d" has the flag 0 and the width 6.
  while (i < pattern.size() && std::string("0-+ ").find(pattern[i]) != std::string::npos)
    flags += pattern[i++];
  std::string width;
  while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9')
    width += pattern[i++];
  if (i >= pattern.size() || (pattern[i] != 'd' && pattern[i] != 'i') || width.size() > 2 || flags.size() > 4)
    throw badFrames("--pattern", pattern, usage + " (flags 0-+ and a width of at most two digits)");
  before = literal(pattern.substr(0, conversionAt), pattern);
  after = literal(pattern.substr(i + 1), pattern);
  // The conversion is rebuilt with "ll" to match the long long that name passes: "%06d" becomes
  // "%06lld".
  conversion = "%" + flags + width + "lld";
  if (pattern.find('/') != std::string::npos)
    throw badFrames("--pattern", pattern, "is a file name and may not hold '/'");
}

std::string FramePattern::name(int64_t index) const
{
  // A width of at most 99 and the 20 characters a 64-bit number can need both fit, with the
  // terminating null. Allowing wider fields in the constructor would mean enlarging this buffer.
  char digits[128];
  std::snprintf(digits, sizeof digits, conversion.c_str(), static_cast<long long>(index));
  // The literal parts are joined outside snprintf, so a percent sign in them is not read as a
  // conversion.
  return before + digits + after;
}
