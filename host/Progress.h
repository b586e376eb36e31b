#ifndef TROVIX_PROGRESS_H
#define TROVIX_PROGRESS_H

#include <chrono>
#include <cstdint>

// A progress bar with frames per second and the time left, on stderr, drawn only when
// stderr is a terminal (and at most ten times a second).
class Progress {
public:
  explicit Progress(int64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void update(int64_t done);

private:
  void draw(int64_t done);

  int64_t total;
  bool enabled;
  bool drawn = false;
  std::chrono::steady_clock::time_point started;
  std::chrono::steady_clock::time_point lastDrawn;
};

#endif
