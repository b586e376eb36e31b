/*
 * Redraws one terminal line in place by starting each drawing with a carriage return. update()
 * decides whether a drawing is due and draw() computes from the time stamp that update() has just
 * stored; the destructor ends the line if one was drawn.
 */
#include "Progress.h"

#include <cstdio>
#include <string>
#include <unistd.h>

Progress::Progress(int64_t frames)
    : total(frames), enabled(isatty(STDERR_FILENO) == 1), started(std::chrono::steady_clock::now()),
      lastDrawn(started)
{
}

Progress::~Progress()
{
  if (drawn)
    std::fputc('\n', stderr);
}

void Progress::update(int64_t done)
{
  if (!enabled)
    return;
  const auto now = std::chrono::steady_clock::now();
  // The last frame passes the 100 ms limit, so the bar ends full.
  if (done < total && now - lastDrawn < std::chrono::milliseconds(100))
    return;
  lastDrawn = now;
  draw(done);
}

void Progress::draw(int64_t done)
{
  constexpr int kWidth = 30;
  const double seconds = std::chrono::duration<double>(lastDrawn - started).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  // Rounds down: 50 of 120 frames fill 30 * 50 / 120 = 12 places.
  const int filled = total > 0 ? static_cast<int>(kWidth * done / total) : kWidth;
  const std::string bar = std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kWidth - filled), '.');
  const long left = rate > 0 ? static_cast<long>(static_cast<double>(total - done) / rate + 0.5) : 0;
  std::fprintf(stderr, "\r[%s] %lld/%lld frames  %.1f frames/s  %ld:%02ld left ", bar.c_str(),
               static_cast<long long>(done), static_cast<long long>(total), rate, left / 60, left % 60);
  std::fflush(stderr);
  drawn = true;
}
