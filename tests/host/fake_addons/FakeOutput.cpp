// An output add-on for the host's tests: records every call it gets, in order, into
// the file its "FILENAME" names, and fails on request.
#include "TrovixAddOnConfiguration.h"
#include "TrovixOutputAddOn.h"
#include "VisualLayer.h"

#include <cstdio>
#include <string>

namespace {

// Writes a transcript of the calls made to an output add-on, so that a test can check their order
// and the frames' content. Calls made before the file is open collect in memory; open() copies
// them to the file, and later calls are appended there directly. The configuration's fields choose
// the frame size and rate and which step reports failure. Calls that arrive before a configuration
// is set are marked as such in the transcript.
class FakeOutputConfiguration : public TrovixAddOnConfiguration {
public:
  explicit FakeOutputConfiguration(const char* name) : TrovixAddOnConfiguration(name)
  {
    AddInt32("PREFER", 0);
    AddDouble("FRAMESPERSECOND", 10.0);
    AddString("FILENAME", "");
    AddInt32("FAILOPEN", 0);
    // Frames count from 0, so -1 matches none.
    AddInt32("FAILAT", -1);  // frame index whose outputThis fails
    AddInt32("FAILCLOSE", 0);
  }
};

class FakeOutput : public TrovixOutputAddOn {
public:
  const char* getName() const override { return "Fake output"; }
  const char* getVersion() const override { return "1.0"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override
  {
    return new FakeOutputConfiguration(getName());
  }

  // note() must come first: it records the call and guards prefer(), which needs a configuration.
  // PREFER 1 gives 2x2, other values 4x3.
  int getWidth() const override { return note("getWidth") ? (prefer() == 1 ? 2 : 4) : -1; }
  int getHeight() const override { return note("getHeight") ? (prefer() == 1 ? 2 : 3) : -1; }
  double getFramesPerSecond() const override
  {
    return note("getFramesPerSecond") ? currentConfiguration->FindDouble("FRAMESPERSECOND") : -1;
  }

  bool open() override
  {
    // FAILAT thus counts from the latest open().
    frames = 0;
    if (!note("open"))
      return false;
    const char* name = currentConfiguration->FindString("FILENAME");
    if (name != nullptr && name[0] != '\0') {
      file = std::fopen(name, "w");
      if (file != nullptr)
        std::fputs(log.c_str(), file);
    }
    log.clear();
    return currentConfiguration->FindInt32("FAILOPEN") == 0;
  }

  bool outputThis(VisualLayer* frame) override
  {
    // A frame without bytes is logged with -1 for its colours.
    const std::vector<uint8> rgb = frame->toRGB24();
    char line[96];
    std::snprintf(line, sizeof line, "frame %d %dx%d %d,%d,%d", frames, frame->getWidth(), frame->getHeight(),
                  rgb.empty() ? -1 : rgb[0], rgb.empty() ? -1 : rgb[1], rgb.empty() ? -1 : rgb[2]);
    note(line);
    // The frame's index is compared before it is incremented: with FAILAT 2 the third frame fails,
    // and the fourth succeeds again.
    return currentConfiguration == nullptr || frames++ != currentConfiguration->FindInt32("FAILAT");
  }

  bool close() override
  {
    // Recorded before the file is closed, so that the line still reaches it.
    note("close");
    if (file != nullptr)
      std::fclose(file);
    file = nullptr;
    return currentConfiguration == nullptr || currentConfiguration->FindInt32("FAILCLOSE") == 0;
  }

private:
  int prefer() const { return currentConfiguration->FindInt32("PREFER"); }

  // Records a call; false when it came before the configuration was set.
  bool note(const std::string& call) const
  {
    const std::string entry = (currentConfiguration == nullptr ? "without configuration: " : "") + call + "\n";
    if (file != nullptr) {
      std::fputs(entry.c_str(), file);
      // Flushed per call, so the file can be read while the output is still open.
      std::fflush(file);
    } else {
      log += entry;
    }
    return currentConfiguration != nullptr;
  }

  // Mutable because the const getters record their calls too.
  mutable std::string log;
  std::FILE* file = nullptr;
  int frames = 0;
};

} // namespace

extern "C" TrovixAddOn* getInstance() { return new FakeOutput(); }
