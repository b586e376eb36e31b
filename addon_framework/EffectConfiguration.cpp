/*
 * Gives an effect's configuration its declared defaults and answers its colours at a given time.
 * Construction runs the addDefault of each declaration; startRendering later copies the colour
 * fields into colours and compiles channels that hold text, and colourAt reads only those two
 * results. An edited colour field therefore shows only after the next startRendering.
 */
#include "EffectConfiguration.h"

#include "ColorMessage.h"
#include "CompiledFormula.h"

#include <cstring>

namespace {

// Same order as ChannelFormulas::channel and the pointer array in colourAt: index k must mean one
// channel in all three.
constexpr const char* kChannels[4] = {"RED", "GREEN", "BLUE", "TRANSPARITY"};

} // namespace

TrovixEffectConfiguration::TrovixEffectConfiguration(const char* addOnName, ParameterList parameters)
    : TrovixAddOnConfiguration(addOnName), parameters(parameters)
{
  for (size_t i = 0; i < parameters.count; i++) {
    const ParameterDeclaration& p = parameters.at(i);
    p.addDefault(*this, p);
  }
}

Color TrovixEffectConfiguration::colourAt(const char* name, double time) const
{
  // Counts colour parameters only, as startRendering does: declared as number, colour, number,
  // colour, the last one has slot 1.
  int index = 0;
  for (size_t i = 0; i < parameters.count && index < kMaxColours; i++) {
    const ParameterDeclaration& p = parameters.at(i);
    if (p.kind != ParameterKind::Colour)
      continue;
    if (std::strcmp(p.name, name) == 0) {
      if (formulas[index] == nullptr)
        return colours[index];
      // Works on a copy, so the numbers read at the start of the run stay untouched.
      Color c = colours[index];
      double* channels[4] = {&c.red, &c.green, &c.blue, &c.transparency};
      for (int k = 0; k < 4; k++) {
        if (const auto& formula = formulas[index]->channel[k])
          *channels[k] = formula->valueAt(time, getFormulaContext());
      }
      return c;
    }
    index++;
  }
  return Color();
}

// A colour is FindColor of its name: a fresh colour message (all zeros) replaced by the
// field's; a colour that is missing as its previous one keeps the message read before. A
// configuration without colours changes nothing here.
void TrovixEffectConfiguration::startRendering()
{
  ColorMessage message;
  int index = 0;
  for (size_t i = 0; i < parameters.count && index < kMaxColours; i++) {
    const ParameterDeclaration& p = parameters.at(i);
    if (p.kind != ParameterKind::Colour)
      continue;
    if (!p.missingColourIsPrevious)
      message = ColorMessage();
    FindMessage(p.name, &message);
    message.fill(colours[index]);
    // Channels that hold texts are formulas; the numbers of the others are as read.
    std::shared_ptr<ChannelFormulas> channels;
    for (int k = 0; k < 4; k++) {
      type_code type = 0;
      if (message.GetInfo(kChannels[k], &type) != B_OK || type != B_STRING_TYPE)
        continue;
      if (channels == nullptr)
        channels = std::make_shared<ChannelFormulas>();
      channels->channel[k] =
          std::make_shared<trovix_formula::CompiledFormula>(message.FindString(kChannels[k], 0), getFormulaContext());
    }
    // Stores null when no channel is text, which also drops formulas left from an earlier run.
    formulas[index++] = std::move(channels);
  }
  // Values resolved between a field's edit and this call hold the old colours under the new fields
  // stamp; a raised count keeps them from being reused.
  if (index > 0)
    readings++;
}

bool TrovixEffectConfiguration::coloursGoByTime() const
{
  // Slots beyond the declared colours stay null, so scanning the whole array is correct.
  for (const auto& channels : formulas) {
    if (channels != nullptr)
      return true;
  }
  return false;
}

void TrovixEffectConfiguration::endRendering() {}

void addTextDefault(BMessage& configuration, const ParameterDeclaration& p)
{
  configuration.AddString(p.name, p.defaultText);
}

void addNumberDefault(BMessage& configuration, const ParameterDeclaration& p)
{
  configuration.AddDouble(p.name, p.defaultNumber);
}

void addWholeDefault(BMessage& configuration, const ParameterDeclaration& p)
{
  configuration.AddInt32(p.name, static_cast<int32>(p.defaultNumber));
}

void addColourDefault(BMessage& configuration, const ParameterDeclaration& p)
{
  const double* c = p.defaultColour;
  ColorMessage colour(Color(c[0], c[1], c[2], c[3]));
  configuration.AddMessage(p.name, &colour);
}
