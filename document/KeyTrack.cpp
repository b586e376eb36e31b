/*
 * Keeps the keys of a track in time order, finds the track's value at a time and turns single keys
 * into text and back. Keys may be given in seconds or in beats, so their order depends on the
 * tempo: placeKeys sorts them and stores their seconds, and valueAt searches only those stored
 * seconds. The constructor and setKey end with placeKeys; after a tempo change the caller has to
 * run it again.
 */
#include "KeyTrack.h"

#include <algorithm>
#include <charconv>
#include <cmath>

bool Tempo::valid() const
{
  // A NaN is refused as well, because every comparison with it is false.
  return beatsPerMinute >= kMinBeatsPerMinute && beatsPerMinute <= kMaxBeatsPerMinute && std::isfinite(offset) &&
         std::fabs(offset) <= 1e6 && beatsPerBar >= 1 && beatsPerBar <= kMaxBeatsPerBar;
}

namespace {

// Indexed by the number of the Interpolation, so the order must be that of the enum;
// interpolationNamed also counts on four entries.
const char* const interpolationNames[] = {"step", "linear", "smooth", "ramp"};

// A finite number that is the whole text, as std::from_chars reads it.
std::optional<double> number(const std::string& text)
{
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "1.5x" leaves at before end and is
  // refused. It does read "inf" and "nan", which isfinite then turns away.
  if (error != std::errc() || at != end || text.empty() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string shortest(double value)
{
  // to_chars without a precision writes the fewest digits that read back as the same double, at
  // most 24 characters.
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

} // namespace

const char* interpolationName(Interpolation interpolation)
{
  return interpolationNames[static_cast<int>(interpolation)];
}

std::optional<Interpolation> interpolationNamed(const std::string& name)
{
  for (int i = 0; i < 4; i++) {
    if (name == interpolationNames[i])
      return static_cast<Interpolation>(i);
  }
  return std::nullopt;
}

KeyTrack::KeyTrack(std::string name, std::vector<TrackKey> keys, const Tempo& tempo)
    : trackName(std::move(name)), keyList(std::move(keys))
{
  // The later of keys at the same time wins, as setKey would have it.
  std::stable_sort(keyList.begin(), keyList.end(), [](const TrackKey& a, const TrackKey& b) {
    // Sorting by unit and then by number puts equal keys side by side, and the stable sort leaves
    // them in the order given, so the loop below keeps the last: of 1=5 and 1=7 only 1=7 stays.
    return a.inBeats != b.inBeats ? a.inBeats < b.inBeats : a.time < b.time;
  });
  std::vector<TrackKey> distinct;
  for (const TrackKey& key : keyList) {
    if (!distinct.empty() && distinct.back().inBeats == key.inBeats && distinct.back().time == key.time)
      distinct.back() = key;
    else
      distinct.push_back(key);
  }
  keyList = std::move(distinct);
  placeKeys(tempo);
}

void KeyTrack::setKey(const TrackKey& key, const Tempo& tempo)
{
  // Keys are the same by unit and number, not by moment: a key on a beat and one in seconds may
  // fall on the same second and both stay.
  const auto same = std::find_if(keyList.begin(), keyList.end(),
                                 [&](const TrackKey& k) { return k.inBeats == key.inBeats && k.time == key.time; });
  if (same != keyList.end())
    *same = key;
  else
    keyList.push_back(key);
  placeKeys(tempo);
}

void KeyTrack::placeKeys(const Tempo& tempo)
{
  std::stable_sort(keyList.begin(), keyList.end(),
                   [&](const TrackKey& a, const TrackKey& b) { return a.seconds(tempo) < b.seconds(tempo); });
  // keySeconds[i] must stay the time of keyList[i], in ascending order, for the binary search in
  // valueAt.
  keySeconds.resize(keyList.size());
  for (size_t i = 0; i < keyList.size(); i++)
    keySeconds[i] = keyList[i].seconds(tempo);
}

double KeyTrack::valueAt(double t) const
{
  if (keyList.empty())
    return 0.0;
  // The last key at or before t.
  const auto after = std::upper_bound(keySeconds.begin(), keySeconds.end(), t);
  if (after == keySeconds.begin())
    return keyList.front().value;
  // With keys at 0, 2 and 4 seconds and t = 2, after points at the 4, so k is 1: a key counts from
  // its exact time on.
  const size_t k = static_cast<size_t>(after - keySeconds.begin()) - 1;
  if (k + 1 >= keyList.size())
    return keyList.back().value;
  const TrackKey& from = keyList[k];
  const double v0 = from.value;
  const double v1 = keyList[k + 1].value;
  const double span = keySeconds[k + 1] - keySeconds[k];
  if (from.toNext == Interpolation::Step || !(span > 0))
    return v0;
  // From value 10 at 0 s to 20 at 4 s, t = 1 gives f = 0.25: linear answers 12.5, smooth 11.5625
  // (f becomes 0.15625) and ramp 10.625 (f becomes 0.0625).
  double f = (t - keySeconds[k]) / span;
  switch (from.toNext) {
  case Interpolation::Smooth:
    f = f * f * (3.0 - 2.0 * f);
    break;
  case Interpolation::Ramp:
    f = f * f;
    break;
  default:
    break;
  }
  return v0 + (v1 - v0) * f;
}

bool KeyTrack::validName(const std::string& name)
{
  if (name.empty() || name.size() > 40 || (name[0] >= '0' && name[0] <= '9'))
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::optional<TrackKey> parseTrackKey(const std::string& text)
{
  // "4b=1:linear" splits into "4b" and "1:linear"; the colon then cuts off the interpolation and
  // the "b" sets inBeats, leaving 4 and 1 for number. An empty part, as in "b=1" or "4=1:", makes
  // the whole text invalid.
  const size_t equals = text.find('=');
  if (equals == std::string::npos)
    return std::nullopt;
  std::string time = text.substr(0, equals);
  std::string value = text.substr(equals + 1);
  TrackKey key;
  const size_t colon = value.find(':');
  if (colon != std::string::npos) {
    const auto interpolation = interpolationNamed(value.substr(colon + 1));
    if (!interpolation)
      return std::nullopt;
    key.toNext = *interpolation;
    value.resize(colon);
  }
  if (!time.empty() && time.back() == 'b') {
    key.inBeats = true;
    time.pop_back();
  }
  const auto t = number(time);
  const auto v = number(value);
  // The limit holds for the number as written, in seconds or beats; the value need only be finite.
  if (!t || !v || std::fabs(*t) > 1e6)
    return std::nullopt;
  key.time = *t;
  key.value = *v;
  return key;
}

std::string trackKeyText(const TrackKey& key)
{
  return shortest(key.time) + (key.inBeats ? "b" : "") + "=" + shortest(key.value) + ":" +
         interpolationName(key.toNext);
}
