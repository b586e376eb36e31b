#ifndef TROVIX_RENDER_DIALOG_H
#define TROVIX_RENDER_DIALOG_H

#include <FL/Fl_Double_Window.H>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class DemoProject;
class Fl_Box;
class Fl_Button;
class Fl_Input;
class Fl_Progress;

// The movie dialog of the studio: the file (its format by its name), the size, the rate,
// the quality and the span, then a progress bar while the movie is made on a thread of
// its own, as `trovix render --output movie` makes it (the dialog shows that command);
// Cancel ends it, leaving the file as it was. On the FLTK thread.
class RenderDialog : public Fl_Double_Window {
public:
  struct Defaults {
    std::string document; // the document's path
    int width = 640, height = 480;
    double fps = 25;
    double end = 0; // the document's end
    int jobs = 1;
  };
  // `document` gives a copy of the document as the studio has it now.
  RenderDialog(const Defaults& defaults, std::function<std::unique_ptr<DemoProject>()> document);
  ~RenderDialog() override;

  // Shows the dialog (again), with the document's end as the span's end if it was.
  void open(double end);
  bool rendering() const { return worker.joinable() && !finished; }
  int handle(int event) override;

private:
  static void renderPressed(Fl_Widget*, void* dialog);
  static void closePressed(Fl_Widget*, void* dialog);
  void start();
  void cancel();
  void progressed(int64_t done, int64_t total);
  void ended(const std::string& problem, bool interrupted);
  void updateCommand();
  // The movie file as the command line names it (from the current directory).
  std::string moviePath() const;
  void join();

  Defaults defaults;
  std::function<std::unique_ptr<DemoProject>()> documentCopy;
  Fl_Input* file;
  Fl_Input* size;
  Fl_Input* fps;
  Fl_Input* quality;
  Fl_Input* from;
  Fl_Input* to;
  Fl_Box* command;
  Fl_Progress* progress;
  Fl_Box* status;
  Fl_Button* renderButton;
  Fl_Button* closeButton;
  std::thread worker;
  std::atomic<bool> finished{false};
  double lastEnd = 0;
  // The worker's messages to the FLTK thread come to this dialog only while it lives.
  std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

#endif
