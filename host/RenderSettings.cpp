/*
 * Turns the texts of two command-line options into settings; an empty text means the option was
 * not given and selects the default.
 */
#include "RenderSettings.h"

#include "HostError.h"
#include "RenderEngine.h"

#include <algorithm>
#include <thread>

int jobsOption(const std::string& text)
{
  if (!text.empty())
    return intOption("--jobs", text, 1, kMaxJobs);
  // The standard lets this answer 0 when the count is unknown, hence the fallback to one thread.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, kMaxJobs));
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
