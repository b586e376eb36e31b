/*
 * Turns a movie request into a configured output add-on and renders the document's frames into it.
 * renderMovie puts name, format, size, rate and quality into the sink's configuration, then reads
 * the frame format back, so these settings must be in place before the frames are counted. The
 * count gives the range, the soundtrack is added, and renderSpan prepares the document and runs
 * the engine. Settings that cannot be met are refused with HostError before renderSpan is called.
 */
#include "MovieRender.h"

#include "AddOnRegistry.h"
#include "DemoProject.h"
#include "DocumentFile.h"
#include "HostError.h"
#include "OutputAddOnSink.h"
#include "Parameters.h"
#include "PictureCheck.h"
#include "PicturesAhead.h"
#include "RegularFile.h"
#include "RenderEngine.h"
#include "RenderingRun.h"
#include "TrovixAddOnConfiguration.h"

#include <cctype>
#include <cstdio>

RenderingRun::RenderingRun(DemoProject& doc, double from, double to) : document(doc)
{
  applyPictureMemory(document);
  // A named local, so that it lives until initializeForRendering has returned; a temporary would
  // be destroyed at the end of this statement.
  const PicturesAhead pictures(document, from, to); // decoded at once, while the run is prepared
  document.initializeForRendering(from, to);
}

// Also runs when rendering ends with an exception, so the preparation is undone on that path too.
RenderingRun::~RenderingRun() { document.deinitializeRendering(); }

std::string fileExtension(const std::string& file)
{
  // The directory is cut off first, so a dot in it does not count: "a.b/show" gives "", and
  // "show.tar.GZ" gives "gz".
  const std::string leaf = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
  const auto dot = leaf.rfind('.');
  // A dot at the start or the end gives no extension: ".mp4" and "show." both answer "".
  if (dot == std::string::npos || dot == 0 || dot + 1 == leaf.size())
    return "";
  std::string extension = leaf.substr(dot + 1);
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

void chooseOutputSize(OutputAddOnSink& sink, FrameSize size, const std::string& option, const std::string& text)
{
  TrovixAddOnConfiguration& c = sink.configuration();
  if (c.HasField("WIDTH", B_INT32_TYPE) && c.HasField("HEIGHT", B_INT32_TYPE)) {
    c.ReplaceInt32("WIDTH", size.width);
    c.ReplaceInt32("HEIGHT", size.height);
    return;
  }
  if (!c.HasField("PREFER", B_INT32_TYPE))
    throw HostError(kExitBadInput, option + ": output \"" + sink.name() + "\" has no frame size to choose");
  std::string sizes;
  // Each PREFER is tried by setting it and asking the sink which size results. A match returns
  // with that value still set; after a failed search the last one tried, 15, remains in the
  // configuration.
  for (int32 prefer = 0; prefer < 16; prefer++) {
    c.ReplaceInt32("PREFER", prefer);
    const FrameFormat f = sink.format();
    if (f.width == size.width && f.height == size.height)
      return;
    const std::string each = std::to_string(f.width) + "x" + std::to_string(f.height);
    if (sizes.find(each) == std::string::npos)
      sizes += (sizes.empty() ? "" : ", ") + each;
  }
  throw HostError(kExitBadInput, option + ": output \"" + std::string(sink.name()) + "\" has no size " + text +
                                     " (it has " + sizes + "; or choose one with --prefer N)");
}

void setMovieSoundtrack(OutputAddOnSink& sink, const Soundtrack& sound, const std::string& documentPath, bool named,
                        double from, FrameRange range)
{
  TrovixAddOnConfiguration& c = sink.configuration();
  if (!c.HasField("SOUNDTRACK", B_STRING_TYPE)) {
    if (named)
      throw HostError(kExitBadInput, std::string("--audio: output \"") + sink.name() + "\" takes no sound");
    return;
  }
  // Pipes of pictures hold no sound: the document's is left out, --audio is refused there.
  const char* format = c.FindString("FORMAT");
  if (sound.empty() || (sound.fromDocument && format != nullptr && std::string(format) == "y4m"))
    return;
  // The document's soundtrack is read only from a file (one that is not there is the
  // movie's to name): a FIFO would block the render. --audio may name a pipe.
  if (sound.fromDocument && check_regular_file(sound.file.c_str()) == B_NOT_A_REGULAR_FILE)
    throw HostError(kExitBadInput, aboutFile(documentPath, "soundtrack \"" + sound.file + "\": is " +
                                                               file_kind_at(sound.file.c_str()) + ", not a regular file"));
  c.ReplaceString("SOUNDTRACK", sound.file.c_str());
  // The sound starts where the span does: an offset of 2 s and a span from 10 s give 12. The first
  // frame is passed in a field of its own, so a part of the span keeps the same offset.
  c.ReplaceDouble("SOUNDTRACKOFFSET", sound.offset + from);
  c.ReplaceInt32("FIRSTFRAME", static_cast<int32>(range.first));
}

void renderSpan(DemoProject& document, const std::string& documentPath, double from, double to, FrameRange range,
                const FrameFormat& format, FrameSink& sink, int jobs, const std::function<bool()>& stop, bool (*rowsStop)(),
                const std::function<void(int64_t done)>& progress)
{
  // Declared before the run, so on leaving the run is destroyed first, and the document is
  // deinitialized while the engine still exists.
  RenderEngine engine(document, jobs);
  engine.stopRowsWhen(rowsStop);
  RenderingRun run(document, from, to);
  // Asked after the run is built, because preparing it is what decodes the pictures.
  for (const std::string& warning : pictureLoadWarnings(document, documentPath))
    std::fprintf(stderr, "trovix: %s\n", warning.c_str());
  engine.run(from, range, format, sink, stop, progress);
}

namespace {

// A setting given as text, read by the output's own field (as `--set FIELD=` reads it).
void setField(OutputAddOnSink& sink, const std::string& option, const std::string& field, const std::string& value)
{
  // setParameter names only the field; the error is thrown again with the same exit code and with
  // the option and the output's name in front.
  try {
    setParameter(sink.configuration(), field, value);
  } catch (const HostError& e) {
    throw HostError(e.exitCode(), option + ": output \"" + sink.name() + "\": " + e.what());
  }
}

} // namespace

int64_t renderMovie(DemoProject& document, const std::string& documentPath, const MovieRequest& settings,
                    const std::function<bool()>& stop, bool (*rowsStop)(),
                    const std::function<void(int64_t done, int64_t total)>& progress)
{
  if (settings.file.empty())
    throw HostError(kExitBadInput, "-o: give the movie a file name, such as show.mp4");
  checkOutputSparesDocuments(settings.file, documentPath, false);
  TrovixOutputAddOn* output = AddOnRegistry::instance().findOutput("MovieFile");
  if (output == nullptr)
    throw HostError(kExitAddOn, "--output: no output \"movie\" (the add-on MovieFile is not there)");
  OutputAddOnSink sink(*output);
  TrovixAddOnConfiguration& configuration = sink.configuration();
  // Only notes the name; the temporary file is made and FILENAME set when the sink is opened.
  sink.writeTo(settings.file);
  if (configuration.HasField("FORMAT", B_STRING_TYPE))
    configuration.ReplaceString("FORMAT", fileExtension(settings.file).c_str());
  const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
  chooseOutputSize(sink, FrameSize{settings.width, settings.height}, "--size", size);
  // Called for its check alone: the number is dropped, and the field below reads the text as
  // typed.
  numberOption("--fps", settings.fps);
  setField(sink, "--fps", "FRAMESPERSECOND", settings.fps);
  if (!settings.quality.empty()) {
    const double quality = numberOption("--quality", settings.quality);
    if (quality < 0 || quality > 100)
      throw HostError(kExitBadInput, "--quality: " + settings.quality + " is out of range (0 to 100)");
    setField(sink, "--quality", "QUALITY", settings.quality);
  }
  if (configuration.HasField("FORMAT", B_STRING_TYPE) && configuration.FindString("FORMAT")[0] == '\0')
    throw HostError(kExitBadInput, aboutFile(settings.file, "give the movie a file name extension that names its "
                                                            "format, such as show.mp4"));
  // Read only now, since the sink takes size and rate from the configuration; a change made later
  // would not reach the checks, the frame count or the engine.
  const FrameFormat format = sink.format();
  checkFrameFormat(format, "--size", "--fps");
  const double to = settings.to ? *settings.to : document.duration();
  const int64_t total = frameCount(settings.from, to, format.framesPerSecond);
  if (total == 0)
    throw HostError(kExitBadInput, aboutFile(documentPath, "nothing to render from " + formatNumber(settings.from) +
                                                               " to " + formatNumber(to) + " s"));
  const FrameRange range{0, total};
  setMovieSoundtrack(sink, effectiveSoundtrack(document, documentPath, settings.sound), documentPath,
                     !settings.sound.audio.empty(), settings.from, range);
  renderSpan(document, documentPath, settings.from, to, range, format, sink, settings.jobs, stop, rowsStop,
             [&](int64_t done) { progress(done, total); });
  return total;
}
