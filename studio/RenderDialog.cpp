/*
 * Collects the settings of a movie in text fields, shows the matching command line, and renders on
 * a worker thread. start() checks the fields and takes a copy of the document before the thread
 * begins; the worker then reports only through calls posted to the FLTK thread, which move the bar
 * and finally restore the buttons. A file-wide stop flag, raised by cancel() or the destructor, is
 * what the renderer asks to know whether to go on. Closing the window, Escape and the Close button
 * share one path that cancels a running render instead of hiding the dialog.
 */
#include "RenderDialog.h"

#include "DemoProject.h"
#include "FltkThread.h"
#include "HostError.h"
#include "LabelText.h"
#include "MovieRender.h"
#include "TextParse.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Return_Button.H>

#include <cmath>
#include <filesystem>

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 300;

// The render threads ask a plain function between rows; one movie is made at a time.
std::atomic<bool> stopRequested{false};
bool renderStopped() { return stopRequested.load(std::memory_order_relaxed); }

Fl_Input* field(int x, int y, int w, const char* label, const std::string& value, const char* tip)
{
  auto* input = new Fl_Input(x, y, w, 24, label);
  input->value(value.c_str());
  input->tooltip(tip);
  input->labelsize(12);
  input->textsize(13);
  input->when(FL_WHEN_CHANGED);
  return input;
}

// show.demo -> show.mp4 beside it.
std::string movieBeside(const std::string& document)
{
  std::filesystem::path path(document);
  path.replace_extension(".mp4");
  return path.string();
}

// A path such as my show.demo becomes 'my show.demo', while 1280x720 stays bare.
std::string shellWord(const std::string& text)
{
  return text.find_first_of(" '\"$\\") == std::string::npos ? text : "'" + text + "'";
}

} // namespace

RenderDialog::RenderDialog(const Defaults& given, std::function<std::unique_ptr<DemoProject>()> document)
  : Fl_Double_Window(kWidth, kHeight, "Render a movie"), defaults(given), documentCopy(std::move(document))
{
  const auto changed = [](Fl_Widget*, void* dialog) { static_cast<RenderDialog*>(dialog)->updateCommand(); };
  file = field(90, 14, kWidth - 104, "movie file", movieBeside(defaults.document),
               "The movie; its format by the name: .mp4, .webm, .mov, .mkv, .avi");
  size = field(90, 46, 110, "size", std::to_string(defaults.width) + "x" + std::to_string(defaults.height),
               "WIDTHxHEIGHT");
  fps = field(260, 46, 70, "fps", formatNumber(defaults.fps), "frames per second");
  quality = field(420, 46, 60, "quality", "65", "0 to 100, as --quality");
  from = field(90, 78, 110, "from (s)", "0", "the span's start, in seconds");
  to = field(260, 78, 110, "to (s)", formatNumber(defaults.end), "the span's end, in seconds");
  for (Fl_Input* input : {file, size, fps, quality, from, to})
    input->callback(changed, this);
  command = new Fl_Box(14, 110, kWidth - 28, 54);
  command->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP);
  command->labelsize(11);
  command->labelfont(FL_COURIER);
  progress = new Fl_Progress(14, 172, kWidth - 28, 22);
  progress->minimum(0);
  progress->maximum(1);
  progress->selection_color(fl_rgb_color(80, 140, 220));
  status = new Fl_Box(14, 200, kWidth - 28, 44);
  status->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP);
  status->labelsize(12);
  renderButton = new Fl_Return_Button(kWidth - 260, kHeight - 42, 120, 28, "Render");
  renderButton->callback(renderPressed, this);
  closeButton = new Fl_Button(kWidth - 134, kHeight - 42, 120, 28, "Close");
  closeButton->callback(closePressed, this);
  // The widgets made above joined the window because it was the current group; FLTK deletes them
  // with it.
  end();
  callback(closePressed, this);
  lastEnd = defaults.end;
  updateCommand();
}

// The flag goes up first, or join() would wait for the whole movie. The lifetime member goes after
// this body, so messages still queued find it expired and do nothing.
RenderDialog::~RenderDialog()
{
  stopRequested = true;
  join();
}

void RenderDialog::join()
{
  // Joining a thread that never ran or was joined already would throw.
  if (worker.joinable())
    worker.join();
}

void RenderDialog::open(double end)
{
  // The span follows the document's end unless it was changed here.
  if (std::string(to->value()) == formatNumber(lastEnd))
    to->value(formatNumber(end).c_str());
  // Also when the field was kept, so that the next call compares with the end given last. With 30
  // in the field and 30 as the last end, a new end of 42 puts 42 there; a typed 20 stays.
  lastEnd = end;
  updateCommand();
  show();
  file->take_focus();
}

int RenderDialog::handle(int event)
{
  if (event == FL_KEYBOARD && Fl::event_key() == FL_Escape) {
    closePressed(this, this);
    return 1;
  }
  return Fl_Double_Window::handle(event);
}

void RenderDialog::updateCommand()
{
  const std::string line = "trovix render " + shellWord(defaults.document) + " --output movie -o " +
                           shellWord(file->value()) + " --size " + shellWord(size->value()) + " --fps " +
                           shellWord(fps->value()) + " --quality " + shellWord(quality->value()) + " --from " +
                           shellWord(from->value()) + " --to " + shellWord(to->value());
  showText(*command, "As: " + line);
  redraw();
}

void RenderDialog::renderPressed(Fl_Widget*, void* dialog) { static_cast<RenderDialog*>(dialog)->start(); }

void RenderDialog::closePressed(Fl_Widget*, void* dialog)
{
  auto* self = static_cast<RenderDialog*>(dialog);
  if (self->rendering())
    self->cancel();
  else
    self->hide();
}

void RenderDialog::start()
{
  if (rendering())
    return;
  // A worker that has finished is still joinable, and assigning a new thread over it would end the
  // program.
  join();
  MovieRequest settings;
  settings.file = file->value();
  const std::optional<FrameSize> frame = parseFrameSize(size->value());
  const std::optional<double> start = parseNumber(from->value());
  const std::optional<double> end = parseNumber(to->value());
  // A field that does not parse stops here, before the worker or the buttons are touched.
  if (!frame || !start || !end) {
    showText(*status, !frame ? "the size is WIDTHxHEIGHT, such as 1280x720" : "from and to are seconds");
    status->labelcolor(fl_rgb_color(200, 40, 30));
    redraw();
    return;
  }
  // Relative to the document's directory, as the document's own files are.
  if (!settings.file.empty() && std::filesystem::path(settings.file).is_relative())
    settings.file = (std::filesystem::path(defaults.document).parent_path() / settings.file).string();
  settings.width = frame->width;
  settings.height = frame->height;
  settings.fps = fps->value();
  settings.quality = quality->value();
  settings.from = *start;
  settings.to = *end;
  settings.jobs = defaults.jobs;
  // The movie has the document's soundtrack, as `render` gives it, whatever the studio plays.
  std::unique_ptr<DemoProject> document;
  try {
    // Made here and not on the worker, since the copy is taken from the document that the FLTK
    // thread edits.
    document = documentCopy();
  } catch (const HostError& e) {
    ended(e.what(), false);
    return;
  }
  // Both flags are reset before the thread starts: an old cancel would stop the new movie at once,
  // and an old finish would make progressed() ignore it.
  stopRequested = false;
  finished = false;
  progress->value(0);
  showText(*status, "rendering " + settings.file + " ...");
  status->labelcolor(FL_FOREGROUND_COLOR);
  renderButton->deactivate();
  closeButton->label("Cancel");
  redraw();
  const std::string path = defaults.document;
  const std::weak_ptr<int> alive = lifetime;
  worker = std::thread([this, alive, settings, path, document = std::shared_ptr<DemoProject>(std::move(document))] {
    std::string problem;
    bool interrupted = false;
    try {
      renderMovie(*document, path, settings, renderStopped, renderStopped, [this, alive](int64_t done, int64_t total) {
        FltkThread::instance().post([this, alive, done, total] {
          if (!alive.expired())
            progressed(done, total);
        });
      });
    } catch (const HostError& e) {
      problem = e.what();
      // After Cancel, whatever HostError ends the render counts as cancelled, not as failed.
      interrupted = e.exitCode() == kExitInterrupted || stopRequested;
    } catch (const std::exception& e) {
      problem = e.what();
    }
    const std::string movie = settings.file;
    FltkThread::instance().post([this, alive, problem, interrupted, movie] {
      // The test comes before any use of the dialog. It holds for the whole call, since the dialog
      // is deleted on the same FLTK thread that runs this.
      if (alive.expired())
        return;
      // From here on rendering() is false, so the next press on the close button hides the dialog.
      finished = true;
      ended(problem.empty() ? "" : problem, interrupted);
      if (problem.empty()) {
        showText(*status, "done: " + movie);
        progress->value(1);
      }
    });
  });
}

void RenderDialog::cancel()
{
  // Only asks: the worker is not waited for, so the window keeps answering until the posted end
  // arrives.
  stopRequested = true;
  showText(*status, "cancelling ...");
  redraw();
}

void RenderDialog::progressed(int64_t done, int64_t total)
{
  if (finished)
    return;
  // 50 of 200 gives 0.25; a total of 0 leaves the bar empty instead of dividing by it.
  progress->value(total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 0);
  const std::string text = "frame " + std::to_string(done) + " of " + std::to_string(total);
  showText(*progress, text);
  redraw();
}

// An empty problem only restores the buttons, and the caller writes the status.
void RenderDialog::ended(const std::string& problem, bool interrupted)
{
  renderButton->activate();
  closeButton->label("Close");
  if (!problem.empty()) {
    showText(*status, interrupted ? "cancelled: the file is as it was (" + problem + ")" : "not rendered: " + problem);
    status->labelcolor(fl_rgb_color(200, 40, 30));
  }
  redraw();
}
