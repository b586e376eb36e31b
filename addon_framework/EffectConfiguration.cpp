#include "EffectConfiguration.h"

#include "ColorMessage.h"

#include <cstring>

TrovixEffectConfiguration::TrovixEffectConfiguration(const char* addOnName, ParameterList parameters)
    : TrovixAddOnConfiguration(addOnName), parameters(parameters)
{
  for (size_t i = 0; i < parameters.count; i++) {
    const ParameterDeclaration& p = parameters.at(i);
    p.addDefault(*this, p);
  }
}

Color TrovixEffectConfiguration::colourAt(const char* name, double) const
{
  int index = 0;
  for (size_t i = 0; i < parameters.count && index < kMaxColours; i++) {
    const ParameterDeclaration& p = parameters.at(i);
    if (p.kind != ParameterKind::Colour)
      continue;
    if (std::strcmp(p.name, name) == 0)
      return colours[index];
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
    message.fill(colours[index++]);
  }
  if (index > 0)
    readings++;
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
