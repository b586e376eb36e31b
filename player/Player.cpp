#include "Player.h"

#include "DemoProject.h"
#include "DisplayConnection.h"
#include "FileWatcher.h"
#include "FltkThread.h"
#include "FrameProducer.h"
#include "FrameRing.h"
#include "HostError.h"
#include "Interrupt.h"
#include "PlaybackClock.h"
#include "PlayerWindow.h"
#include "PreparedDocument.h"
#include "SoundOutput.h"
#include "TextParse.h"

#include <FL/Fl.H>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace {

// Frames rendered ahead: up to two seconds of them, which carries playback through a
// stretch of frames that render slower than real time, and never more than 64 MB.
size_t ringCapacity(int width, int height, double fps)
{
  const size_t frameBytes = size_t(width) * size_t(height) * 3;
  const size_t twoSeconds = static_cast<size_t>(std::ceil(2 * fps));
  return std::max<size_t>(2, std::min((size_t(64) << 20) / frameBytes, twoSeconds));
}

// How long a notice stays in the window.
constexpr double kNoticeSeconds = 4;

void printStats(const PlayStats& stats)
{
  std::fprintf(stderr, "played %lld frames, dropped %lld, reduced %lld\n", static_cast<long long>(stats.played),
               static_cast<long long>(stats.dropped), static_cast<long long>(stats.reduced));
  std::fflush(stderr);
}

class Player : public PlayerControls {
public:
  Player(const PlayerSettings& settings, const PlayerHooks& hooks);
  PlayStats run();

  void keyPressed(int key) override;
  void timelineClicked(double fraction) override;
  void closeRequested() override;

private:
  enum class Mode {
    Paused,   // the frame at `wanted` is shown (or coming), the clock held
    Starting, // as paused, and the clock starts when that frame is on screen
    Playing,  // the frame the clock says is shown
  };
  enum class Request { Quit, Edit };

  std::shared_ptr<PreparedDocument> prepare(const PlaySpan* previous);
  PlaySpan spanFor(const DemoProject& document, const PlaySpan* previous) const;
  void fileChanged();

  // On the FLTK thread:
  void documentLoaded(std::shared_ptr<PreparedDocument> loaded);
  void documentFailed(const std::string& why);
  void playSound(const PreparedDocument& loaded, const SoundChoice* before);
  void frameArrived();
  void tick();
  void show(PlayerFrame& frame);
  void restartAt(int64_t sequence);
  void holdOn(int64_t sequence);
  void seekTo(double position);
  void seekBy(double seconds);
  void togglePause();
  void pause();
  void step(int frames);
  void toggleLoop();
  void editTopEvent();
  void quit(bool interrupted);
  void scheduleTick(double seconds);
  void notify(const std::string& text);
  void updateMessage();
  void updateTitle();
  double inLap(double position) const;
  int64_t shownOrWanted() const;
  static void tickTimeout(void* player);
  static void watchTimeout(void* player);

  void post(void (Player::*handler)());
  void ask(Request request, int event = 0);

  const PlayerSettings settings;
  const PlayerHooks hooks;
  const std::string name;

  FrameRing ring;
  SteadyTimeSource steady;
  PlaybackClock clock;
  std::unique_ptr<SoundOutput> sound; // while a sound device is open
  bool noSoundDevice = false;         // said once
  std::unique_ptr<FrameProducer> producer;
  FileWatcher watcher;
  PlaySpan watchedSpan; // the span of the last good load, on the watcher's thread

  // The FLTK thread's state.
  PlayerWindow* window = nullptr;
  bool closing = false;
  std::shared_ptr<PreparedDocument> document;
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
  std::chrono::steady_clock::time_point noticeUntil;
  PlayStats stats;
  std::string failure; // why rendering stopped

  // Requests to the thread that called run(): it opens the form, and ends the player.
  std::mutex requestMutex;
  std::condition_variable requestArrived;
  std::deque<std::pair<Request, int>> requests;
  std::atomic<bool> editing{false};
};

Player::Player(const PlayerSettings& settings, const PlayerHooks& hooks)
  : settings(settings), hooks(hooks), name(std::filesystem::path(settings.file).filename().string()),
    ring(ringCapacity(settings.width, settings.height, settings.fps)), clock(steady), watcher([this] { fileChanged(); })
{
}

PlaySpan Player::spanFor(const DemoProject& loaded, const PlaySpan* previous) const
{
  const double to = settings.to ? *settings.to : loaded.duration();
  PlaySpan span(settings.from, to, settings.fps);
  if (span.frames > 0 || previous == nullptr)
    return span;
  return *previous; // a document emptied while playing keeps the span it had
}

std::shared_ptr<PreparedDocument> Player::prepare(const PlaySpan* previous)
{
  std::unique_ptr<DemoProject> loaded = hooks.load();
  const PlaySpan span = spanFor(*loaded, previous);
  if (span.frames == 0)
    throw HostError(kExitBadInput, aboutFile(settings.file, "nothing to play from " + formatNumber(span.from) +
                                                                " to " + formatNumber(span.to) + " s" +
                                                                (!settings.to && loaded->duration() == 0
                                                                     ? " (the document is empty; give --to)"
                                                                     : "")));
  SoundChoice sound = hooks.sound ? hooks.sound(*loaded) : SoundChoice{};
  auto prepared = std::make_shared<PreparedDocument>(std::move(loaded), span, std::move(sound));
  if (hooks.warnings)
    prepared->setWarnings(hooks.warnings(prepared->document()));
  for (const std::string& warning : prepared->warnings())
    std::fprintf(stderr, "trovix: %s\n", warning.c_str());
  return prepared;
}

// The watcher's thread: reads the file anew and hands it to the window's thread.
void Player::fileChanged()
{
  try {
    std::shared_ptr<PreparedDocument> loaded = prepare(&watchedSpan);
    watchedSpan = loaded->span();
    std::vector<std::string> files = loaded->readFiles();
    files.push_back(settings.file);
    watcher.watch(files);
    FltkThread::instance().post([this, loaded] { documentLoaded(loaded); });
  } catch (const HostError& e) {
    const std::string why = e.what();
    std::fprintf(stderr, "trovix: %s\n", why.c_str());
    FltkThread::instance().post([this, why] { documentFailed(why); });
  } catch (const std::bad_alloc&) {
    FltkThread::instance().post([this] { documentFailed("not enough memory to load " + settings.file); });
  }
}

void Player::post(void (Player::*handler)())
{
  FltkThread::instance().post([this, handler] { (this->*handler)(); });
}

void Player::ask(Request request, int event)
{
  {
    std::lock_guard lock(requestMutex);
    requests.emplace_back(request, event);
  }
  requestArrived.notify_all();
}

PlayStats Player::run()
{
  document = prepare(nullptr);
  watchedSpan = document->span();

  if (FltkThread::instance().start() != B_OK)
    throw HostError(kExitBadInput, "play: " + FltkThread::instance().error());
  // The display's loss ends the process on the FLTK thread, which keeps the stats.
  const DisplayLostAction statsOnLoss([this] { printStats(stats); });
  std::string watchProblem;
  std::vector<std::string> files = document->readFiles();
  files.push_back(settings.file);
  watcher.watch(files);
  if (!watcher.start(&watchProblem))
    std::fprintf(stderr, "trovix: warning: %s: changes to %s are not shown\n", watchProblem.c_str(),
                 settings.file.c_str());

  playSound(*document, nullptr);

  producer = std::make_unique<FrameProducer>(
      ring, clock, settings.width, settings.height, settings.jobs, [this] { post(&Player::frameArrived); },
      [this](const std::string& why) {
        FltkThread::instance().post([this, why] {
          failure = why;
          quit(false);
        });
      });

  FltkThread::instance().runSync([this] {
    window = new PlayerWindow(settings.width, settings.height, *this);
    window->position(std::max(0, (Fl::w() - window->w()) / 2), std::max(0, (Fl::h() - window->h()) / 2));
    window->setTimeline(document->timeline(), document->span().from, document->span().to);
    mode = settings.paused ? Mode::Paused : Mode::Starting;
    wanted = 0;
    restartAt(0);
    updateTitle();
    updateMessage();
    window->show();
    Fl::add_timeout(0.1, watchTimeout, this);
    tick();
  });

  for (;;) {
    std::pair<Request, int> request;
    {
      std::unique_lock lock(requestMutex);
      requestArrived.wait(lock, [this] { return !requests.empty(); });
      request = requests.front();
      requests.pop_front();
    }
    if (request.first == Request::Quit)
      break;
    editing = true;
    try {
      hooks.edit(request.second);
    } catch (const std::exception& e) {
      // Values the form could not keep are named on standard error, one line each.
      const std::string why = e.what()[0] != '\0' ? e.what() : "some values were not kept (see standard error)";
      FltkThread::instance().post([this, why] { notify(why); });
    }
    editing = false;
  }

  // Nothing on the FLTK thread touches the renderer or the watcher from here on.
  FltkThread::instance().runSync([this] {
    closing = true;
    Fl::remove_timeout(tickTimeout, this);
    Fl::remove_timeout(watchTimeout, this);
  });
  watcher.stop();
  producer.reset();
  clock.hold();
  clock.setSource(steady);
  sound.reset();
  FltkThread::instance().runSync([this] {
    window->hide();
    delete window;
    window = nullptr;
    Fl::flush();
  });
  printStats(stats);
  if (!failure.empty())
    throw HostError(kExitIo, failure);
  return stats;
}

void Player::documentLoaded(std::shared_ptr<PreparedDocument> loaded)
{
  if (closing)
    return;
  const PlaySpan old = document->span();
  const SoundChoice oldSound = document->sound();
  document = std::move(loaded);
  playSound(*document, &oldSound);
  const PlaySpan& span = document->span();
  const int64_t last = span.frames - 1;
  loadError.clear();
  updateMessage();
  window->setTimeline(document->timeline(), span.from, span.to);
  if (mode == Mode::Playing) {
    // Plays on from where it is, in the new document's first lap.
    const double position = clock.position();
    const int64_t lap = old.lapOf(old.sequenceAt(position));
    if (lap > 0 || span.frames != old.frames) {
      clock.set(std::min(position - static_cast<double>(lap) * old.lapSeconds(), span.positionOf(last)));
      continuous = false;
    }
    restartAt(span.sequenceAt(clock.position()) + 1);
  } else {
    wanted = std::min(old.frameOf(wanted), last);
    clock.set(span.positionOf(wanted));
    restartAt(wanted);
  }
  tick();
}

// Opens the sound device for the first sound, and follows the document's soundtrack as
// it changes. Without a device the player plays silently, by the system's clock.
void Player::playSound(const PreparedDocument& loaded, const SoundChoice* before)
{
  const SoundChoice& choice = loaded.sound();
  if (!sound && !choice.file.empty() && !noSoundDevice) {
    auto opened = std::make_unique<SoundOutput>();
    std::string why;
    if (opened->open(&why)) {
      sound = std::move(opened);
      sound->setLoop(loop);
      // Files are opened on the sound's own thread: what it cannot play is said from there.
      sound->setProblemHandler([this](const std::string& file, const std::string& problem) {
        const std::string line = "cannot play the soundtrack: " + problem;
        std::fprintf(stderr, "trovix: %s: warning: %s\n", file.c_str(), line.c_str());
        FltkThread::instance().post([this, file, line] {
          if (window != nullptr)
            notify(aboutFile(file, line));
        });
      });
      before = nullptr;
    } else {
      noSoundDevice = true;
      std::fprintf(stderr, "trovix: warning: no audio device (%s): playing without sound\n", why.c_str());
    }
  }
  if (!sound)
    return;
  sound->setSpan(loaded.span().from, loaded.span().lapSeconds());
  if (before != nullptr && *before == choice)
    return;
  sound->setSound(choice.file, choice.offset);
  clock.setSource(*sound);
}

void Player::documentFailed(const std::string& why)
{
  if (closing)
    return;
  loadError = why;
  updateMessage();
}

void Player::frameArrived()
{
  if (!closing)
    tick();
}

void Player::restartAt(int64_t sequence)
{
  generation++;
  ring.restart(generation);
  producer->start(document, generation, sequence);
}

void Player::show(PlayerFrame& frame)
{
  if (continuous && frame.sequence > shownSequence)
    stats.dropped += frame.sequence - shownSequence - 1;
  // The full-size frame that replaces a smaller one on screen (paused on it) is the same
  // frame played.
  const bool replacesReduced = shownReduced && frame.sequence == shownSequence && frame.reduction == 1;
  shownSequence = frame.sequence;
  shownGeneration = frame.generation;
  shownReduced = frame.reduction > 1;
  if (!replacesReduced)
    stats.played++;
  if (shownReduced)
    stats.reduced++;
  window->showFrame(std::move(frame.rgb));
  updateTitle();
}

void Player::tick()
{
  if (closing)
    return;
  const PlaySpan& span = document->span();
  PlayerFrame frame;
  if (mode != Mode::Playing) {
    // Held, the frame is shown at its full size.
    const bool onScreen = shownGeneration == generation && shownSequence == wanted && !shownReduced;
    if (!onScreen) {
      if (!ring.take(wanted, frame)) {
        // The renderer went past that frame (it was skipping ahead): ask for it again.
        if (ring.firstSequence() > wanted)
          restartAt(wanted);
        return;
      }
      if (frame.reduction > 1) {
        restartAt(wanted); // rendered smaller while playing: asked for again
        return;
      }
      show(frame);
    }
    if (mode == Mode::Starting) {
      mode = Mode::Playing;
      clock.set(span.positionOf(wanted));
      clock.run();
      continuous = true;
      updateTitle();
      scheduleTick(1 / span.fps);
    }
    return;
  }
  const double position = clock.position();
  const int64_t due = span.sequenceAt(position);
  const int64_t lapEnd = (span.lapOf(shownSequence) + 1) * span.frames;
  if (!loop && due >= lapEnd) {
    // The end of the span: it stays on the last frame.
    const int64_t last = lapEnd - 1;
    if (shownSequence != last && ring.take(last, frame))
      show(frame);
    else if (continuous && last > shownSequence)
      stats.dropped += last - shownSequence - 1; // its time has passed too
    clock.hold();
    clock.set(span.positionOf(last));
    mode = Mode::Paused;
    continuous = false;
    holdOn(last);
    updateTitle();
    tick();
    return;
  }
  if (ring.take(due, frame))
    show(frame);
  scheduleTick(span.positionOf(due + 1) - position);
}

void Player::scheduleTick(double seconds)
{
  Fl::remove_timeout(tickTimeout, this);
  Fl::add_timeout(std::max(seconds, 0.0005), tickTimeout, this);
}

void Player::tickTimeout(void* player) { static_cast<Player*>(player)->tick(); }

// Every tenth of a second: an interruption (Ctrl-C), and notices that have had their time.
void Player::watchTimeout(void* player)
{
  auto* self = static_cast<Player*>(player);
  if (self->closing)
    return;
  if (interruptRequested())
    self->quit(true);
  if (!self->notice.empty() && std::chrono::steady_clock::now() >= self->noticeUntil) {
    self->notice.clear();
    self->updateMessage();
  }
  Fl::repeat_timeout(0.1, watchTimeout, player);
}

double Player::inLap(double position) const
{
  const PlaySpan& span = document->span();
  return position - static_cast<double>(span.lapOf(span.sequenceAt(position))) * span.lapSeconds();
}

int64_t Player::shownOrWanted() const
{
  if (mode == Mode::Playing && shownSequence >= 0)
    return shownSequence;
  return wanted;
}

// Paused on that frame: it is on screen, next in the ring, or asked for.
void Player::holdOn(int64_t sequence)
{
  wanted = sequence;
  const bool onScreen = shownGeneration == generation && shownSequence == wanted && !shownReduced;
  if (!onScreen && ring.firstSequence() != wanted)
    restartAt(wanted);
}

void Player::seekTo(double position)
{
  const PlaySpan& span = document->span();
  position = std::clamp(position, 0.0, span.positionOf(span.frames - 1));
  wanted = span.sequenceAt(position);
  continuous = false;
  if (mode != Mode::Paused) {
    clock.hold();
    mode = Mode::Starting;
  }
  clock.set(position);
  restartAt(wanted);
  tick();
  updateTitle();
}

void Player::seekBy(double seconds) { seekTo(inLap(clock.position()) + seconds); }

void Player::pause()
{
  if (mode == Mode::Paused)
    return;
  clock.hold();
  if (mode == Mode::Playing) {
    // It stays on the frame on screen.
    holdOn(shownSequence >= 0 ? shownSequence : document->span().sequenceAt(clock.position()));
    clock.set(document->span().positionOf(wanted));
  }
  mode = Mode::Paused;
  continuous = false;
  updateTitle();
}

void Player::togglePause()
{
  if (mode != Mode::Paused) {
    pause();
    return;
  }
  const PlaySpan& span = document->span();
  if (!loop && span.frameOf(wanted) == span.frames - 1) {
    // At the end: plays again from the start.
    mode = Mode::Starting;
    seekTo(0);
    return;
  }
  mode = Mode::Starting;
  tick();
  updateTitle();
}

void Player::step(int frames)
{
  pause();
  const PlaySpan& span = document->span();
  const int64_t frame = span.frameOf(wanted);
  const int64_t target = std::clamp<int64_t>(frame + frames, 0, span.frames - 1);
  if (target == frame)
    return;
  holdOn(wanted + (target - frame));
  clock.set(span.positionOf(wanted));
  tick();
  updateTitle();
}

void Player::toggleLoop()
{
  loop = !loop;
  producer->setLoop(loop);
  if (sound)
    sound->setLoop(loop);
  updateTitle();
}

void Player::editTopEvent()
{
  if (editing) {
    notify("the parameter form is open");
    return;
  }
  const PlaySpan& span = document->span();
  const double t = span.timeOf(shownOrWanted());
  const int event = document->timeline().topEventAt(t);
  if (event < 0) {
    notify("no event at " + formatNumber(t) + " s to edit");
    return;
  }
  editing = true;
  ask(Request::Edit, event);
}

void Player::quit(bool interrupted)
{
  if (closing)
    return;
  if (editing) {
    if (!interrupted) {
      notify("close the parameter form first");
      return;
    }
    // The form cannot be closed from here; nothing of it is saved.
    stats.interrupted = true;
    printStats(stats);
    std::fprintf(stderr, "trovix: interrupted\n");
    _exit(kExitInterrupted);
  }
  if (mode == Mode::Playing && continuous) {
    // The frames whose time has gone since the last one shown were dropped too.
    const int64_t due = document->span().sequenceAt(clock.position());
    stats.dropped += std::max<int64_t>(0, due - shownSequence - 1);
  }
  stats.interrupted = interrupted;
  closing = true;
  Fl::remove_timeout(tickTimeout, this);
  ask(Request::Quit);
}

void Player::keyPressed(int key)
{
  if (closing)
    return;
  switch (key) {
  case ' ':
    togglePause();
    break;
  case FL_Left:
    seekBy(-1);
    break;
  case FL_Right:
    seekBy(1);
    break;
  case FL_Up: // as ffplay and mpv: up is on, down is back
    seekBy(10);
    break;
  case FL_Down:
    seekBy(-10);
    break;
  case ',':
    step(-1);
    break;
  case '.':
    step(1);
    break;
  case FL_Home:
    seekTo(0);
    break;
  case FL_End:
    seekTo(document->span().lapSeconds());
    break;
  case 'l':
    toggleLoop();
    break;
  case 'e':
    editTopEvent();
    break;
  case 'q':
  case FL_Escape:
    quit(false);
    break;
  default:
    break;
  }
}

void Player::timelineClicked(double fraction)
{
  if (closing)
    return;
  const PlaySpan& span = document->span();
  seekTo(fraction * (span.to - span.from));
}

void Player::closeRequested()
{
  quit(false);
}

void Player::notify(const std::string& text)
{
  if (closing)
    return;
  notice = text;
  noticeUntil = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(kNoticeSeconds));
  updateMessage();
}

void Player::updateMessage()
{
  if (window == nullptr)
    return;
  if (!loadError.empty())
    window->setMessage(loadError);
  else if (!notice.empty() || document->warnings().empty())
    window->setMessage(notice);
  else
    window->setMessage(document->warnings().front());
}

void Player::updateTitle()
{
  if (window == nullptr)
    return;
  const PlaySpan& span = document->span();
  // The frame on screen: the title never names a frame before it is shown.
  if (shownSequence < 0) {
    window->setTitle(name);
    return;
  }
  const int64_t sequence = shownSequence;
  const int64_t frame = span.frameOf(sequence);
  char title[512];
  std::snprintf(title, sizeof title, "%s - %.3f s - frame %lld%s%s", name.c_str(), span.timeOf(sequence),
                static_cast<long long>(frame), mode == Mode::Paused ? " - paused" : "", loop ? " - loop" : "");
  window->setTitle(title);
  const double length = span.to - span.from;
  window->setPosition(length > 0 ? (span.timeOf(sequence) - span.from) / length : 0);
}

} // namespace

PlayStats play(const PlayerSettings& settings, const PlayerHooks& hooks)
{
  Player player(settings, hooks);
  return player.run();
}
