#ifndef TROVIX_WAVEFORM_H
#define TROVIX_WAVEFORM_H

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The soundtrack as the timeline draws it: the loudest sample of each hundredth of a
// second, read on a thread of its own so that a long sound never holds the window up.
class Waveform {
public:
  static constexpr double kBucketsPerSecond = 100;

  Waveform() = default;
  ~Waveform();
  Waveform(const Waveform&) = delete;
  Waveform& operator=(const Waveform&) = delete;

  // Reads `file` (empty: none) with `offset` the time in it at the document's time 0;
  // `ready` runs on the reading thread when it is done. Nothing happens when the sound
  // is the one read already.
  void read(const std::string& file, double offset, std::function<void()> ready);

  // The loudest sample (0 to 1) from document time `from` to `to`; 0 where there is no
  // sound (yet).
  float peak(double from, double to) const;
  bool empty() const;
  // Ends the reading thread, if any (its `ready` is not called then).
  void stopReading();

private:

  std::string fFile;
  double fOffset = 0;
  mutable std::mutex fMutex;
  std::vector<float> fPeaks; // from the sound's time 0
  std::atomic<bool> fStop{false};
  std::thread fThread;
};

#endif
