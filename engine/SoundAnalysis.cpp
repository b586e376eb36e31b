/*
 * Turns a soundtrack into envelopes of its level and of octave bands, and estimates a tempo from
 * its beats. soundEnvelopeOf first looks for a cached envelope under the sound file's identity,
 * and decodes and filters the sound only when there is none to use. analyseSoundtrack gives the
 * document a copy of that envelope with the document's own offset. detectTempo is separate: it
 * loads aubio at run time, collects beat times and fits an even grid to them.
 */
#include "SoundAnalysis.h"

#include "AtomicFile.h"
#include "DemoProject.h"
#include "HostError.h"
#include "NamedFile.h"
#include "Soundtrack.h"
#include "SoundtrackReader.h"

#include <aubio/aubio.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kAnalysisRate = 48000;
// The cast drops any fraction, so the kept values stay in step with time only if kRate divides
// 48000; a rate of 100 would give 480.
constexpr int kStep = static_cast<int>(kAnalysisRate / SoundEnvelope::kRate); // samples per kept value
constexpr double kAttackSeconds = 0.010;
constexpr double kReleaseSeconds = 0.200;
constexpr double kLowestBand = 60; // Hz: the low edge of band 0
// The format of a cached analysis, and the analysis itself: a change of either is a new
// version, and the old files are not read.
constexpr uint32_t kCacheVersion = 1;
constexpr char kCacheMagic[4] = {'T', 'X', 'S', 'E'};

// A band-pass filter with a gain of 1 at its middle (a biquad of the cookbook form).
struct BandPass {
  // The coefficient of x1 is zero in this form, so there is no b1, and a0 is divided out of the
  // others. The x and y fields hold the last two inputs and outputs, so one filter serves one
  // stream, in order.
  double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  BandPass(double middle, double q)
  {
    const double w = 2.0 * M_PI * middle / kAnalysisRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.0 * std::cos(w) / a0;
    a2 = (1.0 - alpha) / a0;
  }
  double operator()(double x)
  {
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Follows |x|: quickly up, slowly down.
struct Follower {
  // At 48000 samples a second attack is 1 - exp(-1/480), about 0.0021, and release 1 -
  // exp(-1/9600), about 0.0001: value covers some 63% of a jump in 10 ms going up and in 200 ms
  // going down.
  double attack, release, value = 0;
  Follower()
      : attack(1.0 - std::exp(-1.0 / (kAttackSeconds * kAnalysisRate))),
        release(1.0 - std::exp(-1.0 / (kReleaseSeconds * kAnalysisRate)))
  {
  }
  double operator()(double x)
  {
    const double a = std::fabs(x);
    value += (a - value) * (a > value ? attack : release);
    return value;
  }
};

float kept(double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); }

std::shared_ptr<SoundEnvelope> analyse(const std::string& path, std::string* error)
{
  SoundtrackReader reader;
  if (!reader.open(path.c_str(), kAnalysisRate, 1, error, SoundtrackReader::Source::RegularFile))
    return nullptr;
  auto envelope = std::make_shared<SoundEnvelope>();
  // One octave each: Q = 1 / (2 sinh(ln 2 / 2)).
  const double q = 1.0 / (2.0 * std::sinh(std::log(2.0) / 2.0));
  std::vector<BandPass> filters;
  for (int band = 0; band < SoundEnvelope::kBands; band++) {
    // The geometric middle of the octave: band 0 runs from 60 to 120 Hz around 84.9 Hz, and each
    // further band doubles these.
    const double middle = kLowestBand * std::pow(2.0, band) * std::sqrt(2.0);
    // Two equal filters in series fall off more steeply outside the band than one. Each keeps its
    // own state, so band k owns entries 2k and 2k + 1.
    filters.emplace_back(middle, q);
    filters.emplace_back(middle, q);
  }
  Follower level;
  Follower bands[SoundEnvelope::kBands];
  std::vector<float> samples(4800);
  int64_t n = 0;
  for (;;) {
    const int frames = reader.read(samples.data(), static_cast<int>(samples.size()));
    if (frames <= 0)
      break;
    for (int i = 0; i < frames; i++, n++) {
      const double x = samples[static_cast<size_t>(i)];
      const double l = level(x);
      double b[SoundEnvelope::kBands];
      for (int k = 0; k < SoundEnvelope::kBands; k++)
        b[k] = bands[k](filters[2 * k + 1](filters[2 * k](x)));
      // The filters and followers need every sample, but only one in kStep is kept. As n runs on
      // across blocks from 0, value j belongs to sample j * kStep.
      if (n % kStep != 0)
        continue;
      envelope->level.push_back(kept(l));
      for (int k = 0; k < SoundEnvelope::kBands; k++)
        envelope->bands[k].push_back(kept(b[k]));
    }
  }
  return envelope;
}

// Only absolute paths are taken from the environment. An empty result means no cache, and the
// sound is then analysed each time.
std::string cacheDirectory()
{
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/')
    return std::string(cache) + "/trovix/sound";
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? std::string(home) + "/.cache/trovix/sound" : "";
}

// What names the sound: its full path, size and time of change.
std::string identity(const std::string& path)
{
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return "";
  std::error_code ignored;
  // Different spellings of one path, such as through a symbolic link, come to the same identity
  // and share a cached file.
  const std::string full = fs::weakly_canonical(fs::absolute(path), ignored).string();
  return full + "\n" + std::to_string(st.st_size) + "\n" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

std::string cachePath(const std::string& id)
{
  // Two identities may hash to the same name. fromCache compares the whole identity, so such a
  // clash is only a miss, and the next analysis replaces the file.
  uint64_t h = 1469598103934665603ull; // FNV-1a
  for (unsigned char c : id)
    h = (h ^ c) * 1099511628211ull;
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.env", static_cast<unsigned long long>(h));
  const std::string dir = cacheDirectory();
  return dir.empty() ? "" : dir + "/" + name;
}

// The cached form: magic, version, the identity, the number of values, then the level
// and the eight bands as little-endian floats (as this machine keeps them).
std::string cacheBytes(const std::string& id, const SoundEnvelope& e)
{
  std::string bytes(kCacheMagic, 4);
  auto put = [&](const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); };
  const uint32_t version = kCacheVersion;
  const uint32_t idSize = static_cast<uint32_t>(id.size());
  // One count serves the level and the bands, which relies on analyse adding a value to each of
  // them at every kept step. The order of the fields here must match fromCache.
  const uint64_t count = e.level.size();
  put(&version, sizeof version);
  put(&idSize, sizeof idSize);
  bytes += id;
  put(&count, sizeof count);
  put(e.level.data(), count * sizeof(float));
  for (const auto& band : e.bands)
    put(band.data(), count * sizeof(float));
  return bytes;
}

std::shared_ptr<SoundEnvelope> fromCache(const std::string& file, const std::string& id)
{
  std::string bytes;
  try {
    bytes = readWholeFile(file, size_t(1) << 31);
  } catch (const HostError&) {
    return nullptr;
  }
  size_t at = 0;
  auto take = [&](void* data, size_t size) {
    // Since at never passes the size, this subtraction cannot wrap, while at + size could
    // overflow.
    if (bytes.size() - at < size)
      return false;
    std::memcpy(data, bytes.data() + at, size);
    at += size;
    return true;
  };
  char magic[4];
  uint32_t version = 0;
  uint32_t idSize = 0;
  uint64_t count = 0;
  // compare stops at the end of the bytes, so an identity cut short counts as different and at
  // stays within the bytes after the step below.
  if (!take(magic, 4) || std::memcmp(magic, kCacheMagic, 4) != 0 || !take(&version, 4) || version != kCacheVersion ||
      !take(&idSize, 4) || idSize != id.size() || bytes.compare(at, idSize, id) != 0)
    return nullptr;
  at += idSize;
  // Checked before anything is resized, so a damaged count cannot ask for huge memory, and by
  // division, so it cannot overflow. With eight bands a value takes nine floats: 360 bytes left
  // allow a count of 10 at most.
  if (!take(&count, 8) || (bytes.size() - at) / sizeof(float) / (1 + SoundEnvelope::kBands) < count)
    return nullptr;
  auto envelope = std::make_shared<SoundEnvelope>();
  envelope->level.resize(count);
  take(envelope->level.data(), count * sizeof(float));
  for (auto& band : envelope->bands) {
    band.resize(count);
    take(band.data(), count * sizeof(float));
  }
  // Bytes left over mean that the file is not what cacheBytes wrote, so it counts as a miss.
  return at == bytes.size() ? envelope : nullptr;
}

// aubio, opened on first use: it links FFmpeg's libraries, which a command without a
// tempo to detect must not load.
struct Aubio {
  // decltype takes only the types from aubio's header; naming the functions here does not link the
  // library.
  decltype(&new_aubio_tempo) newTempo = nullptr;
  decltype(&aubio_tempo_do) tempoDo = nullptr;
  decltype(&aubio_tempo_get_last_s) lastBeat = nullptr;
  decltype(&aubio_tempo_get_confidence) confidence = nullptr;
  decltype(&del_aubio_tempo) deleteTempo = nullptr;
  decltype(&new_fvec) newVector = nullptr;
  decltype(&del_fvec) deleteVector = nullptr;
  std::string problem;
};

const Aubio& aubio()
{
  static Aubio library;
  static std::once_flag once;
  // Runs once in the process, a failed load included, which is not tried again. The handle is
  // never closed, so the pointers stay valid; callers check problem before using them.
  std::call_once(once, [] {
    void* handle = dlopen("libaubio.so.5", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      library.problem = std::string("aubio cannot be loaded (") + (why ? why : "libaubio.so.5") + ")";
      return;
    }
    auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      if (function == nullptr && library.problem.empty())
        library.problem = std::string("aubio has no ") + name;
    };
    find(library.newTempo, "new_aubio_tempo");
    find(library.tempoDo, "aubio_tempo_do");
    find(library.lastBeat, "aubio_tempo_get_last_s");
    find(library.confidence, "aubio_tempo_get_confidence");
    find(library.deleteTempo, "del_aubio_tempo");
    find(library.newVector, "new_fvec");
    find(library.deleteVector, "del_fvec");
  });
  return library;
}

} // namespace

std::shared_ptr<const SoundEnvelope> soundEnvelopeOf(const std::string& path, std::string* error)
{
  // Taken before the sound is read: if the file's size or time changes meanwhile, the result is
  // stored under the old identity and not found for the new one.
  const std::string id = identity(path);
  const std::string cached = id.empty() ? "" : cachePath(id);
  if (!cached.empty()) {
    if (auto envelope = fromCache(cached, id))
      return envelope;
  }
  auto envelope = analyse(path, error);
  if (envelope != nullptr && !cached.empty()) {
    std::error_code ignored;
    fs::create_directories(fs::path(cached).parent_path(), ignored);
    try {
      writeFileAtomically(cached, cacheBytes(id, *envelope), Durability::Renamed);
    } catch (const HostError&) {
      // Not kept: it is analysed again next time.
    }
  }
  return envelope;
}

void analyseSoundtrack(DemoProject& document, const std::string& documentPath)
{
  if (document.getSoundtrackFile().empty())
    return;
  const std::string path = findNamedFile(document.getSoundtrackFile(), documentPath);
  std::string error;
  auto envelope = soundEnvelopeOf(path, &error);
  if (envelope == nullptr) {
    std::fprintf(stderr, "trovix: %s: warning: soundtrack \"%s\": %s; LEVEL and Band read 0\n", documentPath.c_str(),
                 document.getSoundtrackFile().c_str(), error.c_str());
    return;
  }
  // The offset belongs to the document and not to the sound, so it is set on a copy and stays out
  // of the cache.
  auto placed = std::make_shared<SoundEnvelope>(*envelope);
  placed->soundOffset = document.getSoundtrackOffset();
  document.setSoundEnvelope(std::move(placed));
}

TempoEstimate detectTempo(const std::string& path, std::string* error)
{
  TempoEstimate estimate;
  constexpr int kRate = 44100;
  constexpr uint_t kHop = 512;
  const Aubio& a = aubio();
  if (!a.problem.empty()) {
    if (error != nullptr)
      *error = a.problem;
    return estimate;
  }
  SoundtrackReader reader;
  if (!reader.open(path.c_str(), kRate, 1, error, SoundtrackReader::Source::RegularFile))
    return estimate;
  char method[] = "default";
  aubio_tempo_t* tracker = a.newTempo(method, 2 * kHop, kHop, kRate);
  fvec_t* in = a.newVector(kHop);
  fvec_t* out = a.newVector(2);
  std::vector<double> beats;
  std::vector<float> samples(kHop);
  for (;;) {
    const int frames = reader.read(samples.data(), static_cast<int>(kHop));
    if (frames <= 0)
      break;
    // The tracker takes a whole hop each time, so a short block is filled up with silence.
    for (uint_t i = 0; i < kHop; i++)
      in->data[i] = i < static_cast<uint_t>(frames) ? samples[i] : 0.0f;
    a.tempoDo(tracker, in, out);
    if (out->data[0] != 0)
      beats.push_back(a.lastBeat(tracker));
  }
  a.deleteVector(out);
  a.deleteVector(in);
  a.deleteTempo(tracker);
  estimate.beats = static_cast<int>(beats.size());
  // With fewer than four beats only the count is reported; the other fields keep their defaults.
  if (beats.size() < 4)
    return estimate;
  // A first period: the median time between beats heard one after another.
  std::vector<double> intervals;
  for (size_t i = 1; i < beats.size(); i++)
    intervals.push_back(beats[i] - beats[i - 1]);
  // The median hardly feels a missed beat: beats at 0, 0.5, 1 and 2 s have intervals 0.5, 0.5 and
  // 1, and the middle one is 0.5.
  std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
  const double rough = intervals[intervals.size() / 2];
  if (!(rough > 0))
    return estimate;
  // Then the grid that fits every beat best: each beat numbered by the rough period from
  // the first, and a straight line through (number, time) by least squares, which is
  // finer than the tracker's steps of one hop.
  double sn = 0, st = 0, snn = 0, snt = 0;
  std::vector<double> numbers;
  for (double beat : beats) {
    // A missed beat leaves a gap in the numbers instead of bending the line: the beats above
    // become 0, 1, 2 and 4.
    const double number = std::round((beat - beats.front()) / rough);
    numbers.push_back(number);
    sn += number;
    st += beat;
    snn += number * number;
    snt += number * beat;
  }
  const double count = static_cast<double>(beats.size());
  // Zero only when all beats have the same number, which leaves no slope to fit. For the beats
  // above it is 4 * 21 - 7 * 7 = 35, the period (4 * 10.5 - 7 * 3.5) / 35 = 0.5 s and the start 0,
  // which makes 120 beats per minute.
  const double spread = count * snn - sn * sn;
  const double period = spread > 0 ? (count * snt - sn * st) / spread : rough;
  const double start = (st - period * sn) / count;
  if (!(period > 0))
    return estimate;
  estimate.beatsPerMinute = 60.0 / period;
  // Where the fitted line has number 0, which need not be exactly the time of the first beat
  // heard.
  estimate.firstBeat = start;
  // How sure: the share of the beats heard within a tenth of a period of the grid.
  int onGrid = 0;
  for (size_t i = 0; i < beats.size(); i++) {
    if (std::fabs(beats[i] - (start + numbers[i] * period)) < 0.1 * period)
      onGrid++;
  }
  estimate.confidence = onGrid / count;
  return estimate;
}
