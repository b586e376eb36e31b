#ifndef TROVIX_SOUND_ANALYSIS_H
#define TROVIX_SOUND_ANALYSIS_H

// The soundtrack as formulas read it (LEVEL, Band n) and its tempo as aubio hears it.

#include "SoundEnvelope.h"

#include <memory>
#include <string>

class DemoProject;

// The envelopes of a sound file: decoded to one channel at 48 kHz; LEVEL follows |sample|
// (rising with a 10 ms time constant, falling with 200 ms), Band n the same of the sound
// through two band-pass filters of one octave around the middle of 60·2ⁿ to 120·2ⁿ Hz;
// kept at SoundEnvelope::kRate values a second, clamped to 0..1. One thread, a fixed
// order of operations: the same values wherever and however often it runs.
//
// The result is kept in the cache directory ($XDG_CACHE_HOME/trovix/sound, else
// ~/.cache/trovix/sound), named by the file's path, size and time of change, so a sound
// is analysed once; a cache that cannot be written only costs the time. Null, with the
// reason in *error, when the file cannot be read.
std::shared_ptr<const SoundEnvelope> soundEnvelopeOf(const std::string& path, std::string* error);

// Gives a document whose formulas read the sound its soundtrack's envelopes (the file
// found as the document names it, beside `documentPath`). A soundtrack that cannot be
// read: one warning on stderr, and the words read 0.
void analyseSoundtrack(DemoProject& document, const std::string& documentPath);

struct TempoEstimate {
  double beatsPerMinute = 0; // 0: no tempo found
  double confidence = 0;     // the share of the beats heard that fall on the tempo's grid
  double firstBeat = 0;      // seconds into the sound: where a beat of the grid falls
  int beats = 0;             // how many beats were heard
};

// The tempo of a sound file from the beats aubio's beat tracker hears: the grid of
// evenly spaced beats that fits them best (least squares). beatsPerMinute 0 when fewer
// than four beats are heard, and with the reason in *error when the file cannot be read.
TempoEstimate detectTempo(const std::string& path, std::string* error);

#endif
