// Helpers of the reliability tests: the real trovix binary run on hand-made files.
#ifndef TROVIX_RELIABILITY_SUPPORT_H
#define TROVIX_RELIABILITY_SUPPORT_H

#include "ColorMessage.h"
#include "DataIO.h"
#include "Message.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace reliability {

class TempDir {
public:
  TempDir()
  {
    std::string pattern = (fs::temp_directory_path() / "trovix-reliability-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
      dir = pattern;
  }
  ~TempDir()
  {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const { return (dir / name).string(); }

private:
  fs::path dir;
};

inline std::string readText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeText(const std::string& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string quoted(const std::string& s)
{
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Outcome {
  int exitCode;
  std::string err;
};

// Runs trovix with the arguments (already quoted where needed); `prefix` is shell text
// put before it (limits, traps). Standard output goes to `out` (a file of tmp if empty).
inline Outcome trovix(const TempDir& tmp, const std::string& arguments, const std::string& prefix = "",
               const std::string& out = "")
{
  const std::string err = tmp.file("stderr");
  const std::string command = prefix + " " + std::string(TROVIX_BINARY) + " --addons " +
                              quoted(TROVIX_ADDON_DIR) + " " + arguments + " >" +
                              quoted(out.empty() ? tmp.file("stdout") : out) + " 2>" + quoted(err);
  const int status = std::system(("exec 3>&-; " + command).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readText(err)};
}

// One line "trovix: ...", nothing from a sanitizer or an uncaught exception.
inline void expectOneErrorLine(const Outcome& run)
{
  EXPECT_EQ(run.err.rfind("trovix: ", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// A document file made by hand: the stored form with each event's fields as given.
struct HandEvent {
  int32 layer;
  double distance;
  double duration;
};

// One event as a document file stores it, with any configuration message at all.
struct StoredEvent {
  int32 layer;
  double distance;
  double duration;
  std::string renderer;
  BMessage configuration;
};

inline void writeStoredDocument(const std::string& path, int32 layers, const std::vector<StoredEvent>& events)
{
  BMessage document(0);
  document.AddInt32("TROVIXDOCUMENT", 1);
  document.AddInt32("LAYERS", layers);
  for (const StoredEvent& e : events) {
    BMessage event(0);
    event.AddInt32("LAYER", e.layer);
    event.AddDouble("DISTANCE", e.distance);
    event.AddDouble("DURATION", e.duration);
    event.AddString("RENDERER", e.renderer.c_str());
    event.AddMessage("CONFIGURATION", &e.configuration);
    document.AddMessage("EVENT", &event);
  }
  std::vector<char> bytes(static_cast<size_t>(document.FlattenedSize()));
  document.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
  writeText(path, std::string(bytes.begin(), bytes.end()));
}

// A document of "One color" events (blue) at the times given.
inline void writeDocument(const std::string& path, int32 layers, const std::vector<HandEvent>& events)
{
  std::vector<StoredEvent> stored;
  for (const HandEvent& e : events) {
    StoredEvent one{e.layer, e.distance, e.duration, "One color", BMessage(0)};
    one.configuration.AddString("ADDONNAME", "One color");
    ColorMessage fill(Color(0, 0, 1, 0));
    one.configuration.AddMessage("FILLCOLOR", &fill);
    stored.push_back(std::move(one));
  }
  writeStoredDocument(path, layers, stored);
}

} // namespace reliability

#endif
