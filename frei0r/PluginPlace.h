#ifndef TROVIX_FREI0R_PLUGIN_PLACE_H
#define TROVIX_FREI0R_PLUGIN_PLACE_H

#include <exception>
#include <string>
#include <vector>

// The directory of the plug-in file that holds this code; "." when it cannot be told.
std::string pluginDirectory();

// The file name of the plug-in without ".so" ("trovix_zoomer"), for messages.
std::string pluginName();

// Where the add-ons are, seen from the plug-in: <dir>/../trovix/addons in an installed
// tree (lib/frei0r-1 beside lib/trovix), else <dir>/../../bin/addons in the build tree.
std::string addOnDirectory();

// The directories a document plug-in loads add-ons from: TROVIX_ADDON_PATH when set
// (several directories separated by ':'), else addOnDirectory().
std::vector<std::string> documentAddOnDirectories();

// Units of the time a frei0r host gives in a second, for the host code at `caller` (the
// return address of the plug-in's entry point): FFmpeg's frei0r filter and source give
// milliseconds (1000), every other host seconds (1). The time in seconds is the host's
// divided by it, which gives k / rate exactly as trovix does for whole milliseconds.
double hostTicksPerSecond(const void* caller);

// One line on stderr, "<plug-in name>: <what>".
void reportProblem(const std::string& what);

// Whether a frame of the host's size is one trovix renders (1 to kMaxFrameSide a side);
// else one line says why, since the host only says that no instance was made.
bool frameSizeTaken(unsigned width, unsigned height);

// Runs `work` so that no exception reaches the host, whose side is C: one is reported on
// stderr and false returned.
template <typename Work>
bool guarded(Work&& work) noexcept
{
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    reportProblem(e.what());
  } catch (...) {
    reportProblem("unexpected failure");
  }
  return false;
}

#endif
