#ifndef TROVIX_KEY_TRACK_H
#define TROVIX_KEY_TRACK_H

#include "Tempo.h"

#include <optional>
#include <string>
#include <vector>

// A named track of keys, as sync trackers keep them: each key is a value at a time
// (seconds of the document, or a beat of its tempo) with the way to the next key. A
// formula reads the track's value at the document time as @NAME.
//
// Between two keys the value goes from the first key's value to the next one's by the
// first key's interpolation, with t the fraction of the way from one key's time to the
// next: step keeps the first value, linear goes by t, smooth by t²(3 − 2t), ramp by t².
// Before the first key the track holds the first value, from the last key on the last
// value; a track without keys reads 0.
enum class Interpolation { Step, Linear, Smooth, Ramp };

const char* interpolationName(Interpolation interpolation); // "step", "linear", ...
std::optional<Interpolation> interpolationNamed(const std::string& name);

struct TrackKey {
  double time = 0; // seconds, or beats when inBeats
  bool inBeats = false;
  double value = 0;
  Interpolation toNext = Interpolation::Step;

  double seconds(const Tempo& tempo) const { return inBeats ? tempo.timeOfBeat(time) : time; }
  bool operator==(const TrackKey&) const = default;
};

class KeyTrack {
public:
  KeyTrack() = default;
  explicit KeyTrack(std::string name) : trackName(std::move(name)) {}
  // A track of these keys, placed by the tempo (keys at the same time: the later wins).
  KeyTrack(std::string name, std::vector<TrackKey> keys, const Tempo& tempo);

  const std::string& name() const { return trackName; }
  const std::vector<TrackKey>& keys() const { return keyList; }

  // Adds a key, or replaces the key at the same time (the same number in the same unit).
  void setKey(const TrackKey& key, const Tempo& tempo);
  // Puts the keys in the order of their times under the tempo (after a tempo change,
  // keys on beats may move past keys in seconds).
  void placeKeys(const Tempo& tempo);

  double valueAt(double documentTime) const;

  bool operator==(const KeyTrack& other) const { return trackName == other.trackName && keyList == other.keyList; }

  // A track's name: letters, digits and "_", not starting with a digit, at most 40.
  static bool validName(const std::string& name);
  static constexpr size_t kMaxKeys = 100000;

private:
  std::string trackName;
  std::vector<TrackKey> keyList;
  std::vector<double> keySeconds; // the keys' times in seconds, as placeKeys found them
};

// "T=V[:interpolation]": T in seconds, or in beats with a "b" suffix ("4b=1:linear");
// the interpolation step when not given. None for anything else.
std::optional<TrackKey> parseTrackKey(const std::string& text);
// The text form parseTrackKey reads.
std::string trackKeyText(const TrackKey& key);

#endif
