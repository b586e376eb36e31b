/*
 * Reduces a sound to one peak per bucket on a background thread and answers loudness queries from
 * those peaks. A new read first joins the old thread, then empties the shared peaks; the reader
 * fills a private list and publishes it under the mutex that queries take.
 */
#include "Waveform.h"

#include "SoundtrackReader.h"

#include <algorithm>
#include <cmath>

namespace {

// Enough of a rate for the loudness seen on a timeline; fast to decode and mix.
constexpr int kReadRate = 8000;

} // namespace

Waveform::~Waveform() { stopReading(); }

void Waveform::stopReading()
{
  fStop = true;
  if (fThread.joinable())
    fThread.join();
  // Cleared only after the join, or the old thread could miss the request; left set, it would end
  // the next read at once.
  fStop = false;
}

void Waveform::read(const std::string& file, double offset, std::function<void()> ready)
{
  if (file == fFile && offset == fOffset)
    return;
  stopReading();
  fFile = file;
  fOffset = offset;
  {
    std::lock_guard lock(fMutex);
    fPeaks.clear();
  }
  if (file.empty()) {
    if (ready)
      ready();
    return;
  }
  fThread = std::thread([this, file, ready = std::move(ready)] {
    SoundtrackReader reader;
    if (!reader.open(file.c_str(), kReadRate, 1, nullptr, SoundtrackReader::Source::RegularFile))
      return;
    // 8000 / 100 gives 80 samples per bucket, so a block of 50 buckets is 4000 samples, half a
    // second.
    const int perBucket = static_cast<int>(kReadRate / kBucketsPerSecond);
    std::vector<float> samples(perBucket * 50);
    std::vector<float> peaks;
    int got = 0;
    while (!fStop && (got = reader.read(samples.data(), static_cast<int>(samples.size()))) > 0) {
      for (int at = 0; at < got; at += perBucket) {
        float loudest = 0;
        for (int i = at; i < std::min(got, at + perBucket); i++)
          loudest = std::max(loudest, std::fabs(samples[i]));
        peaks.push_back(loudest);
      }
      // Full blocks add 50 peaks, so this holds once per 2000 peaks, every 20 seconds of sound.
      if (peaks.size() % 2000 < 50) { // now and then, so a long sound shows as it comes
        std::lock_guard lock(fMutex);
        fPeaks = peaks;
      }
    }
    {
      std::lock_guard lock(fMutex);
      fPeaks = std::move(peaks);
    }
    if (!fStop && ready)
      ready();
  });
}

float Waveform::peak(double from, double to) const
{
  std::lock_guard lock(fMutex);
  const double first = (from + fOffset) * kBucketsPerSecond;
  const double last = (to + fOffset) * kBucketsPerSecond;
  if (fPeaks.empty() || last < 0 || first >= static_cast<double>(fPeaks.size()))
    return 0;
  const size_t begin = static_cast<size_t>(std::max(0.0, std::floor(first)));
  // At least one bucket is covered: from and to both 0.25 with no offset give 25 up to 26, not an
  // empty range.
  const size_t end = std::min(fPeaks.size(), static_cast<size_t>(std::max(std::ceil(last), first + 1)));
  float loudest = 0;
  for (size_t i = begin; i < end; i++)
    loudest = std::max(loudest, fPeaks[i]);
  return loudest;
}

bool Waveform::empty() const
{
  std::lock_guard lock(fMutex);
  return fPeaks.empty();
}
