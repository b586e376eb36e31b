#ifndef TROVIX_SOUND_OUTPUT_H
#define TROVIX_SOUND_OUTPUT_H

#include "PlaybackClock.h"
#include "SoundtrackReader.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

// The soundtrack played through SDL's audio (its audio subsystem only), following the
// play position: it starts where the clock starts, moves with seeks, pauses and loops.
// While it plays it is the clock's time source: the play position is the sample the
// sound card is playing.
class SoundOutput : public TimeSource {
public:
  SoundOutput();
  ~SoundOutput() override;
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Opens the audio device. False, and why in *problem, when there is none.
  bool open(std::string* problem);
  // The sound to play from now on: `file` (empty: silence) with `offset` the time in it at
  // the document's time 0. False, and why in *problem, when the file cannot be read: the
  // device then plays silence.
  bool setSound(const std::string& file, double offset, std::string* problem);
  // The span: play position 0 is the document's time `from`; a lap lasts `lapSeconds`.
  void setSpan(double from, double lapSeconds);
  void setLoop(bool loop);

  void begin(double position) override;
  double elapsed() override;
  void end() override;

private:
  static void callback(void* self, uint8_t* bytes, int length);
  void fill(float* out, int frames);
  // Under the lock: moves the reader to the sound at that play position.
  void seekTo(double position);

  uint32_t device = 0;
  int rate = 48000;
  int channels = 2;
  int bufferFrames = 1024;

  std::mutex mutex; // the callback's state, below
  SoundtrackReader reader;
  bool haveSound = false;
  double offset = 0;
  double from = 0;
  double lapSeconds = 0;
  bool loop = false;
  bool running = false;
  double startPosition = 0; // the play position of the first frame given since begin
  int64_t framesGiven = 0;  // since begin
  std::chrono::steady_clock::time_point begun;
  std::chrono::steady_clock::time_point lastCallback;
  double lastElapsed = 0;
};

#endif
