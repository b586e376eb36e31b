#ifndef TROVIX_PLATFORM_SOUNDTRACK_READER_H
#define TROVIX_PLATFORM_SOUNDTRACK_READER_H

#include <cstdint>
#include <memory>
#include <string>

// Reads the sound of any file libavformat opens (wav, flac, ogg, mp3, m4a, the sound of
// a movie) as interleaved float samples, resampled to the rate and mixed to the number
// of channels asked for. Time 0 is the first sample of the file's sound.
//
// One resampler converts the whole sound from one seek to the next, so the samples it
// holds back at the end of each decoded frame come out at the start of the next, and the
// last of them at the end of the sound: the sound is as long as the file's and its pitch
// exact. The samples are always usable: every one lies within full scale (-1 to 1).
// Samples that are not numbers, infinite or far beyond full scale (damaged data, or
// bytes that are not the format the header says) read as silence and are counted
// (damagedSamples()); samples somewhat beyond full scale are clipped to it, as every
// integer format and sound device does.
class SoundtrackReader {
public:
  // Where the sound may come from.
  enum class Source {
    Any,         // any path libavformat opens; a FIFO waits for its writer
    RegularFile, // a regular file only: a FIFO, device or socket is refused without blocking
  };

  // The file rates read: what sound files hold (up to 768 kHz) and what the resampler
  // takes (at most 64 channels).
  static constexpr int kMaxFileSampleRate = 768000;
  static constexpr int kMaxFileChannels = 64;
  // Beyond this a float sample is damage, not sound: +60 dB over full scale, far above
  // the headroom of any mix.
  static constexpr double kFarBeyondFullScale = 1000;

  SoundtrackReader();
  ~SoundtrackReader();
  SoundtrackReader(const SoundtrackReader&) = delete;
  SoundtrackReader& operator=(const SoundtrackReader&) = delete;

  // Opens the file's main sound stream; the next read starts at time 0. On failure,
  // false and one line of why in *error (without the path), when error is not null.
  // A reader that is open already is closed first. FFmpeg's own messages stay quiet.
  bool open(const char* path, int sampleRate, int channels, std::string* error, Source source = Source::Any);
  bool isOpen() const;
  // The rate and number of channels reads give from now on, as open takes them; the
  // next read starts at time 0. False (nothing changed) for values open would refuse.
  bool setOutput(int sampleRate, int channels);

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

  // Samples read as silence because they were damaged (see above), since open; and the
  // time in the file of the first of them (-1 while there is none).
  int64_t damagedSamples() const;
  double firstDamageSeconds() const;

private:
  struct State;
  std::unique_ptr<State> state;
};

#endif
