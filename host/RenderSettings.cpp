/*
 * Turns the text of shared command-line options into checked values: empty text selects a default,
 * and text that breaks the rules ends in a HostError.
 */
#include "RenderSettings.h"

#include "HostError.h"
#include "ProcessorSet.h"
#include "RenderEngine.h"

#include <algorithm>

int jobsOption(const std::string& text)
{
  if (!text.empty())
    return intOption("--jobs", text, 1, kMaxJobs);
  // The cap holds the default to the limit an explicit --jobs obeys: 2000 usable processors give
  // 1024 jobs.
  return std::min(usableProcessors(), kMaxJobs);
}

FrameSize sizeOption(const std::string& text)
{
  if (text.empty())
    return FrameSize{640, 480};
  const auto size = parseFrameSize(text);
  if (!size)
    throw HostError(kExitBadInput, "--size: '" + text + "' is not WIDTHxHEIGHT (e.g. 640x480)");
  return *size;
}

FrameFormat windowFormatOptions(const std::string& sizeText, const std::string& fpsText)
{
  const FrameSize size = sizeOption(sizeText);
  const FrameFormat format{size.width, size.height, fpsText.empty() ? 25.0 : numberOption("--fps", fpsText)};
  checkFrameFormat(format, "--size", "--fps");
  return format;
}
