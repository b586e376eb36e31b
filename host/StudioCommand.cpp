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
  const FrameSize size = sizeOption(o.size);
  settings.width = size.width;
  settings.height = size.height;
  settings.fps = o.fps.empty() ? 25.0 : numberOption("--fps", o.fps);
  checkFrameFormat(FrameFormat{settings.width, settings.height, settings.fps}, "--size", "--fps");
  settings.jobs = jobsOption(o.jobs);
  settings.sound = o.sound;
  const std::string problem = displayProblem();
  if (!problem.empty())
    throw HostError(kExitBadInput, "studio: no display: cannot open a window (" + problem + ")");
  catchInterrupts();
  runStudio(settings);
  if (interruptRequested())
    throw HostError(kExitInterrupted, "interrupted");
}
