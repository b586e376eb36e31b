// tempo and track: the tempo formulas count BEAT and BAR by, and the tracks of keys they
// read as @NAME.
#include "Commands.h"
#include "DemoProject.h"
#include "DocumentFile.h"
#include "DocumentLock.h"
#include "DocumentMusic.h"
#include "HostError.h"
#include "NamedFile.h"
#include "SoundAnalysis.h"
#include "TextParse.h"

#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

// Track names in the document's order, separated by commas, for the message about an unknown
// track.
std::string trackList(const DemoProject& document)
{
  std::string list;
  for (const KeyTrack& track : document.getTracks())
    list += (list.empty() ? "" : ", ") + track.name();
  return list;
}

// The tempo detected in the document's soundtrack, with beat 0 on a beat heard.
Tempo detectedTempo(const DemoProject& document, const std::string& file, const Tempo& kept)
{
  if (document.getSoundtrackFile().empty())
    throw HostError(kExitBadInput, aboutFile(file, "has no soundtrack to detect a tempo in (give it one: trovix "
                                                   "soundtrack " + file + " SOUND)"));
  const std::string path = findNamedFile(document.getSoundtrackFile(), file);
  std::string error;
  const TempoEstimate estimate = detectTempo(path, &error);
  if (!error.empty())
    throw HostError(kExitIo, aboutFile(file, "soundtrack \"" + document.getSoundtrackFile() + "\": " + error));
  // Written as a negated range so that a NaN estimate, which fails both comparisons, is refused as
  // well.
  if (!(estimate.beatsPerMinute >= Tempo::kMinBeatsPerMinute && estimate.beatsPerMinute <= Tempo::kMaxBeatsPerMinute))
    throw HostError(kExitBadInput, aboutFile(file, "no steady beat is heard in the soundtrack (" +
                                                   std::to_string(estimate.beats) + " beats found); set the tempo "
                                                   "with: trovix tempo " + file + " BPM"));
  // Starting from the tempo passed in keeps its beats per bar; only the rate and the offset come
  // from the sound.
  Tempo tempo = kept;
  // Two decimals are kept, so 127.9963 becomes 128. The period below uses the rounded rate, which
  // is the one that gets saved.
  tempo.beatsPerMinute = std::round(estimate.beatsPerMinute * 100) / 100;
  // The document time of a beat heard, as near after 0 as a beat falls.
  const double period = 60.0 / tempo.beatsPerMinute;
  // Subtracting the soundtrack's offset turns a time in the sound into document time. fmod keeps
  // the sign of its first argument, hence the correction below: at 120 BPM the period is 0.5, and
  // a first beat at 0.3 with an offset of 1 gives -0.7, then -0.2, then 0.3.
  tempo.offset = std::fmod(estimate.firstBeat - document.getSoundtrackOffset(), period);
  if (tempo.offset < 0)
    tempo.offset += period;
  tempo.offset = std::round(tempo.offset * 1000) / 1000;
  std::cout << file << ": detected " << formatNumber(tempo.beatsPerMinute) << " BPM from " << estimate.beats
            << " beats heard, " << std::lround(estimate.confidence * 100) << " % of them on that tempo's beats\n";
  return tempo;
}

} // namespace

// Shows, removes or changes the tempo, depending on the options. Contradictory options are refused
// before the document is locked or loaded.
void tempoCommand(const TempoOptions& o)
{
  const bool changes = !o.bpm.empty() || !o.offset.empty() || !o.beatsPerBar.empty() || o.detect;
  if (o.remove && changes)
    throw HostError(kExitBadInput, "--remove: give either a tempo or --remove");
  if (o.detect && !o.bpm.empty())
    throw HostError(kExitBadInput, "--detect: give either BPM or --detect");
  // Taken before loading and held until the command returns, so that the load, the change and the
  // save form one step for other holders of the lock. Merely showing the tempo takes no lock.
  std::optional<DocumentLock> lock;
  if (o.remove || changes)
    lock.emplace(o.file);
  auto document = loadDocument(o.file);
  if (!o.remove && !changes) {
    std::cout << o.file << ": "
              << (document->getTempo() ? "tempo " + tempoText(*document->getTempo())
                                       : std::string("no tempo (BEAT and BAR count as at 120 BPM from 0 s, 4 beats a "
                                                     "bar)"))
              << '\n';
    return;
  }
  if (o.remove) {
    document->setTempo(std::nullopt);
    saveDocument(*document, o.file);
    std::cout << o.file << ": tempo removed\n";
    return;
  }
  // An offset or beats per bar alone can only amend an existing tempo; without one, the rate must
  // come from BPM or --detect.
  if (!document->getTempo() && o.bpm.empty() && !o.detect)
    throw HostError(kExitBadInput, aboutFile(o.file, "has no tempo to change (give the beats per minute too)"));
  // Fields without an option keep the document's values, or the defaults when it has no tempo yet.
  Tempo tempo = document->tempoOrDefault();
  if (!o.bpm.empty()) {
    tempo.beatsPerMinute = numberOption("BPM", o.bpm);
    if (!(tempo.beatsPerMinute >= Tempo::kMinBeatsPerMinute && tempo.beatsPerMinute <= Tempo::kMaxBeatsPerMinute))
      throw HostError(kExitBadInput, "BPM: " + o.bpm + " is out of range (" + formatNumber(Tempo::kMinBeatsPerMinute) +
                                         " to " + formatNumber(Tempo::kMaxBeatsPerMinute) + ")");
  }
  if (!o.beatsPerBar.empty())
    tempo.beatsPerBar = intOption("--beats-per-bar", o.beatsPerBar, 1, Tempo::kMaxBeatsPerBar);
  // Detection comes after --beats-per-bar, which it carries through, and before --offset, so that
  // an offset given by the user replaces the detected one.
  if (o.detect)
    tempo = detectedTempo(*document, o.file, tempo);
  if (!o.offset.empty()) {
    tempo.offset = numberOption("--offset", o.offset);
    // Negative offsets are allowed within the limit, and the negated comparison also refuses NaN.
    if (!(std::fabs(tempo.offset) <= DemoProject::kMaxTime))
      throw HostError(kExitBadInput, "--offset: " + o.offset + " is out of range (at most " +
                                         formatNumber(DemoProject::kMaxTime) + " s either way)");
  }
  document->setTempo(tempo);
  saveDocument(*document, o.file);
  std::cout << o.file << ": tempo " << tempoText(tempo) << '\n';
}

// Without a name it lists the tracks; with a name it shows that track, removes it, or sets the
// given keys in it.
void trackCommand(const TrackOptions& o)
{
  if (o.name.empty() && (o.remove || !o.keys.empty()))
    throw HostError(kExitBadInput, "NAME: which track (trovix track FILE NAME --key T=V ...)");
  if (o.remove && !o.keys.empty())
    throw HostError(kExitBadInput, "--remove: give either keys or --remove");
  if (!o.name.empty() && !KeyTrack::validName(o.name))
    throw HostError(kExitBadInput, "NAME: \"" + o.name + "\" is no track name (letters, digits and _, not starting "
                                                         "with a digit, at most 40)");
  // The keys are parsed before the lock and the load, so a malformed one ends the command before
  // the document is touched.
  std::vector<TrackKey> keys;
  for (const std::string& text : o.keys) {
    const auto key = parseTrackKey(text);
    if (!key)
      throw HostError(kExitBadInput, "--key: '" + text + "' is not T=V[:step|:linear|:smooth|:ramp] (T in seconds, "
                                                         "or in beats with b: 4b=1)");
    keys.push_back(*key);
  }
  std::optional<DocumentLock> lock;
  if (o.remove || !keys.empty())
    lock.emplace(o.file);
  auto document = loadDocument(o.file);
  const int index = o.name.empty() ? -1 : document->trackIndex(o.name);
  if (o.name.empty()) {
    if (document->getTracks().empty())
      std::cout << o.file << ": no tracks\n";
    for (const KeyTrack& track : document->getTracks())
      std::cout << o.file << ": track " << trackText(track) << '\n';
    return;
  }
  // A missing track is an error only when there are no keys, since keys create it. Past this
  // check, removing and showing can rely on index being valid.
  if (index < 0 && keys.empty())
    throw HostError(kExitBadInput, aboutFile(o.file, "has no track \"" + o.name + "\"" +
                                                     (document->getTracks().empty()
                                                          ? std::string(" (it has none)")
                                                          : " (tracks: " + trackList(*document) + ")")));
  if (o.remove) {
    // Removal is refused while formulas still read the track, as they would be left naming a track
    // that is gone.
    const std::vector<std::string> readers = formulasReadingTrack(*document, o.name);
    if (!readers.empty()) {
      std::string list;
      for (const std::string& r : readers)
        list += (list.empty() ? "" : "; ") + r;
      throw HostError(kExitBadInput, aboutFile(o.file, "track \"" + o.name + "\" is read by " + list +
                                                       ": change those formulas first"));
    }
    // A copy, because the message is printed after the track has left the document.
    const std::string name = document->getTracks()[static_cast<size_t>(index)].name();
    document->removeTrack(o.name);
    saveDocument(*document, o.file);
    std::cout << o.file << ": track " << name << " removed\n";
    return;
  }
  if (keys.empty()) {
    std::cout << o.file << ": track " << trackText(document->getTracks()[static_cast<size_t>(index)]) << '\n';
    return;
  }
  // The keys go into a copy or a new track, and the document changes only at setTrack.
  KeyTrack track = index >= 0 ? document->getTracks()[static_cast<size_t>(index)] : KeyTrack(o.name);
  // Each given key counts as an addition here, before it is known where it falls among the
  // existing ones.
  if (track.keys().size() + keys.size() > KeyTrack::kMaxKeys)
    throw HostError(kExitBadInput, "--key: a track holds at most " + std::to_string(KeyTrack::kMaxKeys) + " keys");
  // Key times may be in seconds or in beats (4b=1), and it takes a tempo to relate the two.
  for (const TrackKey& key : keys)
    track.setKey(key, document->tempoOrDefault());
  // Read before the move below, which leaves track unfit for use.
  const std::string name = track.name();
  document->setTrack(std::move(track));
  saveDocument(*document, o.file);
  // The index is looked up again because a track just created had none before.
  std::cout << o.file << ": track " << trackText(document->getTracks()[static_cast<size_t>(document->trackIndex(name))])
            << '\n';
}
