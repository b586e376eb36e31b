#ifndef TROVIX_PROGRESS_STREAM_H
#define TROVIX_PROGRESS_STREAM_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

// Machine-readable progress of a render, in blocks of key=value lines as ffmpeg's
// -progress writes them:
//
//   frame=12            frames finished in this run
//   fps=48.00           frames per second so far
//   out_time_us=480000  the rendered length of the movie, frames / frame rate
//   speed=1.92x         rendered length per second of work ("N/A" at first)
//   progress=continue   "end" in the last block
//
// A block is written at most every half second, and always at the end (also after a
// failure: the exit code tells how the render ended). Each block is flushed whole.
class ProgressStream {
public:
  // "pipe:1" is standard output, "pipe:2" standard error; anything else a file, created
  // or emptied. Throws HostError (input/output failure) when it cannot be opened.
  ProgressStream(const std::string& target, double framesPerSecond);
  ~ProgressStream();
  ProgressStream(const ProgressStream&) = delete;
  ProgressStream& operator=(const ProgressStream&) = delete;

  void update(int64_t done);
  // The last block; throws HostError when a block could not be written.
  void finish();
  // The last block after a failure; never throws.
  void finishQuietly() noexcept;

private:
  void block(int64_t done, bool last);

  std::string target;
  std::FILE* out = nullptr;
  bool ownFile = false;
  bool failed = false;
  bool finished = false;
  double framesPerSecond;
  int64_t done = 0;
  std::chrono::steady_clock::time_point started;
  std::chrono::steady_clock::time_point lastWritten;
};

#endif
