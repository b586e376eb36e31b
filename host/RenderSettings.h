#ifndef TROVIX_RENDER_SETTINGS_H
#define TROVIX_RENDER_SETTINGS_H

#include "FrameSink.h"
#include "TextParse.h"

#include <string>

// Readers of the options that the rendering commands share; they throw HostError (bad
// input) naming the option.

// --jobs N: render threads, 1 to kMaxJobs; when not given, one a processor the process
// may use (usableProcessors).
int jobsOption(const std::string& text);
// --size WxH: 640x480 when not given.
FrameSize sizeOption(const std::string& text);
// --size and --fps of a window (play, studio): 640x480 at 25 when not given, checked as a
// render checks them.
FrameFormat windowFormatOptions(const std::string& size, const std::string& fps);

#endif
