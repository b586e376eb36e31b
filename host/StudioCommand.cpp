// studio.
#include "Commands.h"
#include "DisplayCheck.h"
#include "HostError.h"
#include "Interrupt.h"
#include "RenderEngine.h"
#include "RenderSettings.h"
#include "Studio.h"
#include "TextParse.h"

void studioCommand(const StudioOptions& o)
{
  StudioSettings settings;
  settings.file = o.file;
  const FrameFormat format = windowFormatOptions(o.size, o.fps);
  settings.width = format.width;
  settings.height = format.height;
  settings.fps = format.framesPerSecond;
  settings.jobs = jobsOption(o.jobs);
  settings.sound = o.sound;
  // Asked after the options are read, so a bad --size or --fps is reported even without a display.
  const std::string problem = displayProblem();
  if (!problem.empty())
    throw HostError(kExitBadInput, "studio: no display: cannot open a window (" + problem + ")");
  catchInterrupts();
  runStudio(settings);
  // An interrupt noted during the session becomes an error only once runStudio() has returned, so
  // the command ends with kExitInterrupted, not as a success.
  if (interruptRequested())
    throw HostError(kExitInterrupted, "interrupted");
}
