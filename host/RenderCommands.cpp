// render and frame.
#include "AddOnNames.h"
#include "AddOnRegistry.h"
#include "AtomicFile.h"
#include "Commands.h"
#include "CrcSink.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "DocumentFile.h"
#include "HostError.h"
#include "Interrupt.h"
#include "MovieRender.h"
#include "OutputAddOnSink.h"
#include "Parameters.h"
#include "PictureCheck.h"
#include "PngSink.h"
#include "Progress.h"
#include "ProgressStream.h"
#include "RenderEngine.h"
#include "RenderSettings.h"
#include "RenderingRun.h"
#include "Screen.h"
#include "TextParse.h"
#include "Timeline.h"
#include "TranslationDefs.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"
#include "TrovixOutputAddOn.h"
#include "VisualLayer.h"
#include "Window.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <strings.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Short names of the output add-ons that come with Trovix: the window, and the movie
// file (also as the y4m pipe).
std::string outputFileName(const std::string& output)
{
  // "movie" and "y4m" lead to the same add-on; makeSink tells them apart again by the FORMAT
  // field. A name not listed here passes unchanged, so an add-on can also be asked for by its own
  // name.
  if (output == "window")
    return "OutputWindow";
  if (output == "movie" || output == "y4m")
    return "MovieFile";
  return output;
}

// The output named after the document, in the current directory: show.demo -> show.mp4.
std::string nameAfterDocument(const std::string& document, const std::string& extension)
{
  // Only the part after the last slash is kept, which puts the result in the current directory.
  std::string leaf = document.substr(document.rfind('/') == std::string::npos ? 0 : document.rfind('/') + 1);
  const auto dot = leaf.rfind('.');
  // A dot in first place does not start an extension: ".demo" gives ".demo.mp4", while "a.b.demo"
  // gives "a.b.mp4".
  if (dot != std::string::npos && dot > 0)
    leaf.resize(dot);
  return leaf + "." + extension;
}

// Sets one field of the add-on and puts the option and the output in front of any error, so the
// user sees which option failed. The range test for SOUNDTRACKOFFSET is written as "not (<=)" so
// that a NaN fails it too.
void setOutputField(OutputAddOnSink& sink, const std::string& option, const std::string& field,
                    const std::string& value)
{
  if (!sink.configuration().HasField(field.c_str()))
    throw HostError(kExitBadInput, option + ": output \"" + sink.name() + "\" has no " + field + " parameter");
  try {
    setParameter(sink.configuration(), field, value);
  } catch (const HostError& e) {
    // The exit code is kept; only the text grows.
    throw HostError(e.exitCode(), option + ": output \"" + sink.name() + "\": " + e.what());
  }
  // The time in the sound, as --audio-offset gives it.
  if (field == "SOUNDTRACKOFFSET" && !(std::fabs(sink.configuration().FindDouble(field.c_str())) <= DemoProject::kMaxTime))
    throw HostError(kExitBadInput, option + ": output \"" + sink.name() + "\": SOUNDTRACKOFFSET = " + value +
                                       " is out of range (at most " + formatNumber(DemoProject::kMaxTime) +
                                       " s either way)");
}

// The value of the last --set FIELD=VALUE for `field` (named in any case, as --set takes
// it); none when it is not set.
std::optional<std::string> assignedValue(const std::vector<std::string>& assignments, const std::string& field)
{
  // Stays empty until a match is found, so "FIELD=" (set to an empty text) differs from a field
  // that is not set at all.
  std::optional<std::string> value;
  for (const std::string& assignment : assignments) {
    // The length test keeps assignment[field.size()] inside the text, and the '=' must follow
    // directly, so "FILENAMES=x" does not match FILENAME. A later match replaces an earlier one,
    // just as makeSink applies the assignments in order.
    if (assignment.size() > field.size() && strncasecmp(assignment.c_str(), field.c_str(), field.size()) == 0 &&
        assignment[field.size()] == '=')
      value = assignment.substr(field.size() + 1);
  }
  return value;
}

// These outputs need no add-on. makeSink has a branch for "null" and "crc" and takes what is left
// as png, so a name added here needs a branch there.
bool isBuiltIn(const std::string& output) { return output == "png" || output == "null" || output == "crc"; }

// Builds the sink that render() writes to. A built-in output gets its format straight from the
// options; an add-on gets the options written into its configuration. For an add-on the order
// counts: file and format first, then the named options, then --set, so each later step can
// override an earlier one.
std::unique_ptr<FrameSink> makeSink(const RenderOptions& o)
{
  if (!o.pattern.empty() && o.output != "png")
    throw HostError(kExitBadInput, "--pattern: only for png output (not " + o.output + ")");
  if (isBuiltIn(o.output)) {
    // Options that a built-in output has no use for are refused here rather than ignored.
    if (!o.prefer.empty())
      throw HostError(kExitBadInput, "--prefer: only for output add-ons (not " + o.output + ")");
    if (!o.assignments.empty())
      throw HostError(kExitBadInput, "--set: only for output add-ons (not " + o.output + ")");
    for (const auto& [option, value] : {std::pair{"--codec", o.codec}, {"--quality", o.quality}, {"--preset", o.preset},
                                        {"--pix-fmt", o.pixelFormat}, {"--audio", o.sound.audio},
                                        {"--audio-offset", o.sound.audioOffset}}) {
      if (!value.empty())
        throw HostError(kExitBadInput, std::string(option) + ": only for movies (not " + o.output + ")");
    }
    const FrameSize size = sizeOption(o.size);
    // 25 frames/s is the default for built-in outputs only; without --fps an add-on keeps the rate
    // in its configuration. The range of size and rate is checked later, by render().
    const double fps = o.fps.empty() ? 25.0 : numberOption("--fps", o.fps);
    const FrameFormat format{size.width, size.height, fps};
    if (o.output == "null") {
      if (!o.target.empty())
        throw HostError(kExitBadInput, "-o: the null output writes nothing");
      return std::make_unique<NullSink>(format);
    }
    if (o.output == "crc") // to standard output line by line
      return std::make_unique<CrcSink>(isStandardOutput(o.target) ? std::string() : o.target, format);
    if (o.target.empty())
      throw HostError(kExitBadInput, "-o: png output needs a directory for its frames (-o DIR)");
    return std::make_unique<PngSink>(o.target, format, o.pattern.empty() ? FramePattern() : FramePattern(o.pattern));
  }

  TrovixOutputAddOn* output = AddOnRegistry::instance().findOutput(outputFileName(o.output));
  if (output == nullptr)
    throw HostError(kExitAddOn, "--output: " + noOutputText(o.output, {"png", "crc", "null", "window", "movie", "y4m"}));
  auto sink = std::make_unique<OutputAddOnSink>(*output);
  TrovixAddOnConfiguration& configuration = sink->configuration();
  const std::string outputName = "output \"" + std::string(output->getName()) + "\"";
  // The file: -o or --set FILENAME=, else named after the document (never the add-on's
  // own default), with the extension of the format asked for or of that default.
  const bool writesFile = configuration.HasField("FILENAME", B_STRING_TYPE);
  // Looked up ahead of the loop that applies the assignments, because the file name and its
  // extension are settled first.
  const std::optional<std::string> setFile = assignedValue(o.assignments, "FILENAME");
  const std::optional<std::string> setFormat = assignedValue(o.assignments, "FORMAT");
  // Even an empty "FILENAME=" counts as given here.
  if (!o.target.empty() && setFile)
    throw HostError(kExitBadInput, "--set: FILENAME: give the file either with -o or with --set, not both");
  // For an add-on without a FILENAME field the assignment is passed over here; the --set loop
  // below then reports that the output has no such parameter.
  std::string file = setFile && writesFile ? *setFile : o.target;
  if (file.empty() && writesFile) {
    // The first source that applies wins: y4m by the output's name, then --set FORMAT=, then the
    // extension of the add-on's default file. With show.demo and FORMAT=mkv the file becomes
    // show.mkv. If none gives an extension, `file` stays empty and the configuration is left as it
    // was.
    const std::string extension = o.output == "y4m"            ? "y4m"
                                  : setFormat && !setFormat->empty() ? *setFormat
                                                                     : fileExtension(configuration.FindString("FILENAME"));
    if (!extension.empty())
      file = nameAfterDocument(o.file, extension);
  }
  if (!file.empty()) {
    if (!writesFile)
      throw HostError(kExitBadInput, "-o: " + outputName + " writes no file");
    sink->writeTo(file);
  }
  // The format follows the file name, except that y4m output is y4m whatever the file is called. A
  // --set FORMAT= further down replaces this value.
  if (configuration.HasField("FORMAT", B_STRING_TYPE))
    configuration.ReplaceString("FORMAT", o.output == "y4m" ? "y4m" : fileExtension(file).c_str());
  if (!o.size.empty() && !o.prefer.empty())
    throw HostError(kExitBadInput, "--prefer: give either --size or --prefer, not both");
  if (!o.size.empty())
    chooseOutputSize(*sink, sizeOption(o.size), "--size", o.size);
  if (!o.fps.empty()) {
    // Called for its check alone: a text that is not a number fails with the option's name. The
    // field itself is set from the text.
    numberOption("--fps", o.fps);
    setOutputField(*sink, "--fps", "FRAMESPERSECOND", o.fps);
  }
  if (!o.prefer.empty())
    setOutputField(*sink, "--prefer", "PREFER", o.prefer);
  if (!o.codec.empty())
    setOutputField(*sink, "--codec", "CODEC", o.codec);
  if (!o.pixelFormat.empty())
    setOutputField(*sink, "--pix-fmt", "PIXELFORMAT", o.pixelFormat);
  if (!o.preset.empty())
    setOutputField(*sink, "--preset", "PRESET", o.preset);
  if (!o.quality.empty()) {
    const double quality = numberOption("--quality", o.quality);
    if (quality < 0 || quality > 100)
      throw HostError(kExitBadInput, "--quality: " + o.quality + " is out of range (0 to 100)");
    setOutputField(*sink, "--quality", "QUALITY", o.quality);
  }
  // Comes after the named options, so with --codec A and --set CODEC=B the codec is B.
  for (const std::string& assignment : o.assignments) {
    // Splits at the first '=', so the value may contain more of them: "A=b=c" sets A to "b=c".
    // "A=" sets an empty text, and "=b" is refused because it names no field.
    const auto equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
      throw HostError(kExitBadInput, "--set: '" + assignment + "' is not FIELD=VALUE");
    setOutputField(*sink, "--set", assignment.substr(0, equals), assignment.substr(equals + 1));
  }
  // Tested only now because --set may have supplied the format: a file name without an extension
  // is accepted together with FORMAT=mp4.
  if (configuration.HasField("FORMAT", B_STRING_TYPE) && configuration.FindString("FORMAT")[0] == '\0') {
    if (isStandardOutput(file))
      throw HostError(kExitBadInput, "-o -: a movie goes to standard output as y4m only (--output y4m)");
    throw HostError(kExitBadInput, aboutFile(file, "give the movie a file name extension that names its format, "
                                                   "such as show.mp4"));
  }
  return sink;
}

// A YUV4MPEG2 stream keeps all the colour (4:4:4) unless --pix-fmt says otherwise; what
// an encoder reading it from a pipe makes of it (H.264 High 4:4:4) most players and
// browsers refuse. Said once, on standard error, when the stream goes to a pipe.
void warnAboutFullColourPipe(OutputAddOnSink& sink, const std::string& target)
{
  const TrovixAddOnConfiguration& c = sink.configuration();
  const char* format = c.FindString("FORMAT");
  const char* pixelFormat = c.FindString("PIXELFORMAT");
  // Any pixel format in the configuration silences the warning, whether it came from --pix-fmt or
  // from --set.
  if (format == nullptr || std::string(format) != "y4m" || (pixelFormat != nullptr && pixelFormat[0] != '\0'))
    return;
  struct stat info;
  // Standard output counts as a pipe unless it is a regular file, so a terminal counts too. A
  // named target must be an existing FIFO; a file still to be created makes stat fail, which means
  // no warning.
  const bool pipe = isStandardOutput(target) ? fstat(STDOUT_FILENO, &info) == 0 && !S_ISREG(info.st_mode)
                                             : stat(target.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  if (pipe)
    std::fprintf(stderr, "trovix: warning: y4m in yuv444p (4:4:4), which encoders keep and most players refuse; "
                         "give --pix-fmt yuv420p for a movie to share\n");
}

// A part of the span (--chunk, --frames) tells the movie where it belongs, for trovix join:
// its first frame, the span's frames and the span's start.
void markPart(OutputAddOnSink& sink, double from, FrameRange range, int64_t total)
{
  TrovixAddOnConfiguration& c = sink.configuration();
  // An add-on that lacks either field cannot record its place and is left unchanged; SPANSTART is
  // optional on top of that.
  if (!c.HasField("SPANFRAMES", B_INT32_TYPE) || !c.HasField("FIRSTFRAME", B_INT32_TYPE))
    return;
  c.ReplaceInt32("FIRSTFRAME", static_cast<int32>(range.first));
  c.ReplaceInt32("SPANFRAMES", static_cast<int32>(total));
  if (c.HasField("SPANSTART", B_DOUBLE_TYPE))
    c.ReplaceDouble("SPANSTART", from);
}

// Shows the frames no faster than the rate: frame n of the run at n / fps seconds after
// the first. The wait ends early when an interruption is asked for.
class PacedSink : public FrameSink {
public:
  explicit PacedSink(std::unique_ptr<FrameSink> shown) : inner(std::move(shown)) {}
  FrameFormat format() const override { return inner->format(); }
  void open(WorkerPool& pool) override { inner->open(pool); }
  FrameContent takes() const override { return inner->takes(); }
  void write(int64_t index, double time, RenderedFrame& frame) override
  {
    const auto now = std::chrono::steady_clock::now();
    // The clock starts at the first frame and not in open(), so the time to render that frame does
    // not make the next ones late.
    if (shown == 0)
      first = now;
    // Counted from the first frame rather than from the previous one, so small delays do not add
    // up: at 25 frames/s the frame with shown = 10 is due 0.4 s after the first. A late frame is
    // shown at once and none is dropped.
    const auto due = first + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(static_cast<double>(shown) / format().framesPerSecond));
    // Sleeps 100 ms at most at a time, to notice an interruption soon. If the due time passes
    // between the test and the sleep, the negative duration makes sleep_for return at once.
    while (std::chrono::steady_clock::now() < due && !interruptRequested())
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(due - std::chrono::steady_clock::now(),
                                                                               std::chrono::milliseconds(100)));
    shown++;
    // Passed on even when an interruption cut the wait short; stopping the render is left to the
    // caller.
    inner->write(index, time, frame);
  }
  PictureConverter* converter() override { return inner->converter(); }
  void close() override { inner->close(); }
  std::string closePartial() override { return inner->closePartial(); }
  void abandon() noexcept override { inner->abandon(); }

private:
  std::unique_ptr<FrameSink> inner;
  int64_t shown = 0;
  std::chrono::steady_clock::time_point first;
};

} // namespace

// Prints the warnings and lets the caller carry on with the pictures it has. It stands outside the
// unnamed namespaces so that other source files can call it.
void warnAboutPictures(const DemoProject& document, const std::string& file)
{
  for (const std::string& warning : pictureLoadWarnings(document, file))
    std::fprintf(stderr, "trovix: %s\n", warning.c_str());
}

namespace {

// A span in which no layer has an event shows only the placeholder colour: said once.
void warnAboutGaps(const DemoProject& document, const std::string& file, double from, double to)
{
  // The limits are those of the frames about to be rendered, so a chunk is not warned about gaps
  // in other parts of the span.
  const std::vector<TimeRange> gaps = emptyRanges(document, from, to);
  if (!gaps.empty())
    std::fprintf(stderr, "trovix: %s: warning: no layer has an event from %s: the placeholder colour (red) shows there\n",
                 file.c_str(), rangesText(gaps).c_str());
}

// Which frames of the span: all, --frames A-B or --chunk I/N.
FrameRange rangeOption(const RenderOptions& o, int64_t total)
{
  // Each option picks its own part of the span, so together they would be ambiguous.
  if (!o.frames.empty() && !o.chunk.empty())
    throw HostError(kExitBadInput, "--chunk: give either --frames or --chunk, not both");
  if (!o.frames.empty())
    return framesOption(o.frames, total);
  if (!o.chunk.empty())
    return chunkOption(o.chunk, total);
  return FrameRange{0, total};
}

} // namespace

// Settles the options, the sink, the format and the frame range before any frame is rendered, so a
// mistake shows up early. Then it runs renderSpan with the progress reports, prints a summary and,
// for the window, waits for the user.
void render(const RenderOptions& o)
{
  // For png the target is a directory of frames, so this test of a single file is left out. A name
  // given with -o is tested before the document is loaded; one found by makeSink is tested further
  // down.
  if (!o.target.empty() && o.output != "png")
    checkOutputSparesDocuments(o.target, o.file, o.force);
  auto document = loadDocumentForRendering(o.file);
  const double from = o.from.empty() ? 0.0 : numberOption("--from", o.from);
  // Without --to the span ends with the document, so an empty document has no frames unless --to
  // is given.
  const double to = o.to.empty() ? document->duration() : numberOption("--to", o.to);
  const int jobs = jobsOption(o.jobs);
  // The window is recognised by the add-on found and not by the option's text, so "window" and
  // "OutputWindow" both count. Built-in outputs are not looked up.
  const LoadedAddOn* outputAddOn = isBuiltIn(o.output) ? nullptr : AddOnRegistry::instance().find(outputFileName(o.output), false);
  const bool window = outputAddOn != nullptr && outputAddOn->fileName == "OutputWindow";
  if (o.noWait && !window)
    throw HostError(kExitBadInput, "--no-wait: only for the window output (not " + o.output + ")");
  std::unique_ptr<FrameSink> sink = makeSink(o);
  // Does not own the sink, and is null for built-in outputs. It must be taken before the PacedSink
  // goes around the sink, and it stays valid afterwards because the wrapper keeps the same object
  // alive.
  OutputAddOnSink* const addOnSink = dynamic_cast<OutputAddOnSink*>(sink.get());
  const std::string target = addOnSink != nullptr ? addOnSink->file() : o.target;
  // The name came from the document or from --set, so the test at the top has not seen it.
  if (o.target.empty() && !target.empty())
    checkOutputSparesDocuments(target, o.file, o.force);
  const Soundtrack sound = effectiveSoundtrack(*document, o.file, o.sound);
  const FrameFormat format = sink->format();
  const bool builtIn = isBuiltIn(o.output);
  const std::string source = "output \"" + o.output + "\"";
  // A built-in format comes from --size and --fps, so an error names those; an add-on's may come
  // from its configuration, so there the output is named.
  checkFrameFormat(format, builtIn ? "--size" : source, builtIn ? "--fps" : source);
  // Counts the frames whose time lies before `to`: 0 to 2 s at 25 frames/s gives 50, numbered 0 to
  // 49. A span that ends at or before its start gives 0.
  const int64_t total = frameCount(from, to, format.framesPerSecond);
  if (total == 0)
    throw HostError(kExitBadInput, aboutFile(o.file, "nothing to render from " + formatNumber(from) + " to " +
                                                         formatNumber(to) + " s" +
                                                         (o.to.empty() && document->duration() == 0 ? " (the document is empty; give --to)" : "")));
  const FrameRange range = rangeOption(o, total);
  // The last frame may reach past the span, hence the minimum: 0 to 1.01 s at 25 frames/s has 26
  // frames, which would end at 1.04 s.
  warnAboutGaps(*document, o.file, frameTime(from, range.first, format.framesPerSecond),
                std::min(to, frameTime(from, range.first + range.count, format.framesPerSecond)));
  if (addOnSink != nullptr) {
    // The soundtrack and the part marks go into the configuration before renderSpan starts, while
    // the sink is not yet open.
    setMovieSoundtrack(*addOnSink, sound, o.file, !o.sound.audio.empty(), from, range);
    warnAboutFullColourPipe(*addOnSink, target);
  }
  if (addOnSink != nullptr && (!o.frames.empty() || !o.chunk.empty()))
    markPart(*addOnSink, from, range, total);
  // Standard output carries the checksums, the movie or the progress; then the summary
  // goes to stderr.
  const bool crcToStdout = o.output == "crc" && (o.target.empty() || isStandardOutput(o.target));
  const bool movieToStdout = addOnSink != nullptr && isStandardOutput(target);
  // Progress blocks mixed into the checksums or the movie would spoil both, so only one of them
  // may have standard output.
  if (crcToStdout && o.progress == "pipe:1")
    throw HostError(kExitBadInput, "--progress: standard output carries the checksums; give -o FILE or another --progress");
  if (movieToStdout && o.progress == "pipe:1")
    throw HostError(kExitBadInput, "--progress: standard output carries the movie; give -o FILE or another --progress");
  if (window) {
    // Asked before rendering, so a missing display is reported with its reason instead of failing
    // once the work has begun.
    const BScreen screen;
    if (!screen.IsValid())
      throw HostError(kExitBadInput, "--output " + o.output + ": " + BWindow::DisplayError());
    // Only the window is held to the frame rate; files and pipes are written as fast as frames are
    // ready.
    sink = std::make_unique<PacedSink>(std::move(sink));
  }
  std::unique_ptr<ProgressStream> stream;
  // Made after the option checks because opening creates or empties the progress file. From here
  // on its destructor writes the closing block if the render throws.
  if (!o.progress.empty())
    stream = std::make_unique<ProgressStream>(o.progress, format.framesPerSecond);

  catchInterrupts();
  const auto started = std::chrono::steady_clock::now();
  {
    // The inner block ends the bar's life, and with it the terminal line, before the summary is
    // printed. The bar counts the frames of this run, not those of the whole span.
    Progress progress(range.count);
    renderSpan(*document, o.file, from, to, range, format, *sink, jobs, interruptRequested, interruptRequested,
               [&](int64_t done) {
                 progress.update(done);
                 if (stream)
                   stream->update(done);
               });
  }
  // Called here and not left to the destructor, because only finish() reports a failed write. It
  // comes before the summary, so that failure is not preceded by a line of success.
  if (stream)
    stream->finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char summary[200];
  std::snprintf(summary, sizeof summary, "%lld frames %dx%d in %.2f s (%.1f frames/s, %d %s)",
                static_cast<long long>(range.count), format.width, format.height, seconds,
                seconds > 0 ? static_cast<double>(range.count) / seconds : 0.0, jobs, jobs == 1 ? "thread" : "threads");
  std::string line = o.file + ": rendered " + summary;
  // Told only for a part: first 250 and count 250 of 1000 give ", frames 250 to 499 of 1000".
  if (range.count != total)
    line += ", frames " + std::to_string(range.first) + " to " + std::to_string(range.first + range.count - 1) +
            " of " + std::to_string(total);
  if (!target.empty())
    line += " to " + target;
  if (addOnSink != nullptr && !addOnSink->description().empty())
    line += " (" + addOnSink->description() + ")";
  if (crcToStdout || movieToStdout || o.progress == "pipe:1")
    std::fprintf(stderr, "%s\n", line.c_str());
  else
    std::cout << line << '\n' << std::flush;

  // The window shows the last frame until the user closes it.
  if (window && !o.noWait) {
    if (isatty(STDERR_FILENO) == 1)
      std::fprintf(stderr, "trovix: close the window to end\n");
    // An interruption ends this wait without an error, since all the frames have been rendered by
    // now.
    while (BWindow::CountWindows() > 0 && !interruptRequested())
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Renders the picture at one moment and writes it to a file. The target and the size are checked
// before the rendering, and the file is written only once the pixels are complete, so a failed
// render does not reach writePicture.
void renderOneFrame(const FrameOptions& o)
{
  if (o.target.empty())
    throw HostError(kExitBadInput, "-o: give the picture file (-o PICTURE.png)");
  checkOutputSparesDocuments(o.target, o.file, o.force);
  // The result is not used; the call stands here so that any error about the picture type names -o
  // and comes before the document is loaded.
  pictureTypeFor(o.target, "-o");
  auto document = loadDocumentForRendering(o.file);
  const double at = numberOption("--at", o.at);
  const FrameSize size = sizeOption(o.size);
  // A single picture has no frame rate: 25 is just a value within the range, so only the size can
  // fail this check.
  checkFrameFormat(FrameFormat{size.width, size.height, 25}, "--size", "--fps");
  checkWritable(o.target);
  RenderEngine engine(*document, jobsOption(o.jobs));
  // Declared outside the block so that the pixels outlast the RenderingRun, which ends before the
  // file is written.
  std::vector<unsigned char> rgb;
  {
    // The run covers the one moment at `at`.
    RenderingRun run(*document, at, std::nextafter(at, INFINITY));
    warnAboutPictures(*document, o.file);
    if (!anyEventAt(*document, at))
      std::fprintf(stderr, "trovix: %s: warning: no layer has an event at %s s: the placeholder colour (red) shows\n",
                   o.file.c_str(), formatNumber(at).c_str());
    // Must stay inside the block, while the RenderingRun for this moment exists.
    rgb = engine.renderFrameBytes(at, size.width, size.height);
  }
  writePicture(o.target, rgb, size.width, size.height);
  // Standard output may carry the picture itself.
  std::string line = o.file + ": frame at " + formatNumber(at) + " s (" + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + ") written to " + o.target;
  if (isStandardOutput(o.target))
    std::fprintf(stderr, "%s\n", line.c_str());
  else
    std::cout << line << '\n';
}
