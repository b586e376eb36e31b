#ifndef TROVIX_PLATFORM_SOUNDTRACK_READER_H
#define TROVIX_PLATFORM_SOUNDTRACK_READER_H

#include <memory>
#include <string>

// Reads the sound of any file libavformat opens (wav, flac, ogg, mp3, m4a, the sound of
// a movie) as interleaved float samples, resampled to the rate and mixed to the number
// of channels asked for. Time 0 is the first sample of the file's sound.
class SoundtrackReader {
public:
  SoundtrackReader();
  ~SoundtrackReader();
  SoundtrackReader(const SoundtrackReader&) = delete;
  SoundtrackReader& operator=(const SoundtrackReader&) = delete;

  // Opens the file's main sound stream; the next read starts at time 0. On failure,
  // false and one line of why in *error (without the path), when error is not null.
  // A reader that is open already is closed first.
  bool open(const char* path, int sampleRate, int channels, std::string* error);
  bool isOpen() const;

  // Moves to a time in the file, in seconds. A negative time reads that much silence
  // before the first sample; a time past the end reads nothing. False (and the position
  // at the end) when the file cannot be read there.
  bool seek(double seconds);

  // Reads up to `frames` sample sets (frames * channels floats) into out; fewer only at
  // the end of the sound, 0 there. A packet that does not decode is skipped, as
  // players do.
  int read(float* out, int frames);

  // The length of the sound in seconds; 0 when the file does not say.
  double duration() const;

  // What open was asked for, and what the file holds (0 before open).
  int sampleRate() const;
  int channels() const;
  int fileSampleRate() const;
  int fileChannels() const;

private:
  struct State;
  std::unique_ptr<State> state;
};

#endif
