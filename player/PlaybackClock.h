#ifndef TROVIX_PLAYBACK_CLOCK_H
#define TROVIX_PLAYBACK_CLOCK_H

#include <chrono>
#include <mutex>

// What measures the time that passes while playing: the system's steady clock, or the
// sound card as it takes the soundtrack's samples.
class TimeSource {
public:
  virtual ~TimeSource() = default;
  // Starts measuring; the playing timeline is at `position` (seconds from the span's start).
  virtual void begin(double position) = 0;
  // Seconds played since begin.
  virtual double elapsed() = 0;
  // Stops measuring (pause).
  virtual void end() = 0;
};

class SteadyTimeSource : public TimeSource {
public:
  void begin(double) override { start = std::chrono::steady_clock::now(); }
  double elapsed() override
  {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  void end() override {}

private:
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// The play position, in seconds from the span's start: held still, or running as the
// time source measures. Shared by the window's thread, which moves it, and the renderer,
// which looks at it to stay ahead.
class PlaybackClock {
public:
  explicit PlaybackClock(TimeSource& source) : source(&source) {}

  // Measures with `source` from now on, from the present position.
  void setSource(TimeSource& source);

  double position() const;
  bool running() const;
  // Runs on from the present position.
  void run();
  // Holds the present position.
  void hold();
  // Moves to `position`, running on from there when it was running.
  void set(double position);

private:
  TimeSource* source;
  mutable std::mutex mutex;
  double base = 0;
  bool isRunning = false;
};

#endif
