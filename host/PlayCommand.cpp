// play.
#include "Commands.h"
#include "DemoProject.h"
#include "DocumentFile.h"
#include "HostError.h"
#include "Interrupt.h"
#include "PictureCheck.h"
#include "Player.h"
#include "RenderEngine.h"
#include "RenderSettings.h"
#include "Soundtrack.h"
#include "TextParse.h"

// The option texts are parsed here, so a bad one fails before play() starts. Each hook holds its
// own copy of the file name and, for sound, of the options, so none depends on `o`.
void playDocument(const PlayOptions& o)
{
  PlayerSettings settings;
  settings.file = o.file;
  const FrameFormat format = windowFormatOptions(o.size, o.fps);
  settings.width = format.width;
  settings.height = format.height;
  settings.fps = format.framesPerSecond;
  // Without --from playing starts at 0; without --to, settings.to keeps the value PlayerSettings
  // gives it.
  settings.from = o.from.empty() ? 0.0 : numberOption("--from", o.from);
  if (!o.to.empty())
    settings.to = numberOption("--to", o.to);
  settings.jobs = jobsOption(o.jobs);
  settings.paused = o.paused;

  PlayerHooks hooks;
  hooks.load = [file = o.file] {
    auto document = loadDocumentForRendering(file);
    applyPictureMemory(*document);
    return document;
  };
  hooks.warnings = [file = o.file](const DemoProject& document) { return pictureLoadWarnings(document, file); };
  hooks.sound = [file = o.file, options = o.sound](const DemoProject& document) {
    const Soundtrack sound = effectiveSoundtrack(document, file, options);
    return SoundChoice{sound.file, sound.offset};
  };
  hooks.edit = [file = o.file](int event) { editEvent(EditOptions{file, std::to_string(event)}); };

  catchInterrupts();
  const PlayStats stats = play(settings, hooks);
  // An interrupted run ends as a HostError, which carries kExitInterrupted to the caller as the
  // exit code.
  if (stats.interrupted)
    throw HostError(kExitInterrupted, "interrupted");
}
