/*
 * Reports a render's progress as text blocks: update() holds back those that come too soon,
 * block() formats and flushes, and finish() or finishQuietly() writes the closing one. A write
 * error is only noted in `failed`, so the render goes on and finish() throws at the end. The
 * destructor closes quietly, so an exception still leaves a last block.
 */
#include "ProgressStream.h"

#include "HostError.h"

#include <cerrno>
#include <cstring>

ProgressStream::ProgressStream(const std::string& where, double fps)
    : target(where), framesPerSecond(fps), started(std::chrono::steady_clock::now()), lastWritten(started)
{
  if (target == "pipe:1") {
    out = stdout;
  } else if (target == "pipe:2") {
    out = stderr;
  } else {
    out = std::fopen(target.c_str(), "w");
    if (out == nullptr)
      throw HostError(kExitIo, aboutFile(target, std::string("cannot write the progress: ") + std::strerror(errno)));
    ownFile = true;
  }
}

ProgressStream::~ProgressStream()
{
  finishQuietly();
  // The standard streams belong to the process and stay open.
  if (ownFile)
    std::fclose(out);
}

void ProgressStream::update(int64_t frames)
{
  // Kept even when no block is due, because the closing block reports it.
  done = frames;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastWritten < std::chrono::milliseconds(500))
    return;
  lastWritten = now;
  block(frames, false);
}

void ProgressStream::block(int64_t frames, bool last)
{
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double movieSeconds = static_cast<double>(frames) / framesPerSecond;
  const long long outTimeUs = static_cast<long long>(movieSeconds * 1e6 + 0.5);
  char speed[32] = "N/A";
  if (seconds > 0 && frames > 0)
    std::snprintf(speed, sizeof speed, "%.3gx", movieSeconds / seconds);
  const int written =
      std::fprintf(out, "frame=%lld\nfps=%.2f\nout_time_us=%lld\nspeed=%s\nprogress=%s\n",
                   static_cast<long long>(frames), seconds > 0 ? static_cast<double>(frames) / seconds : 0.0,
                   outTimeUs, speed, last ? "end" : "continue");
  if (written < 0 || std::fflush(out) != 0)
    failed = true;
}

void ProgressStream::finish()
{
  if (finished)
    return;
  // Set before writing, so the destructor adds no second closing block when this throws.
  finished = true;
  block(done, true);
  if (failed)
    throw HostError(kExitIo, aboutFile(target, "cannot write the progress"));
}

void ProgressStream::finishQuietly() noexcept
{
  if (finished)
    return;
  finished = true;
  block(done, true);
}
