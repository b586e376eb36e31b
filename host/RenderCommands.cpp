// render and frame.
#include "AddOnRegistry.h"
#include "Commands.h"
#include "DemoProject.h"
#include "DocumentFile.h"
#include "HostError.h"
#include "Interrupt.h"
#include "OutputAddOnSink.h"
#include "Parameters.h"
#include "PngSink.h"
#include "Progress.h"
#include "RenderEngine.h"
#include "TextParse.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixOutputAddOn.h"
#include "VisualLayer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

namespace {

// Short names of the two output add-ons that come with Trovix.
std::string outputFileName(const std::string& output)
{
  if (output == "window")
    return "OutputWindow";
  if (output == "movie")
    return "BitmapWriter";
  return output;
}

int jobsOption(const std::string& text)
{
  if (!text.empty())
    return intOption("--jobs", text, 1, kMaxJobs);
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, kMaxJobs));
}

FrameSize sizeOption(const std::string& text)
{
  if (text.empty())
    return FrameSize{640, 480};
  const auto size = parseFrameSize(text);
  if (!size)
    throw HostError(kExitBadInput, "--size: '" + text + "' is not WIDTHxHEIGHT (e.g. 640x480)");
  return *size;
}

// Prepares the document's configurations for a run and releases them afterwards.
class RenderingRun {
public:
  RenderingRun(DemoProject& doc, double from, double to) : document(doc)
  {
    document.initializeForRendering(from, to);
  }
  ~RenderingRun() { document.deinitializeRendering(); }
  RenderingRun(const RenderingRun&) = delete;
  RenderingRun& operator=(const RenderingRun&) = delete;

private:
  DemoProject& document;
};

void setOutputField(OutputAddOnSink& sink, const std::string& option, const std::string& field,
                    const std::string& value)
{
  if (!sink.configuration().HasField(field.c_str()))
    throw HostError(kExitBadInput, option + ": output \"" + sink.name() + "\" has no " + field + " parameter");
  try {
    setParameter(sink.configuration(), field, value);
  } catch (const HostError& e) {
    throw HostError(e.exitCode(), option + ": output \"" + sink.name() + "\": " + e.what());
  }
}

std::unique_ptr<FrameSink> makeSink(const RenderOptions& o)
{
  const bool builtIn = o.output == "png" || o.output == "null";
  if (builtIn) {
    if (!o.prefer.empty())
      throw HostError(kExitBadInput, "--prefer: only for output add-ons (not " + o.output + ")");
    if (!o.assignments.empty())
      throw HostError(kExitBadInput, "--set: only for output add-ons (not " + o.output + ")");
    const FrameSize size = sizeOption(o.size);
    const double fps = o.fps.empty() ? 25.0 : numberOption("--fps", o.fps);
    const FrameFormat format{size.width, size.height, fps};
    if (o.output == "null") {
      if (!o.target.empty())
        throw HostError(kExitBadInput, "-o: the null output writes nothing");
      return std::make_unique<NullSink>(format);
    }
    if (o.target.empty())
      throw HostError(kExitBadInput, "-o: png output needs a directory for its frames (-o DIR)");
    return std::make_unique<PngSink>(o.target, format);
  }

  TrovixOutputAddOn* output = AddOnRegistry::instance().findOutput(outputFileName(o.output));
  if (output == nullptr)
    throw HostError(kExitAddOn, "--output: no output \"" + o.output + "\" (png, null or an output add-on: " +
                                    AddOnRegistry::instance().outputNames() + ")");
  if (!o.size.empty())
    throw HostError(kExitBadInput, "--size: output \"" + std::string(output->getName()) +
                                       "\" has its own frame size; choose one with --prefer N");
  auto sink = std::make_unique<OutputAddOnSink>(*output);
  if (!o.target.empty())
    setOutputField(*sink, "-o", "FILENAME", o.target);
  if (!o.fps.empty()) {
    numberOption("--fps", o.fps);
    setOutputField(*sink, "--fps", "FRAMESPERSECOND", o.fps);
  }
  if (!o.prefer.empty())
    setOutputField(*sink, "--prefer", "PREFER", o.prefer);
  for (const std::string& assignment : o.assignments) {
    const auto equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
      throw HostError(kExitBadInput, "--set: '" + assignment + "' is not FIELD=VALUE");
    setOutputField(*sink, "--set", assignment.substr(0, equals), assignment.substr(equals + 1));
  }
  return sink;
}

} // namespace

void render(const RenderOptions& o)
{
  auto document = loadDocument(o.file);
  const double from = o.from.empty() ? 0.0 : numberOption("--from", o.from);
  const double to = o.to.empty() ? document->duration() : numberOption("--to", o.to);
  const int jobs = jobsOption(o.jobs);
  std::unique_ptr<FrameSink> sink = makeSink(o);
  const FrameFormat format = sink->format();
  const bool builtIn = o.output == "png" || o.output == "null";
  const std::string source = "output \"" + o.output + "\"";
  checkFrameFormat(format, builtIn ? "--size" : source, builtIn ? "--fps" : source);
  const int64_t frames = frameCount(from, to, format.framesPerSecond);
  if (frames == 0)
    throw HostError(kExitBadInput, aboutFile(o.file, "nothing to render from " + formatNumber(from) + " to " +
                                                         formatNumber(to) + " s" +
                                                         (o.to.empty() && document->duration() == 0 ? " (the document is empty; give --to)" : "")));

  catchInterrupts();
  RenderEngine engine(*document, jobs);
  const auto started = std::chrono::steady_clock::now();
  {
    RenderingRun run(*document, from, to);
    Progress progress(frames);
    engine.run(from, frames, format, *sink, interruptRequested, [&](int64_t done) { progress.update(done); });
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char summary[160];
  std::snprintf(summary, sizeof summary, "%lld frames %dx%d in %.2f s (%.1f frames/s, %d %s)",
                static_cast<long long>(frames), format.width, format.height, seconds,
                seconds > 0 ? static_cast<double>(frames) / seconds : 0.0, jobs, jobs == 1 ? "thread" : "threads");
  std::cout << o.file << ": rendered " << summary;
  if (!o.target.empty())
    std::cout << " to " << o.target;
  std::cout << '\n';
}

void renderOneFrame(const FrameOptions& o)
{
  auto document = loadDocument(o.file);
  const double at = numberOption("--at", o.at);
  const FrameSize size = sizeOption(o.size);
  checkFrameFormat(FrameFormat{size.width, size.height, 25}, "--size", "--fps");
  if (o.target.empty())
    throw HostError(kExitBadInput, "-o: give the picture file (-o PICTURE.png)");
  RenderEngine engine(*document, jobsOption(o.jobs));
  VisualLayer frame;
  frame.setSize(size.width, size.height);
  {
    // The run covers the one moment at `at`.
    RenderingRun run(*document, at, std::nextafter(at, INFINITY));
    engine.renderFrame(at, frame);
  }
  writePng(o.target, frame);
  std::cout << o.file << ": frame at " << formatNumber(at) << " s (" << size.width << "x" << size.height
            << ") written to " << o.target << '\n';
}
