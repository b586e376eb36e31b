#ifndef TROVIX_SOUND_OUTPUT_H
#define TROVIX_SOUND_OUTPUT_H

#include "PlaybackClock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The soundtrack played through SDL's audio (its audio subsystem only), following the
// play position: it starts where the clock starts, moves with seeks, pauses and loops.
// While it plays it is the clock's time source: the play position is the sample the
// sound card is playing.
//
// Files are opened, sought and decoded on a thread of the sound's own, a quarter of a
// second ahead of the sound card; the callers' threads (the window's) and SDL's audio
// callback only hand over what that thread has decoded, so a slow or strange file never
// holds the window up. Only regular files are played: a FIFO, a device or a socket is
// refused without being opened.
class SoundOutput : public TimeSource {
public:
  // Told, on the sound's thread, when a file cannot be played (or holds damaged
  // samples, which play as silence): the file and one line of why.
  using ProblemHandler = std::function<void(const std::string& file, const std::string& why)>;

  SoundOutput();
  ~SoundOutput() override;
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Opens the audio device. False, and why in *problem, when there is none.
  bool open(std::string* problem);
  // Where problems go; set before the first sound.
  void setProblemHandler(ProblemHandler handler);
  // The sound to play from now on: `file` (empty: silence) with `offset` the time in it at
  // the document's time 0. Returns at once; the file is opened on the sound's thread,
  // and one that cannot be read goes to the problem handler and plays silence.
  void setSound(const std::string& file, double offset);
  // The span: play position 0 is the document's time `from`; a lap lasts `lapSeconds`.
  void setSpan(double from, double lapSeconds);
  void setLoop(bool loop);

  // Starting waits (the play position stays) until the sound of the position is decoded,
  // for at most half a second.
  void begin(double position) override;
  double elapsed() override;
  void end() override;

private:
  static void callback(void* self, uint8_t* bytes, int length);
  void fill(float* out, int frames);
  void feed();
  // Under the lock: forgets what was decoded from `index` on (frames since begin).
  void forgetFrom(int64_t index);
  // Under the lock: the time in the sound file at the sound frame `index` since begin,
  // and how many frames from there go on before a lap ends when looping (-1: no end).
  double fileTimeAt(int64_t index) const;
  int64_t framesToLapEnd(int64_t index, bool looping) const;

  uint32_t device = 0;
  int rate = 48000;
  int channels = 2;
  int bufferFrames = 1024;

  std::mutex mutex; // everything below; the callback holds it only to copy samples
  std::condition_variable changed;
  ProblemHandler problemHandler;
  std::thread feeder;
  bool stopping = false;

  // What to play.
  std::string file;
  uint64_t fileRequest = 0; // counts setSound calls
  double offset = 0;
  double from = 0;
  double lapSeconds = 0;
  bool loop = false;
  // The sound's thread: the file it has open, and whether it could be read.
  uint64_t fileOpened = 0;
  bool haveSound = false;

  // Playing: frame 0 since begin is at play position startPosition.
  bool running = false;
  bool startPending = false;   // frames are not counted until the first decoded one plays
  int64_t pendingFrames = 0;   // silence given while waiting
  double startPosition = 0;
  int64_t framesGiven = 0;     // since begin, to the device
  std::chrono::steady_clock::time_point begun;
  std::chrono::steady_clock::time_point lastCallback;
  double lastElapsed = 0;

  // Decoded frames [queueStart, queueEnd) since begin, interleaved; `epoch` changes
  // whenever frames queued or being decoded no longer hold.
  std::deque<float> queue;
  int64_t queueStart = 0;
  int64_t queueEnd = 0;
  uint64_t epoch = 0;
};

#endif
