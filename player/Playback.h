#ifndef TROVIX_PLAYBACK_H
#define TROVIX_PLAYBACK_H

#include "FrameRing.h"
#include "PreparedDocument.h"
#include "TimelineBlocks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DemoProject;

struct PlaybackSettings {
  std::string file; // the document or scene: named in the title
  int width = 640;
  int height = 480;
  double fps = 25;
  double from = 0;
  std::optional<double> to; // else the document's end, followed as it changes
  double minimumEnd = 0;    // without `to`, the span reaches at least this far (an empty document)
  int jobs = 1;
  bool paused = false;
  // Watched besides the pictures the document reads: a change to any of them reads the
  // document anew (the player's own document file).
  std::vector<std::string> watched;
};

// Where the document comes from, and its sound.
struct PlaybackHooks {
  // Reads the document as it is now, ready to be prepared for rendering; throws
  // HostError. Runs on the playback's loading thread.
  std::function<std::unique_ptr<DemoProject>()> load;
  // Once the document is prepared for rendering: what could not be made ready, a line
  // each ("a.demo: warning: ...").
  std::function<std::vector<std::string>(const DemoProject&)> warnings;
  // The sound to play with the document (empty file: none); throws HostError.
  std::function<SoundChoice(const DemoProject&)> sound;
};

// What shows a playback, on the FLTK thread: the player's window, the studio's picture.
class PlaybackView {
public:
  virtual ~PlaybackView() = default;
  // The frame (width * height * 3 bytes) is on screen from now on.
  virtual void showFrame(std::vector<unsigned char>&& rgb) = 0;
  // The events of a newly loaded document, over the span from..to.
  virtual void setTimeline(const TimelineBlocks& timeline, double from, double to) = 0;
  // Where the frame on screen is: the fraction of the span, 0 to 1.
  virtual void setPosition(double fraction) = 0;
  // A line to show over the frame (a load error, a notice), empty for none.
  virtual void setMessage(const std::string& text) = 0;
  // "show.demo - 3.120 s - frame 78 - paused - loop".
  virtual void setTitle(const std::string& text) = 0;
};

struct PlayStats {
  int64_t played = 0;  // frames put on the screen
  int64_t dropped = 0; // frames whose time came and went while playing, not shown
  int64_t reduced = 0; // frames of those played that were rendered smaller and scaled up
  bool interrupted = false;
};

// Plays a document in real time: frames rendered ahead on the render threads into a ring,
// shown by the clock (the sound card's while a soundtrack plays) in a view; the document
// read anew whenever a file it reads changes, or when asked. Made and ended on a thread
// that is not the FLTK thread; everything else happens on the FLTK thread.
class Playback {
public:
  Playback(const PlaybackSettings& settings, const PlaybackHooks& hooks);
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // Loads the first document; throws HostError when it cannot be played (it does not
  // load, its span is empty) or the display cannot be opened. Not on the FLTK thread.
  void open();
  // Starts playing into `view` (on the FLTK thread, the view made there).
  void attach(PlaybackView& view);
  // Ends rendering, the sound and the watching; the view is no longer used. Not on the
  // FLTK thread; `onFltk` runs on the FLTK thread once nothing there touches the
  // playback (the place to destroy the view).
  void close(const std::function<void()>& onFltk);
  // Once rendering has stopped for good: why (a render thread's failure), else "".
  const std::string& failure() const { return fFailure; }
  const PlayStats& stats() const { return fStats; }
  // Shows no further frame (the player is quitting); while playing, the frames whose time
  // has come since the last one shown count as dropped. On the FLTK thread.
  void stopShowing();

  // On the FLTK thread:
  // The player's keys: space, Left, Right, Up, Down, ',', '.', Home, End, 'l'; false for
  // any other key.
  bool keyPressed(int key);
  void seekToTime(double t); // a document time, kept within the span
  void seekTo(double position); // seconds from the span's start
  void seekBy(double seconds);
  void togglePause();
  void pause();
  void step(int frames);
  void toggleLoop();
  bool paused() const;
  bool looping() const { return loop; }
  // The document time of the frame on screen (or, paused, of the frame asked for).
  double shownTime() const;
  const PreparedDocument& document() const { return *fDocument; }
  // A notice over the frame for a few seconds.
  void notify(const std::string& text);
  // Called every tenth of a second on the FLTK thread while attached (a check for an
  // interruption, Ctrl-C).
  void setWatch(std::function<void()> watch) { fWatch = std::move(watch); }

  // From any thread: reads the document anew (hooks.load) on the loading thread, as a
  // change to a watched file does.
  void reload();

private:
  enum class Mode {
    Paused,   // the frame at `wanted` is shown (or coming), the clock held
    Starting, // as paused, and the clock starts when that frame is on screen
    Playing,  // the frame the clock says is shown
  };

  std::shared_ptr<PreparedDocument> prepare(const PlaySpan* previous);
  PlaySpan spanFor(const DemoProject& document, const PlaySpan* previous) const;
  void fileChanged();
  void documentLoaded(std::shared_ptr<PreparedDocument> loaded);
  void documentFailed(const std::string& why);
  void playSound(const PreparedDocument& loaded, const SoundChoice* before);
  void frameArrived();
  void tick();
  void show(PlayerFrame& frame);
  void restartAt(int64_t sequence);
  void holdOn(int64_t sequence);
  void scheduleTick(double seconds);
  void updateMessage();
  void updateTitle();
  double inLap(double position) const;
  int64_t shownOrWanted() const;
  static void tickTimeout(void* playback);
  static void watchTimeout(void* playback);

  struct Machinery;

  const PlaybackSettings settings;
  const PlaybackHooks hooks;
  const std::string name;
  std::unique_ptr<Machinery> machinery; // ring, clock, sound, renderer, watcher
  PlaySpan watchedSpan; // the span of the last good load, on the loading thread

  // The FLTK thread's state.
  PlaybackView* view = nullptr;
  bool closing = false;
  std::shared_ptr<PreparedDocument> fDocument;
  uint64_t generation = 0;
  Mode mode = Mode::Paused;
  int64_t wanted = 0;
  int64_t shownSequence = -1;
  uint64_t shownGeneration = 0;
  bool shownReduced = false; // the frame on screen was rendered smaller to keep up
  bool continuous = false; // frames shown one after the other as the clock runs
  bool loop = false;
  std::string loadError;
  std::string notice;
  double noticeUntil = 0; // seconds on the steady clock
  PlayStats fStats;
  std::string fFailure;
  std::function<void()> fWatch;
};

#endif
