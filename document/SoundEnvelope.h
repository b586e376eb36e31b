#ifndef TROVIX_SOUND_ENVELOPE_H
#define TROVIX_SOUND_ENVELOPE_H

#include <cstddef>
#include <vector>

// The sound of a document's soundtrack as formulas read it: its loudness (LEVEL) and the
// loudness of eight octave bands (Band 0 to 7), each an envelope from 0 to 1 kept at a
// fixed rate from the start of the sound. The engine analyses the soundtrack once
// (SoundAnalysis.h); everything that renders the document reads the same values.
struct SoundEnvelope {
  static constexpr int kBands = 8;
  static constexpr double kRate = 1000; // values per second of the sound

  double soundOffset = 0; // the time in the sound at the document's time 0
  std::vector<float> level;
  std::vector<float> bands[kBands];

  // At a document time, between the two values around it; 0 outside the sound.
  double levelAt(double documentTime) const { return at(level, documentTime); }
  double bandAt(int band, double documentTime) const
  {
    return band >= 0 && band < kBands ? at(bands[band], documentTime) : 0.0;
  }

private:
  double at(const std::vector<float>& values, double documentTime) const
  {
    const double position = (documentTime + soundOffset) * kRate;
    if (!(position >= 0) || values.empty() || position > static_cast<double>(values.size() - 1))
      return 0.0;
    const std::size_t i = static_cast<size_t>(position);
    if (i + 1 >= values.size())
      return values[i];
    const double f = position - static_cast<double>(i);
    return values[i] + (values[i + 1] - values[i]) * f;
  }
};

#endif
