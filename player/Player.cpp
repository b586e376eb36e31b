#include "Player.h"

#include "AddOnRegistry.h"
#include "DisplayConnection.h"
#include "FltkThread.h"
#include "HostError.h"
#include "Interrupt.h"
#include "Playback.h"
#include "PlayerWindow.h"
#include "TextParse.h"

#include <FL/Fl.H>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <unistd.h>

namespace {

void printStats(const PlayStats& stats)
{
  std::fprintf(stderr, "played %lld frames, dropped %lld, reduced %lld\n", static_cast<long long>(stats.played),
               static_cast<long long>(stats.dropped), static_cast<long long>(stats.reduced));
  std::fflush(stderr);
}

PlaybackSettings playbackSettings(const PlayerSettings& settings)
{
  PlaybackSettings s;
  s.file = settings.file;
  s.width = settings.width;
  s.height = settings.height;
  s.fps = settings.fps;
  s.from = settings.from;
  s.to = settings.to;
  s.jobs = settings.jobs;
  s.paused = settings.paused;
  s.watched = {settings.file};
  return s;
}

// `trovix play`: the playback in a window of its own, with the parameter form of the
// event on top (`e`) and quitting.
class Player : public PlayerControls {
public:
  Player(const PlayerSettings& settings, const PlayerHooks& hooks);
  PlayStats run();

  void keyPressed(int key) override;
  void timelineClicked(double fraction) override;
  void closeRequested() override;

private:
  enum class Request { Quit, Edit };

  // On the FLTK thread:
  void editTopEvent();
  void quit(bool interrupted);
  void watch();

  void ask(Request request, int event = 0);

  const PlayerSettings settings;
  const PlayerHooks hooks;
  Playback playback;

  // The FLTK thread's state.
  PlayerWindow* window = nullptr;
  bool closing = false;
  bool closingInterrupted = false;
  PlayStats stats;

  // Requests to the thread that called run(): it opens the form, and ends the player.
  std::mutex requestMutex;
  std::condition_variable requestArrived;
  std::deque<std::pair<Request, int>> requests;
  // Set on the FLTK thread when the form is asked for and cleared by the thread in run() when the
  // form is done, hence atomic.
  std::atomic<bool> editing{false};
};

Player::Player(const PlayerSettings& settings, const PlayerHooks& hooks)
  : settings(settings), hooks(hooks),
    playback(playbackSettings(settings), PlaybackHooks{hooks.load, hooks.warnings, hooks.sound})
{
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
  playback.open();
  // The display's loss ends the process on the FLTK thread, which keeps the stats.
  const DisplayLostAction statsOnLoss([this] { printStats(playback.stats()); });
  playback.setWatch([this] { watch(); });
  FltkThread::instance().runSync([this] {
    window = new PlayerWindow(settings.width, settings.height, *this);
    window->position(std::max(0, (Fl::w() - window->w()) / 2), std::max(0, (Fl::h() - window->h()) / 2));
    playback.attach(*window);
    window->show();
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
      FltkThread::instance().post([this, why] { playback.notify(why); });
    }
    editing = false;
  }

  playback.close([this] {
    window->hide();
    delete window;
    window = nullptr;
  });
  stats = playback.stats();
  stats.interrupted = stats.interrupted || closingInterrupted;
  printStats(stats);
  if (!playback.failure().empty())
    throw HostError(kExitIo, playback.failure());
  return stats;
}

// Every tenth of a second: an interruption (Ctrl-C), a renderer that failed.
void Player::watch()
{
  if (interruptRequested())
    quit(true);
  else if (!playback.failure().empty())
    quit(false);
}

void Player::editTopEvent()
{
  if (editing) {
    playback.notify("the parameter form is open");
    return;
  }
  const double t = playback.shownTime();
  const int event = playback.document().timeline().topEventAt(t);
  if (event < 0) {
    playback.notify("no event at " + formatNumber(t) + " s to edit");
    return;
  }
  editing = true;
  ask(Request::Edit, event);
}

void Player::quit(bool interrupted)
{
  if (closing)
    return;
  if (editing && playback.failure().empty()) {
    if (!interrupted) {
      playback.notify("close the parameter form first");
      return;
    }
    // The form cannot be closed from here; nothing of it is saved.
    PlayStats now = playback.stats();
    now.interrupted = true;
    printStats(now);
    std::fprintf(stderr, "trovix: interrupted\n");
    _exit(kExitInterrupted);
  }
  playback.stopShowing();
  closingInterrupted = interrupted;
  closing = true;
  ask(Request::Quit);
}

void Player::keyPressed(int key)
{
  if (closing)
    return;
  if (playback.keyPressed(key))
    return;
  switch (key) {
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
  const PlaySpan& span = playback.document().span();
  playback.seekTo(fraction * (span.to - span.from));
}

void Player::closeRequested() { quit(false); }

} // namespace

PlayStats play(const PlayerSettings& settings, const PlayerHooks& hooks)
{
  // The loader's thread and the form's read the renderers' metadata: read it now, while
  // this is the one thread.
  AddOnRegistry::instance().settle(false);
  Player player(settings, hooks);
  return player.run();
}
