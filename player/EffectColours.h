#ifndef TROVIX_EFFECT_COLOURS_H
#define TROVIX_EFFECT_COLOURS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct BlockColour {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const BlockColour&) const = default;
};

// The colour of each effect's blocks: a hue per category (faders green, layer combiners
// orange, distortions purple, ...) and, within a category, effects told apart by steps of
// hue and lightness. An effect that is not loaded gets a grey.
class EffectColours {
public:
  struct Effect {
    std::string name;
    std::string category;
  };
  explicit EffectColours(const std::vector<Effect>& effects);
  // From the renderers the add-on registry holds.
  static EffectColours ofLoadedAddOns();

  BlockColour of(const std::string& effect) const;

private:
  std::map<std::string, BlockColour> colours;
};

#endif
