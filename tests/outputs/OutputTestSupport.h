#ifndef TROVIX_OUTPUT_TEST_SUPPORT_H
#define TROVIX_OUTPUT_TEST_SUPPORT_H

// Running command-line tools (ffprobe, ffmpeg, xwininfo, ...) and making test frames.
#include "Color.h"
#include "VisualLayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

struct CommandResult {
  int status = -1; // exit code
  std::string output;
};

// Runs a shell command; stdout (and stderr when asked) is collected.
inline CommandResult runCommand(const std::string& command, bool withStderr = false)
{
  CommandResult result;
  FILE* pipe = popen((command + (withStderr ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
  if (pipe == nullptr)
    return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    result.output.append(buffer, n);
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

// "key=value" lines (ffprobe's default writer) or "Key: value" lines (xwininfo).
inline std::map<std::string, std::string> parseFields(const std::string& text, char separator)
{
  std::map<std::string, std::string> fields;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t at = line.find(separator);
    if (at == std::string::npos)
      continue;
    size_t start = line.find_first_not_of(' ');
    std::string value = line.substr(at + 1);
    value.erase(0, value.find_first_not_of(' '));
    fields[line.substr(start, at - start)] = value;
  }
  return fields;
}

// A frame whose colours change across the picture and from frame to frame.
inline void fillTestFrame(VisualLayer& frame, int index)
{
  frame.resetStream();
  for (int y = 0; y < frame.getHeight(); y++) {
    for (int x = 0; x < frame.getWidth(); x++) {
      const double u = double(x) / frame.getWidth();
      const double v = double(y) / frame.getHeight();
      frame.nextPut(Color(u, v, 0.2 + 0.15 * index, 0));
    }
  }
}

// Peak signal-to-noise ratio of two equally long byte pictures, in dB.
inline double psnr(const std::string& a, const std::vector<uint8>& b)
{
  if (a.size() != b.size() || b.empty())
    return 0;
  double sum = 0;
  for (size_t i = 0; i < b.size(); i++) {
    const double d = double(uint8(a[i])) - double(b[i]);
    sum += d * d;
  }
  const double mse = sum / double(b.size());
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

#endif
