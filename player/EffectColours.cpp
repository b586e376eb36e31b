/*
 * Works out a colour for each effect name up front and keeps them in a map. The constructor groups
 * the effects by category, sorts each group and spreads its hues around the category's own, with
 * fromHsl turning the result into bytes. ofLoadedAddOns() feeds it from the registry; of() only
 * looks names up, so effects loaded later need a new object.
 */
#include "EffectColours.h"

#include "AddOnRegistry.h"
#include "TrovixAddOn.h"

#include <algorithm>
#include <cmath>

namespace {

// Hue (degrees) and saturation of each category's blocks.
struct CategoryLook {
  const char* category;
  double hue;
  double saturation;
};
constexpr CategoryLook kLooks[] = {
    {"Single", 212, 0.55},          {"Faders", 128, 0.5},  {"Layer combiners", 30, 0.65},
    {"Distortion", 282, 0.45},      {"Zoomers", 178, 0.55}, {"Plasma's", 322, 0.55},
    {"Alpha", 52, 0.6},             {"Support", 0, 0.0},   {"Zbuffer", 0, 0.6},
};
constexpr CategoryLook kOther = {"", 20, 0.25};

// The double fmod brings negative hues into range: -7 becomes 353. Hue 212, saturation 0.55 and
// lightness 0.42 give c 0.462, x 0.2156 and m 0.189, hence red 48, green 103, blue 166.
BlockColour fromHsl(double hue, double saturation, double lightness)
{
  hue = std::fmod(std::fmod(hue, 360) + 360, 360);
  const double c = (1 - std::fabs(2 * lightness - 1)) * saturation;
  const double x = c * (1 - std::fabs(std::fmod(hue / 60, 2) - 1));
  const double m = lightness - c / 2;
  double r = 0, g = 0, b = 0;
  if (hue < 60) { r = c; g = x; }
  else if (hue < 120) { r = x; g = c; }
  else if (hue < 180) { g = c; b = x; }
  else if (hue < 240) { g = x; b = c; }
  else if (hue < 300) { r = x; b = c; }
  else { r = c; b = x; }
  const auto channel = [m](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v + m, 0.0, 1.0) * 255)); };
  return BlockColour{channel(r), channel(g), channel(b)};
}

} // namespace

EffectColours::EffectColours(const std::vector<Effect>& effects)
{
  std::map<std::string, std::vector<std::string>> byCategory;
  for (const Effect& e : effects)
    byCategory[e.category].push_back(e.name);
  for (auto& [category, names] : byCategory) {
    // Sorting makes the colours independent of load order, though one more name still shifts its
    // whole category.
    std::sort(names.begin(), names.end());
    CategoryLook look = kOther;
    for (const CategoryLook& l : kLooks) {
      if (category == l.category)
        look = l;
    }
    const double count = static_cast<double>(names.size());
    // Three effects get offsets -14, 0 and 14, a single one 0.
    for (size_t i = 0; i < names.size(); i++) {
      // Hues 14 degrees apart around the category's, lightness alternating: neighbours
      // in a category differ in both.
      const double offset = (static_cast<double>(i) - (count - 1) / 2) * 14;
      const double lightness = i % 2 == 0 ? 0.42 : 0.58;
      const double saturation = look.saturation > 0 ? look.saturation : 0;
      // Without saturation a hue would not show, so greys step through lightness 0.35, 0.43, 0.51
      // and 0.59; the fifth repeats the first.
      colours[names[i]] = fromHsl(look.hue + (look.saturation > 0 ? offset : 0),
                                  saturation, look.saturation > 0 ? lightness : 0.35 + 0.08 * static_cast<double>(i % 4));
    }
  }
}

EffectColours EffectColours::ofLoadedAddOns()
{
  std::vector<Effect> effects;
  for (const LoadedAddOn* addOn : AddOnRegistry::instance().renderers()) {
    if (addOn->addOn != nullptr)
      effects.push_back(Effect{addOn->addOn->getName(), addOn->addOn->getCategory()});
  }
  return EffectColours(effects);
}

BlockColour EffectColours::of(const std::string& effect) const
{
  const auto found = colours.find(effect);
  return found != colours.end() ? found->second : BlockColour{96, 96, 96};
}
