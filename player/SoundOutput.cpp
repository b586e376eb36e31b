#include "SoundOutput.h"

#include "SdlLibrary.h"
#include "SoundtrackReader.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <vector>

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

// How far the sound's thread decodes ahead of the sound card: enough to ride out a slow
// read, little enough that a change (a new soundtrack, a loop switched) is heard soon.
constexpr double kAheadSeconds = 0.25;
// Decoded at a time.
constexpr int kBlockFrames = 2048;
// Starting waits at most this long for the first decoded frames; then the sound joins
// in time when they come.
constexpr double kStartWaitSeconds = 0.5;

} // namespace

SoundOutput::SoundOutput() = default;

SoundOutput::~SoundOutput()
{
  if (device != 0) {
    SDL_CloseAudioDevice(device); // the callback is not running once this returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  if (feeder.joinable())
    feeder.join();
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
  feeder = std::thread([this] { feed(); });
  return true;
}

void SoundOutput::setProblemHandler(ProblemHandler handler)
{
  std::lock_guard lock(mutex);
  problemHandler = std::move(handler);
}

void SoundOutput::setSound(const std::string& soundFile, double soundOffset)
{
  {
    std::lock_guard lock(mutex);
    file = soundFile;
    offset = soundOffset;
    fileRequest++;
    haveSound = false;
    forgetFrom(framesGiven);
  }
  changed.notify_all();
}

void SoundOutput::setSpan(double spanFrom, double spanLapSeconds)
{
  {
    std::lock_guard lock(mutex);
    if (spanFrom == from && spanLapSeconds == lapSeconds)
      return;
    from = spanFrom;
    lapSeconds = spanLapSeconds;
    forgetFrom(framesGiven);
  }
  changed.notify_all();
}

void SoundOutput::setLoop(bool on)
{
  {
    std::lock_guard lock(mutex);
    if (on == loop)
      return;
    // What is decoded up to the end of the present lap holds either way.
    const int64_t lapLeft = framesToLapEnd(framesGiven, true);
    loop = on;
    forgetFrom(framesGiven + std::max<int64_t>(lapLeft, 0));
  }
  changed.notify_all();
}

void SoundOutput::forgetFrom(int64_t index)
{
  index = std::max(index, queueStart);
  if (queueEnd > index) {
    queue.resize(size_t(index - queueStart) * size_t(channels));
    queueEnd = index;
  }
  epoch++;
}

double SoundOutput::fileTimeAt(int64_t index) const
{
  double position = startPosition + static_cast<double>(index) / rate;
  if (lapSeconds > 0) {
    // Looping, every position is that within its lap; else the whole sound is that of
    // the lap the start was in.
    const double lapsFrom = loop ? position : startPosition;
    if (lapsFrom >= lapSeconds)
      position -= std::floor(lapsFrom / lapSeconds + 1e-9) * lapSeconds;
  }
  return from + std::max(0.0, position) + offset;
}

int64_t SoundOutput::framesToLapEnd(int64_t index, bool looping) const
{
  if (!looping || lapSeconds <= 0)
    return -1;
  const double position = startPosition + static_cast<double>(index) / rate;
  const double lapEnd = (std::floor(position / lapSeconds + 1e-9) + 1) * lapSeconds;
  return std::max<int64_t>(1, std::llround((lapEnd - position) * rate));
}

void SoundOutput::begin(double position)
{
  {
    std::lock_guard lock(mutex);
    startPosition = position;
    framesGiven = 0;
    lastElapsed = 0;
    running = true;
    startPending = true;
    pendingFrames = 0;
    queue.clear();
    queueStart = queueEnd = 0;
    epoch++;
  }
  changed.notify_all();
  SDL_PauseAudioDevice(device, 0);
}

void SoundOutput::end()
{
  SDL_PauseAudioDevice(device, 1); // the callback is not running once this returns
  std::lock_guard lock(mutex);
  running = false;
  queue.clear();
  queueStart = queueEnd = framesGiven;
  epoch++;
}

// The sample the sound card plays now: the frames given but the buffer just filled,
// and the time since that buffer was asked for (at most a buffer's worth); never more
// than the time since the sound started (a device may ask for several buffers at once
// to start with) and never back.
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
  {
    std::lock_guard lock(sound->mutex);
    sound->fill(reinterpret_cast<float*>(bytes), frames);
  }
  sound->changed.notify_all();
}

// Under the lock: the next frames as the sound's thread decoded them; silence where it
// has not (yet), and the frames go on counting, so the sound stays in time.
void SoundOutput::fill(float* out, int frames)
{
  std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
  if (!running)
    return;
  const auto now = std::chrono::steady_clock::now();
  if (startPending) {
    const bool soundComing = haveSound || fileOpened != fileRequest;
    if (soundComing && queueEnd == 0 && pendingFrames < std::llround(kStartWaitSeconds * rate)) {
      pendingFrames += frames; // not counted: the play position waits for the sound
      return;
    }
    startPending = false;
    begun = now;
  }
  const int64_t first = framesGiven;
  const int64_t copyFrom = std::max(queueStart, first);
  const int64_t copyTo = std::min(queueEnd, first + frames);
  if (!queue.empty() && copyFrom == queueStart && copyTo > copyFrom) {
    const size_t count = size_t(copyTo - copyFrom) * size_t(channels);
    std::copy_n(queue.begin(), count, out + size_t(copyFrom - first) * size_t(channels));
    queue.erase(queue.begin(), queue.begin() + ptrdiff_t(count));
    queueStart = copyTo;
  }
  framesGiven = first + frames;
  lastCallback = now;
  if (queueEnd <= framesGiven) {
    queue.clear();
    queueStart = queueEnd = framesGiven;
  } else if (queueStart < framesGiven) { // frames of a gap before them: dropped
    queue.erase(queue.begin(), queue.begin() + ptrdiff_t(size_t(framesGiven - queueStart) * size_t(channels)));
    queueStart = framesGiven;
  }
}

// The sound's thread: opens the files, seeks and decodes ahead of the sound card.
void SoundOutput::feed()
{
  std::unique_ptr<SoundtrackReader> reader;
  uint64_t readerEpoch = 0;
  bool readerPlaced = false; // readerIndex and readerTime hold for readerEpoch
  int64_t readerIndex = 0;   // the frame since begin it reads next
  double seekTime = 0;       // the file's time of the last seek,
  int64_t sinceSeek = 0;     // and the frames read since
  bool damageTold = false;
  std::string playing; // the file it reads
  std::vector<float> block;
  std::unique_lock lock(mutex);
  const int64_t ahead = std::llround(kAheadSeconds * rate);
  for (;;) {
    changed.wait(lock, [&] {
      return stopping || fileOpened != fileRequest ||
             (running && haveSound && std::max(queueEnd, framesGiven) - framesGiven < ahead);
    });
    if (stopping)
      return;
    const ProblemHandler tell = problemHandler;
    if (fileOpened != fileRequest) {
      const uint64_t request = fileRequest;
      const std::string name = file;
      lock.unlock();
      reader.reset();
      std::string why;
      if (!name.empty()) {
        auto opened = std::make_unique<SoundtrackReader>();
        if (opened->open(name.c_str(), rate, channels, &why, SoundtrackReader::Source::RegularFile))
          reader = std::move(opened);
        else if (tell)
          tell(name, why);
      }
      damageTold = false;
      playing = name;
      lock.lock();
      fileOpened = request;
      haveSound = reader != nullptr && request == fileRequest;
      readerPlaced = false;
      continue;
    }
    // The next frames wanted, up to the end of a lap.
    const uint64_t e = epoch;
    const int64_t next = std::max(queueEnd, framesGiven);
    int64_t count = std::min<int64_t>(kBlockFrames, framesGiven + ahead - next);
    const int64_t lapLeft = framesToLapEnd(next, loop);
    if (lapLeft > 0)
      count = std::min(count, lapLeft);
    const double wantedTime = fileTimeAt(next);
    const bool inPlace = readerPlaced && readerEpoch == e && readerIndex == next &&
                         std::fabs(seekTime + double(sinceSeek) / rate - wantedTime) < 0.5 / rate;
    lock.unlock();
    if (!inPlace) {
      reader->seek(wantedTime);
      seekTime = wantedTime;
      sinceSeek = 0;
    }
    block.assign(size_t(count) * size_t(channels), 0.0f);
    sinceSeek += count;
    reader->read(block.data(), static_cast<int>(count)); // after the sound's end, silence
    if (reader->damagedSamples() > 0 && !damageTold && tell) {
      damageTold = true;
      char at[32];
      std::snprintf(at, sizeof at, "%.3f", reader->firstDamageSeconds());
      tell(playing, std::string("damaged at ") + at +
                        " s (samples that are not numbers, infinite or far beyond full scale): silence there");
    }
    lock.lock();
    readerEpoch = e;
    readerPlaced = true;
    readerIndex = next + count;
    if (epoch != e)
      continue; // what it decoded no longer holds
    const int64_t start = std::max(queueEnd, framesGiven);
    if (start >= next && start < next + count) {
      if (queue.empty())
        queueStart = start;
      queue.insert(queue.end(), block.begin() + ptrdiff_t(size_t(start - next) * size_t(channels)), block.end());
      queueEnd = next + count;
    }
  }
}
