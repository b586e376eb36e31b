#ifndef TROVIX_TEMPO_H
#define TROVIX_TEMPO_H

// The tempo of a document: beats per minute, the document time of beat 0 and the beats
// of a bar. Formulas read it as BEAT (the document time in beats since beat 0, a real
// number) and BAR (the same in bars); keys of tracks may be placed on beats.
struct Tempo {
  double beatsPerMinute = 120;
  double offset = 0; // seconds: the document time of beat 0
  int beatsPerBar = 4;

  double beatsAt(double documentTime) const { return (documentTime - offset) * beatsPerMinute / 60.0; }
  double barsAt(double documentTime) const { return beatsAt(documentTime) / beatsPerBar; }
  double timeOfBeat(double beat) const { return offset + beat * 60.0 / beatsPerMinute; }

  bool operator==(const Tempo&) const = default;

  // What a document takes: 1 to 1000 beats per minute, 1 to 64 beats a bar.
  static constexpr double kMinBeatsPerMinute = 1;
  static constexpr double kMaxBeatsPerMinute = 1000;
  static constexpr int kMaxBeatsPerBar = 64;
  bool valid() const;
};

#endif
