/*
 * Plays a document as a small state machine on the FLTK thread: paused on a frame, starting
 * (waiting for that frame) or playing by the clock. `open` comes first and sets up document,
 * watcher, sound and producer; `attach` then supplies the view and asks for the first frame;
 * `close` ends the threads in order. The other threads reach the view only by posting to the FLTK
 * thread, where `tick` takes frames from the ring and shows them. A seek or a new document raises
 * `generation`, so that frames rendered before it are turned away.
 */
#include "Playback.h"

#include "DemoProject.h"
#include "FileWatcher.h"
#include "FltkThread.h"
#include "FrameProducer.h"
#include "FrameRing.h"
#include "HostError.h"
#include "PlaybackClock.h"
#include "SoundOutput.h"
#include "TextParse.h"

#include <FL/Fl.H>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// Frames rendered ahead: up to two seconds of them, which carries playback through a
// stretch of frames that render slower than real time, and never more than 64 MB.
size_t ringCapacity(int width, int height, double fps)
{
  // Width and height must not be zero, as this is divided by below. At 1920x1080 a frame is
  // 6220800 bytes, so 10 fit into 64 MB; at 640x360 and 25 fps 97 would fit, and the two seconds
  // (50 frames) are the limit.
  const size_t frameBytes = size_t(width) * size_t(height) * 3;
  const size_t twoSeconds = static_cast<size_t>(std::ceil(2 * fps));
  return std::max<size_t>(2, std::min((size_t(64) << 20) / frameBytes, twoSeconds));
}

// How long a notice stays over the frame.
constexpr double kNoticeSeconds = 4;

// Steady time, so that setting the system's clock neither cuts a notice short nor prolongs it.
double steadySeconds()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// The order of the members matters, as they are destroyed from the last to the first: the
// producer, which keeps references to the ring and the clock, goes before both, and the watcher,
// whose callback uses the rest, goes first.
struct Playback::Machinery {
  Machinery(const PlaybackSettings& settings, std::function<void()> changed)
    : ring(ringCapacity(settings.width, settings.height, settings.fps)), clock(steady), watcher(std::move(changed))
  {
  }
  FrameRing ring;
  SteadyTimeSource steady;
  PlaybackClock clock;
  std::unique_ptr<SoundOutput> sound; // while a sound device is open
  bool noSoundDevice = false;         // said once
  std::unique_ptr<FrameProducer> producer;
  FileWatcher watcher; // its thread loads the document anew
};

Playback::Playback(const PlaybackSettings& settings, const PlaybackHooks& hooks)
  : settings(settings), hooks(hooks), name(std::filesystem::path(settings.file).filename().string()),
    machinery(std::make_unique<Machinery>(settings, [this] { fileChanged(); }))
{
}

// Defined here, where Machinery is a complete type and can be deleted.
Playback::~Playback() = default;

PlaySpan Playback::spanFor(const DemoProject& loaded, const PlaySpan* previous) const
{
  // An end given in the settings wins even over a longer document. Without a previous span an
  // empty one is returned as it is, and `prepare` turns it into an error.
  const double to = settings.to ? *settings.to : std::max(loaded.duration(), settings.minimumEnd);
  PlaySpan span(settings.from, to, settings.fps);
  if (span.frames > 0 || previous == nullptr)
    return span;
  return *previous; // a document emptied while playing keeps the span it had
}

// Runs on the caller's thread from `open` and on the watcher's from `fileChanged`, so it must not
// touch the view or `fDocument`. Failures leave as exceptions, before anything of the current
// document is replaced.
std::shared_ptr<PreparedDocument> Playback::prepare(const PlaySpan* previous)
{
  std::unique_ptr<DemoProject> loaded = hooks.load();
  const PlaySpan span = spanFor(*loaded, previous);
  if (span.frames == 0)
    throw HostError(kExitBadInput, aboutFile(settings.file, "nothing to play from " + formatNumber(span.from) +
                                                                " to " + formatNumber(span.to) + " s" +
                                                                (!settings.to && loaded->duration() == 0
                                                                     ? " (the document is empty; give --to)"
                                                                     : "")));
  // Chosen before `loaded` is moved from in the next statement; the warnings are asked for after
  // it and so go through `prepared`.
  SoundChoice sound = hooks.sound ? hooks.sound(*loaded) : SoundChoice{};
  auto prepared = std::make_shared<PreparedDocument>(std::move(loaded), span, std::move(sound));
  if (hooks.warnings)
    prepared->setWarnings(hooks.warnings(prepared->document()));
  for (const std::string& warning : prepared->warnings())
    std::fprintf(stderr, "trovix: %s\n", warning.c_str());
  return prepared;
}

// The watcher's thread: reads the document anew and hands it to the FLTK thread.
void Playback::fileChanged()
{
  try {
    // If this throws, `watchedSpan` and the list of watched files stay as they were, so the next
    // change to one of those files is another chance to load.
    std::shared_ptr<PreparedDocument> loaded = prepare(&watchedSpan);
    watchedSpan = loaded->span();
    // The new document may read other files than the old one, so the list is built again on each
    // load.
    std::vector<std::string> files = loaded->readFiles();
    files.insert(files.end(), settings.watched.begin(), settings.watched.end());
    machinery->watcher.watch(files);
    FltkThread::instance().post([this, loaded] { documentLoaded(loaded); });
  } catch (const HostError& e) {
    const std::string why = e.what();
    std::fprintf(stderr, "trovix: %s\n", why.c_str());
    FltkThread::instance().post([this, why] { documentFailed(why); });
  } catch (const std::bad_alloc&) {
    FltkThread::instance().post([this] { documentFailed("not enough memory to load " + settings.file); });
  }
}

void Playback::reload() { machinery->watcher.tell(); }

void Playback::open()
{
  fDocument = prepare(nullptr);
  // Set before the watcher starts: from then on only the watcher's thread uses it, and no lock
  // guards it.
  watchedSpan = fDocument->span();

  if (FltkThread::instance().start() != B_OK)
    throw HostError(kExitBadInput, "play: " + FltkThread::instance().error());
  std::string watchProblem;
  std::vector<std::string> files = fDocument->readFiles();
  files.insert(files.end(), settings.watched.begin(), settings.watched.end());
  machinery->watcher.watch(files);
  if (!machinery->watcher.start(&watchProblem))
    std::fprintf(stderr, "trovix: warning: %s: changes to %s are not shown\n", watchProblem.c_str(),
                 settings.file.c_str());

  // Before the producer is made, so the clock already follows the sound device, if there is one,
  // when rendering begins.
  playSound(*fDocument, nullptr);

  // Both callbacks run on the producer's thread and therefore only post. Nothing is rendered until
  // `attach` calls `restartAt`.
  machinery->producer = std::make_unique<FrameProducer>(
      machinery->ring, machinery->clock, settings.width, settings.height, settings.jobs,
      [this] { FltkThread::instance().post([this] { frameArrived(); }); },
      [this](const std::string& why) {
        FltkThread::instance().post([this, why] {
          // The first reason is kept; a later one does not replace it.
          if (fFailure.empty())
            fFailure = why;
          if (fWatch)
            fWatch();
        });
      });
}

void Playback::attach(PlaybackView& shownIn)
{
  view = &shownIn;
  view->setTimeline(fDocument->timeline(), fDocument->span().from, fDocument->span().to);
  // Must be set before `restartAt`, which tells the producer from it whether the frames are for
  // playing or for a held picture.
  mode = settings.paused ? Mode::Paused : Mode::Starting;
  wanted = 0;
  restartAt(0);
  updateTitle();
  updateMessage();
  Fl::add_timeout(0.1, watchTimeout, this);
  tick();
}

void Playback::close(const std::function<void()>& onFltk)
{
  // Nothing on the FLTK thread touches the renderer or the watcher from here on.
  FltkThread::instance().runSync([this] {
    // Set on the FLTK thread, so no handler is halfway through when it changes; `tick` and the
    // document handlers posted earlier see it and return.
    closing = true;
    Fl::remove_timeout(tickTimeout, this);
    Fl::remove_timeout(watchTimeout, this);
  });
  // The order is needed: the watcher and the producer end while what they use still exists, and
  // the clock goes back to the steady source before the sound it may be reading is destroyed.
  machinery->watcher.stop();
  machinery->producer.reset();
  machinery->clock.hold();
  machinery->clock.setSource(machinery->steady);
  machinery->sound.reset();
  // The threads are gone by now, so the view can be let go. `onFltk` is captured by reference,
  // which holds because runSync waits for the call to end.
  FltkThread::instance().runSync([this, &onFltk] {
    view = nullptr;
    if (onFltk)
      onFltk();
    Fl::flush();
  });
}

void Playback::stopShowing()
{
  if (closing)
    return;
  if (mode == Mode::Playing && continuous) {
    // The frames whose time has gone since the last one shown were dropped too.
    const int64_t due = fDocument->span().sequenceAt(machinery->clock.position());
    // With frame 10 on screen and 14 due, 11, 12 and 13 count as dropped; 14 does not, since its
    // time is not over.
    fStats.dropped += std::max<int64_t>(0, due - shownSequence - 1);
  }
  closing = true;
  Fl::remove_timeout(tickTimeout, this);
}

void Playback::documentLoaded(std::shared_ptr<PreparedDocument> loaded)
{
  if (closing)
    return;
  PlaybackClock& clock = machinery->clock;
  // Span and sound are copied, because the old document may be freed when `fDocument` is replaced.
  const PlaySpan old = fDocument->span();
  const SoundChoice oldSound = fDocument->sound();
  fDocument = std::move(loaded);
  playSound(*fDocument, &oldSound);
  const PlaySpan& span = fDocument->span();
  const int64_t last = span.frames - 1;
  loadError.clear();
  updateMessage();
  if (view != nullptr)
    view->setTimeline(fDocument->timeline(), span.from, span.to);
  if (mode == Mode::Playing) {
    // Plays on from where it is, in the new document's first lap.
    const double position = clock.position();
    // Folds the position back into the first lap. With 100 old frames at 25 fps (4 s a lap) and
    // the clock at 9 s, the frame due is 225, in lap 2, so the clock goes to 1 s, or to the new
    // last frame if that comes sooner. `continuous` is cleared so that the jump is not counted as
    // dropped frames.
    const int64_t lap = old.lapOf(old.sequenceAt(position));
    if (lap > 0 || span.frames != old.frames) {
      clock.set(std::min(position - static_cast<double>(lap) * old.lapSeconds(), span.positionOf(last)));
      continuous = false;
    }
    // The frame due now would come too late from a fresh start, so rendering begins with the one
    // after it; the old picture stays up until then.
    restartAt(span.sequenceAt(clock.position()) + 1);
  } else {
    // Held, the same frame number is kept, or the last one if the new span is shorter.
    wanted = std::min(old.frameOf(wanted), last);
    clock.set(span.positionOf(wanted));
    restartAt(wanted);
  }
  tick();
}

// Opens the sound device for the first sound, and follows the document's soundtrack as
// it changes. Without a device the player plays silently, by the system's clock.
void Playback::playSound(const PreparedDocument& loaded, const SoundChoice* before)
{
  std::unique_ptr<SoundOutput>& sound = machinery->sound;
  const SoundChoice& choice = loaded.sound();
  if (!sound && !choice.file.empty() && !machinery->noSoundDevice) {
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
          if (view != nullptr)
            notify(aboutFile(file, line));
        });
      });
      // A device just opened has no soundtrack yet, so the comparison with the previous choice
      // below must not end the call early.
      before = nullptr;
    } else {
      machinery->noSoundDevice = true;
      std::fprintf(stderr, "trovix: warning: no audio device (%s): playing without sound\n", why.c_str());
    }
  }
  if (!sound)
    return;
  // Done before that comparison, since the span can change while the soundtrack stays the same.
  sound->setSpan(loaded.span().from, loaded.span().lapSeconds());
  if (before != nullptr && *before == choice)
    return;
  sound->setSound(choice.file, choice.offset);
  // Once a device is open the clock follows it, even for a document without a soundtrack.
  machinery->clock.setSource(*sound);
}

void Playback::documentFailed(const std::string& why)
{
  if (closing)
    return;
  // The document loaded before plays on; the message stays until a load succeeds.
  loadError = why;
  updateMessage();
}

void Playback::frameArrived()
{
  if (!closing)
    tick();
}

void Playback::restartAt(int64_t sequence)
{
  generation++;
  // The ring must know the new generation before the producer works for it: a frame pushed under a
  // number that is not current is refused. Callers set `mode` and the clock first.
  machinery->ring.restart(generation);
  machinery->producer->start(fDocument, generation, sequence, mode != Mode::Paused); // playing on from it, or held
}

void Playback::show(PlayerFrame& frame)
{
  // Going from frame 7 to frame 10 drops two, 8 and 9. After a seek `continuous` is false and the
  // gap is not counted.
  if (continuous && frame.sequence > shownSequence)
    fStats.dropped += frame.sequence - shownSequence - 1;
  // The full-size frame that replaces a smaller one on screen (paused on it) is the same
  // frame played.
  const bool replacesReduced = shownReduced && frame.sequence == shownSequence && frame.reduction == 1;
  shownSequence = frame.sequence;
  shownGeneration = frame.generation;
  shownReduced = frame.reduction > 1;
  if (!replacesReduced)
    fStats.played++;
  if (shownReduced)
    fStats.reduced++;
  view->showFrame(std::move(frame.rgb));
  updateTitle();
}

// Called by the timer, on each frame that arrives and after each change of state, so it must cope
// with having nothing to do. While held it waits for `wanted`; while playing it shows the frame
// due.
void Playback::tick()
{
  if (closing || view == nullptr)
    return;
  PlaybackClock& clock = machinery->clock;
  FrameRing& ring = machinery->ring;
  const PlaySpan& span = fDocument->span();
  PlayerFrame frame;
  if (mode != Mode::Playing) {
    // Held, the frame is shown at its full size.
    const bool onScreen = shownGeneration == generation && shownSequence == wanted && !shownReduced;
    if (!onScreen) {
      // A miss needs no timer: the arrival of the next frame calls `tick` again.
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
      // The clock runs only once the frame is on screen, however long rendering took. It is set
      // anew because a seek may have left it between two frames.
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
  // Taken from the frame shown, not the one due, so that turning the loop off ends playback with
  // the present lap. With 50 frames, 57 on screen and 103 due, the end is 100 and playback stops
  // on 99.
  const int64_t lapEnd = (span.lapOf(shownSequence) + 1) * span.frames;
  if (!loop && due >= lapEnd) {
    // The end of the span: it stays on the last frame.
    const int64_t last = lapEnd - 1;
    if (shownSequence != last && ring.take(last, frame))
      show(frame);
    else if (continuous && last > shownSequence)
      fStats.dropped += last - shownSequence - 1; // its time has passed too
    clock.hold();
    clock.set(span.positionOf(last));
    // Set before `holdOn`, so that a frame it has to ask for is rendered as a held one. The call
    // to `tick` below then takes the held branch and does not come back here.
    mode = Mode::Paused;
    continuous = false;
    holdOn(last);
    updateTitle();
    tick();
    return;
  }
  // When the due frame is not ready the picture stays; if it arrives while still due,
  // `frameArrived` shows it.
  if (ring.take(due, frame))
    show(frame);
  // Measured from the clock, so delays do not add up: at 25 fps and 0.41 s frame 10 is due, and
  // the next tick comes in 0.03 s.
  scheduleTick(span.positionOf(due + 1) - position);
}

void Playback::scheduleTick(double seconds)
{
  // Removing the old timeout keeps a single one pending, though `tick` is called from many places.
  // The minimum keeps a tiny or negative wait from making the loop spin.
  Fl::remove_timeout(tickTimeout, this);
  Fl::add_timeout(std::max(seconds, 0.0005), tickTimeout, this);
}

void Playback::tickTimeout(void* playback) { static_cast<Playback*>(playback)->tick(); }

// Every tenth of a second: the owner's watch (an interruption), and notices that have had
// their time.
void Playback::watchTimeout(void* playback)
{
  auto* self = static_cast<Playback*>(playback);
  if (self->closing)
    return;
  if (self->fWatch)
    self->fWatch();
  // Asked again because `fWatch` may have ended the showing; the timeout must not be renewed then.
  if (self->closing)
    return;
  if (!self->notice.empty() && steadySeconds() >= self->noticeUntil) {
    self->notice.clear();
    self->updateMessage();
  }
  Fl::repeat_timeout(0.1, watchTimeout, playback);
}

// The lap comes from the frame number, so a position right at a lap's edge falls into the same lap
// as its frame. With laps of 4 s, 9 s becomes 1 s.
double Playback::inLap(double position) const
{
  const PlaySpan& span = fDocument->span();
  return position - static_cast<double>(span.lapOf(span.sequenceAt(position))) * span.lapSeconds();
}

int64_t Playback::shownOrWanted() const
{
  if (mode == Mode::Playing && shownSequence >= 0)
    return shownSequence;
  return wanted;
}

double Playback::shownTime() const { return fDocument->span().timeOf(shownOrWanted()); }

bool Playback::paused() const { return mode == Mode::Paused; }

// Paused on that frame: it is on screen, next in the ring, or asked for.
void Playback::holdOn(int64_t sequence)
{
  wanted = sequence;
  // A reduced picture does not count as on screen, so pausing on one fetches the frame at full
  // size.
  const bool onScreen = shownGeneration == generation && shownSequence == wanted && !shownReduced;
  if (!onScreen && machinery->ring.firstSequence() != wanted)
    restartAt(wanted);
}

void Playback::seekTo(double position)
{
  if (closing)
    return;
  PlaybackClock& clock = machinery->clock;
  const PlaySpan& span = fDocument->span();
  // The limit is the time of the last frame, not the end of the span: with 100 frames at 25 fps, 4
  // s becomes 3.96 s.
  position = std::clamp(position, 0.0, span.positionOf(span.frames - 1));
  wanted = span.sequenceAt(position);
  continuous = false;
  // A player that was playing waits for the new frame and then goes on by itself; a paused one
  // stays paused.
  if (mode != Mode::Paused) {
    clock.hold();
    mode = Mode::Starting;
  }
  clock.set(position);
  restartAt(wanted);
  tick();
  updateTitle();
}

void Playback::seekToTime(double t) { seekTo(t - fDocument->span().from); }

// Counts from the clock, which a seek sets at once, so quick presses add up before a frame is
// shown. It never leaves the lap: going past either end stops at the first or last frame.
void Playback::seekBy(double seconds) { seekTo(inLap(machinery->clock.position()) + seconds); }

void Playback::pause()
{
  if (mode == Mode::Paused || closing)
    return;
  PlaybackClock& clock = machinery->clock;
  clock.hold();
  // While still starting, `wanted` is already the frame to hold and only the mode changes.
  if (mode == Mode::Playing) {
    // It stays on the frame on screen.
    holdOn(shownSequence >= 0 ? shownSequence : fDocument->span().sequenceAt(clock.position()));
    clock.set(fDocument->span().positionOf(wanted));
  }
  mode = Mode::Paused;
  continuous = false;
  updateTitle();
}

void Playback::togglePause()
{
  if (closing)
    return;
  if (mode != Mode::Paused) {
    pause();
    return;
  }
  const PlaySpan& span = fDocument->span();
  if (!loop && span.frameOf(wanted) == span.frames - 1) {
    // At the end: plays again from the start.
    mode = Mode::Starting;
    // `seekTo` leaves a paused player paused, hence the change of mode before it.
    seekTo(0);
    return;
  }
  mode = Mode::Starting;
  tick();
  updateTitle();
}

void Playback::step(int frames)
{
  if (closing)
    return;
  // Makes `wanted` the frame on screen, from which the step is counted.
  pause();
  const PlaySpan& span = fDocument->span();
  const int64_t frame = span.frameOf(wanted);
  const int64_t target = std::clamp<int64_t>(frame + frames, 0, span.frames - 1);
  if (target == frame)
    return;
  // Stays in the same lap: in a span of 100 frames, one step on from 149 (frame 49) is 150. That
  // frame is usually next in the ring and needs no new start; a step back does.
  holdOn(wanted + (target - frame));
  machinery->clock.set(span.positionOf(wanted));
  tick();
  updateTitle();
}

void Playback::toggleLoop()
{
  if (closing)
    return;
  loop = !loop;
  // Producer and sound each keep their own copy of the setting and must be told together.
  machinery->producer->setLoop(loop);
  if (machinery->sound)
    machinery->sound->setLoop(loop);
  updateTitle();
}

bool Playback::keyPressed(int key)
{
  switch (key) {
  case ' ':
    togglePause();
    return true;
  case FL_Left:
    seekBy(-1);
    return true;
  case FL_Right:
    seekBy(1);
    return true;
  case FL_Up: // as ffplay and mpv: up is on, down is back
    seekBy(10);
    return true;
  case FL_Down:
    seekBy(-10);
    return true;
  case ',':
    step(-1);
    return true;
  case '.':
    step(1);
    return true;
  case FL_Home:
    seekTo(0);
    return true;
  case FL_End:
    seekTo(fDocument->span().lapSeconds());
    return true;
  case 'l':
    toggleLoop();
    return true;
  default:
    return false;
  }
}

void Playback::notify(const std::string& text)
{
  if (closing)
    return;
  // A new notice replaces the one showing and starts its time afresh.
  notice = text;
  noticeUntil = steadySeconds() + kNoticeSeconds;
  updateMessage();
}

void Playback::updateMessage()
{
  if (view == nullptr)
    return;
  // A load error goes before a notice, and a notice before the document's first warning, which
  // returns when the notice expires. An empty notice clears the message.
  if (!loadError.empty())
    view->setMessage(loadError);
  else if (!notice.empty() || fDocument->warnings().empty())
    view->setMessage(notice);
  else
    view->setMessage(fDocument->warnings().front());
}

void Playback::updateTitle()
{
  if (view == nullptr)
    return;
  const PlaySpan& span = fDocument->span();
  // The frame on screen: the title never names a frame before it is shown.
  if (shownSequence < 0) {
    view->setTitle(name);
    return;
  }
  const int64_t sequence = shownSequence;
  const int64_t frame = span.frameOf(sequence);
  char title[512];
  std::snprintf(title, sizeof title, "%s - %.3f s - frame %lld%s%s", name.c_str(), span.timeOf(sequence),
                static_cast<long long>(frame), mode == Mode::Paused ? " - paused" : "", loop ? " - loop" : "");
  view->setTitle(title);
  // The position is a fraction of the span: from 2 s to 6 s, a frame at 3 s gives 0.25. A span
  // without length gives 0 instead of a division by zero.
  const double length = span.to - span.from;
  view->setPosition(length > 0 ? (span.timeOf(sequence) - span.from) / length : 0);
}
