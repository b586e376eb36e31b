#include "SoundOutput.h"

#include "SdlLibrary.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>

namespace {

// SDL logs what its drivers do (the disk driver says it writes a file); the player says
// itself what concerns the user.
void quietLog(void*, int, SDL_LogPriority, const char*) {}

// ALSA's library writes its own lines to standard error when it finds no sound card;
// SDL reports the failure, and the player says it in one line.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa()
{
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (alsa == nullptr)
    alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr)
    return;
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(quietAlsa);
  // The handle stays open: SDL uses the same library.
}

} // namespace

SoundOutput::SoundOutput() = default;

SoundOutput::~SoundOutput()
{
  if (device != 0) {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool SoundOutput::open(std::string* problem)
{
  if (!player_load_sdl(problem))
    return false;
  SDL_LogSetOutputFunction(quietLog, nullptr);
  silenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *problem = SDL_GetError();
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = static_cast<Uint8>(channels);
  wanted.samples = static_cast<Uint16>(bufferFrames);
  wanted.callback = callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0) {
    *problem = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  rate = obtained.freq;
  channels = obtained.channels;
  bufferFrames = obtained.samples;
  return true;
}

bool SoundOutput::setSound(const std::string& file, double soundOffset, std::string* problem)
{
  SDL_LockAudioDevice(device);
  bool ok = true;
  {
    std::lock_guard lock(mutex);
    offset = soundOffset;
    haveSound = !file.empty() && reader.open(file.c_str(), rate, channels, problem);
    ok = file.empty() || haveSound;
    if (haveSound && running)
      seekTo(startPosition + static_cast<double>(framesGiven) / rate);
  }
  SDL_UnlockAudioDevice(device);
  return ok;
}

void SoundOutput::setSpan(double spanFrom, double spanLapSeconds)
{
  std::lock_guard lock(mutex);
  from = spanFrom;
  lapSeconds = spanLapSeconds;
}

void SoundOutput::setLoop(bool on)
{
  std::lock_guard lock(mutex);
  loop = on;
}

void SoundOutput::seekTo(double position)
{
  if (!haveSound)
    return;
  // The play position counts on through the laps of a loop; the sound is that of the
  // position within its lap.
  if (lapSeconds > 0 && position >= lapSeconds)
    position = std::max(0.0, position - std::floor(position / lapSeconds + 1e-9) * lapSeconds);
  reader.seek(from + position + offset);
}

void SoundOutput::begin(double position)
{
  {
    std::lock_guard lock(mutex);
    startPosition = position;
    begun = std::chrono::steady_clock::now();
    framesGiven = 0;
    lastElapsed = 0;
    running = true;
    seekTo(position);
  }
  SDL_PauseAudioDevice(device, 0);
}

void SoundOutput::end()
{
  SDL_PauseAudioDevice(device, 1); // the callback is not running once this returns
  std::lock_guard lock(mutex);
  running = false;
}

// The sample the sound card plays now: the frames given but the buffer just filled,
// and the time since that buffer was asked for (at most a buffer's worth); never more
// than the time since begin (a device may ask for several buffers at once to start with)
// and never back.
double SoundOutput::elapsed()
{
  std::lock_guard lock(mutex);
  if (framesGiven == 0)
    return lastElapsed;
  const auto now = std::chrono::steady_clock::now();
  const double sinceCallback = std::chrono::duration<double>(now - lastCallback).count();
  const double sinceBegin = std::chrono::duration<double>(now - begun).count();
  const double buffer = static_cast<double>(bufferFrames) / rate;
  const double playing = static_cast<double>(framesGiven) / rate - buffer + std::min(sinceCallback, buffer);
  lastElapsed = std::max(lastElapsed, std::min(playing, sinceBegin));
  return lastElapsed;
}

void SoundOutput::callback(void* self, uint8_t* bytes, int length)
{
  auto* sound = static_cast<SoundOutput*>(self);
  const int frames = length / static_cast<int>(sizeof(float)) / sound->channels;
  std::lock_guard lock(sound->mutex);
  sound->fill(reinterpret_cast<float*>(bytes), frames);
  sound->framesGiven += frames;
  sound->lastCallback = std::chrono::steady_clock::now();
}

// Under the lock: the next frames of the sound, round the loop at the end of each lap.
void SoundOutput::fill(float* out, int frames)
{
  std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
  if (!running || !haveSound)
    return;
  const auto positionAfter = [&](int done) {
    return startPosition + static_cast<double>(framesGiven + done) / rate;
  };
  for (int done = 0; done < frames;) {
    int wanted = frames - done;
    bool lapEnds = false;
    if (loop && lapSeconds > 0) {
      const double position = positionAfter(done);
      const double lapEnd = (std::floor(position / lapSeconds + 1e-9) + 1) * lapSeconds;
      const int64_t left = std::max<int64_t>(1, std::llround((lapEnd - position) * rate));
      if (left <= wanted) {
        wanted = static_cast<int>(left);
        lapEnds = true;
      }
    }
    reader.read(out + static_cast<size_t>(done) * channels, wanted); // a sound that ended stays silent
    done += wanted;
    if (lapEnds)
      seekTo(positionAfter(done));
  }
}
