#ifndef TROVIX_EFFECT_CONFIGURATION_H
#define TROVIX_EFFECT_CONFIGURATION_H

#include "Color.h"
#include "EffectDeclaration.h"
#include "TrovixAddOnConfiguration.h"

#include <iterator>
#include <memory>
#include <type_traits>

namespace trovix_formula {
class CompiledFormula;
}

// Texts that many declarations share.
inline constexpr const char* kFrameUnit = "0–1 of the frame";
#define TROVIX_BEYOND_THE_FRAME \
  "points beyond the frame are passed on: Draw bitmap repeats its picture there, other effects answer them as they " \
  "answer any point"

// The configuration of an effect whose parameters are declared (EffectConfiguration
// below): it adds them with their defaults when it is made, and reads its colours when a
// rendering run starts.
class TrovixEffectConfiguration : public TrovixAddOnConfiguration {
public:
  // The colour parameter `name` at the local time `time`. Every colour an effect reads
  // comes from here: what the field held at the last startRendering, (0, 0, 0, 0) before
  // the first; (0, 0, 0, 0) for a name that is no colour parameter. A channel that holds
  // a text instead of a number is a formula, evaluated at `time` (with the words of the
  // event's document).
  Color colourAt(const char* name, double time) const;
  // Renewed by every startRendering of a configuration with colours. Values read from the
  // configuration are remembered under it and FieldsStamp() (EffectParameters): the colours
  // change only there.
  uint64 readingStamp() const { return readings; }
  // Whether a colour read at the last start of a run has a formula for a channel: its value
  // then goes by the time.
  bool coloursGoByTime() const;

  void startRendering() override; // reads the colours, in the order they are declared
  void endRendering() override;   // nothing

  const ParameterList& declarations() const { return parameters; }

protected:
  TrovixEffectConfiguration(const char* addOnName, ParameterList parameters);
  static constexpr int kMaxColours = 4;

private:
  // The formulas of a colour's channels (red, green, blue, transparency), null where the
  // channel is a number; shared by copies, read by every render thread.
  struct ChannelFormulas {
    std::shared_ptr<const trovix_formula::CompiledFormula> channel[4];
  };

  ParameterList parameters;
  Color colours[kMaxColours]; // of the colour parameters, in declaration order
  std::shared_ptr<const ChannelFormulas> formulas[kMaxColours]; // null: no channel is a formula
  uint64 readings = 0;
};

// Adds a declared parameter's field, holding its default, to a configuration (one for each
// type of field).
void addTextDefault(BMessage& configuration, const ParameterDeclaration& declaration);
void addNumberDefault(BMessage& configuration, const ParameterDeclaration& declaration);
void addWholeDefault(BMessage& configuration, const ParameterDeclaration& declaration);
void addColourDefault(BMessage& configuration, const ParameterDeclaration& declaration);

// A parameter kept in the configuration (edited, stored, described) that the effect does
// not read as it renders; it joins the declarations of any effect.
struct Kept {};

// The declaration of a parameter of an effect whose values at a time are a `Values`:
// where its value goes (a member of Values; none for a Kept parameter) and how it is
// read. Made by the functions below, then given a unit, a meaning and a range:
//   formula("DISTANCE", &Line::length, "0.10").within(0, 1, "...").in(kFrameUnit).means("...")
template <class V>
struct Parameter {
  using Values = V;
  using Read = void (*)(const TrovixEffectConfiguration& configuration, const Parameter& parameter, double time,
                        V& values);

  ParameterDeclaration declaration;
  Read read = nullptr;
  bool reads = false; // whether it is read (has a member), for constant expressions
  double V::*real = nullptr;
  int32 V::*whole = nullptr;
  Color V::*colour = nullptr;
  const char* V::*text = nullptr; // the message's own text, valid while the field is unchanged

  constexpr Parameter() = default;
  template <class W>
    requires std::is_same_v<W, Kept> && (!std::is_same_v<V, Kept>)
  constexpr Parameter(const Parameter<W>& kept) : declaration(kept.declaration)
  {
  }

  constexpr Parameter in(const char* unit) const
  {
    Parameter p = *this;
    p.declaration.unit = unit;
    return p;
  }
  constexpr Parameter means(const char* meaning) const
  {
    Parameter p = *this;
    p.declaration.meaning = meaning;
    return p;
  }
  constexpr Parameter atLeast(double low, const char* outside) const { return bounded(true, low, false, 0, outside); }
  constexpr Parameter atMost(double high, const char* outside) const { return bounded(false, 0, true, high, outside); }
  constexpr Parameter within(double low, double high, const char* outside) const
  {
    return bounded(true, low, true, high, outside);
  }
  constexpr Parameter missingIsPrevious() const
  {
    Parameter p = *this;
    p.declaration.missingColourIsPrevious = true;
    return p;
  }

private:
  constexpr Parameter bounded(bool hasLow, double low, bool hasHigh, double high, const char* outside) const
  {
    Parameter p = *this;
    p.declaration.hasLow = hasLow;
    p.declaration.low = low;
    p.declaration.hasHigh = hasHigh;
    p.declaration.high = high;
    p.declaration.outside = outside;
    return p;
  }
};

namespace effect_parameter {

// How each kind's value is read at a time. Formulas are evaluated through FindFormular,
// colours come from colourAt: the one place for each.
template <class V>
void formulaAt(const TrovixEffectConfiguration& c, const Parameter<V>& p, double time, V& values)
{
  values.*p.real = c.FindFormular(p.declaration.name, time);
}
template <class V>
void numberAt(const TrovixEffectConfiguration& c, const Parameter<V>& p, double, V& values)
{
  values.*p.real = c.FindDouble(p.declaration.name, 0);
}
template <class V>
void wholeAt(const TrovixEffectConfiguration& c, const Parameter<V>& p, double, V& values)
{
  values.*p.whole = c.FindInt32(p.declaration.name, 0);
}
template <class V>
void colourAt(const TrovixEffectConfiguration& c, const Parameter<V>& p, double time, V& values)
{
  values.*p.colour = c.colourAt(p.declaration.name, time);
}

template <class V>
void textAt(const TrovixEffectConfiguration& c, const Parameter<V>& p, double, V& values)
{
  values.*p.text = c.FindString(p.declaration.name, 0);
}

template <class V>
constexpr Parameter<V> declared(const char* name, ParameterKind kind, decltype(ParameterDeclaration::addDefault) add)
{
  Parameter<V> p;
  p.declaration.name = name;
  p.declaration.kind = kind;
  p.declaration.addDefault = add;
  return p;
}

} // namespace effect_parameter

// A formula: a text evaluated at the local time; its value is a double.
template <class V = Kept>
constexpr Parameter<V> formula(const char* name, double V::*member, const char* text)
{
  auto p = effect_parameter::declared<V>(name, ParameterKind::Formula, &addTextDefault);
  p.declaration.defaultText = text;
  p.real = member;
  p.read = member != nullptr ? &effect_parameter::formulaAt<V> : nullptr;
  p.reads = member != nullptr;
  return p;
}
constexpr Parameter<Kept> formula(const char* name, const char* text) { return formula<Kept>(name, nullptr, text); }

// A fixed number (a double).
template <class V = Kept>
constexpr Parameter<V> number(const char* name, double V::*member, double value)
{
  auto p = effect_parameter::declared<V>(name, ParameterKind::Number, &addNumberDefault);
  p.declaration.defaultNumber = value;
  p.real = member;
  p.read = member != nullptr ? &effect_parameter::numberAt<V> : nullptr;
  p.reads = member != nullptr;
  return p;
}
constexpr Parameter<Kept> number(const char* name, double value) { return number<Kept>(name, nullptr, value); }

// A fixed whole number (an int32).
template <class V>
constexpr Parameter<V> integer(const char* name, int32 V::*member, int32 value)
{
  auto p = effect_parameter::declared<V>(name, ParameterKind::Integer, &addWholeDefault);
  p.declaration.defaultNumber = value;
  p.whole = member;
  p.read = member != nullptr ? &effect_parameter::wholeAt<V> : nullptr;
  p.reads = member != nullptr;
  return p;
}

// An absolute layer number of the document (an int32), searched downward from there.
template <class V>
constexpr Parameter<V> layer(const char* name, int32 V::*member, int32 value)
{
  auto p = effect_parameter::declared<V>(name, ParameterKind::Layer, &addWholeDefault);
  p.declaration.defaultNumber = value;
  p.whole = member;
  p.read = member != nullptr ? &effect_parameter::wholeAt<V> : nullptr;
  p.reads = member != nullptr;
  return p.in("layer").atLeast(0, "a number that is no layer of the document shows the placeholder colour (red); "
                                  "the event's own layer or one above it may lead back to this event, which then "
                                  "answers the placeholder colour");
}

// A colour (a ColorMessage sub-message), read when a rendering run starts.
template <class V>
constexpr Parameter<V> colour(const char* name, Color V::*member, Color value)
{
  auto p = effect_parameter::declared<V>(name, ParameterKind::Colour, &addColourDefault);
  p.declaration.defaultColour[0] = value.red;
  p.declaration.defaultColour[1] = value.green;
  p.declaration.defaultColour[2] = value.blue;
  p.declaration.defaultColour[3] = value.transparency;
  p.colour = member;
  p.read = member != nullptr ? &effect_parameter::colourAt<V> : nullptr;
  p.reads = member != nullptr;
  return p.in("red, green, blue, transparency")
      .within(0, 1, "channels beyond 0 to 1 are passed on unclamped; a frame keeps only the low 8 bits of channel × "
                    "255, so they wrap round (1.5 shows as 126 of 255)");
}

// The path of a picture file (a string, not a formula).
template <class V>
constexpr Parameter<V> pictureFile(const char* name, const char* V::*member, const char* path)
{
  auto p = effect_parameter::declared<V>(name, ParameterKind::PictureFile, &addTextDefault);
  p.declaration.defaultText = path;
  p.text = member;
  p.read = &effect_parameter::textAt<V>;
  p.reads = true;
  return p;
}

// The configuration of an effect that declares its parameters in `Table`, a constant array
// of Parameter<Values>:
//   class Configuration : public EffectConfiguration<kParameters> {
//   public:
//     using EffectConfiguration::EffectConfiguration;
//   };
template <const auto& Table>
class EffectConfiguration : public TrovixEffectConfiguration {
public:
  using Values = typename std::remove_cvref_t<decltype(Table[0])>::Values;

  // Whether the values may stay the same for a whole rendering run: every parameter that is
  // read is a colour. When no channel of them is a formula either (coloursGoByTime()), the
  // configuration works them out when the run starts, once, and keeps them.
  static constexpr bool kFixedInRun = [] {
    for (const auto& p : Table) {
      if (p.reads && p.declaration.kind != ParameterKind::Colour)
        return false;
    }
    return true;
  }();

  explicit EffectConfiguration(const char* addOnName) : TrovixEffectConfiguration(addOnName, list())
  {
    static_assert(colourParameters() <= kMaxColours, "more colour parameters than a configuration keeps");
    if constexpr (kFixedInRun)
      fixed = valuesAt(0);
  }

  void startRendering() override
  {
    TrovixEffectConfiguration::startRendering();
    if constexpr (kFixedInRun)
      fixed = valuesAt(0);
  }

  // The values of the run (kFixedInRun only, and only while no colour goes by the time).
  const Values& fixedValues() const
    requires kFixedInRun
  {
    return fixed;
  }

  static ParameterList list() { return ParameterList{std::size(Table), &declarationAt}; }

  // The values at `time`, each read as its kind is, in declaration order; then what
  // Values works out from them once (prepare(), when it has one).
  static void resolve(const TrovixAddOnConfiguration& configuration, double time, Values& values)
  {
    const auto& c = static_cast<const TrovixEffectConfiguration&>(configuration);
    for (const auto& p : Table) {
      if (p.read != nullptr)
        p.read(c, p, time, values);
    }
    if constexpr (requires { values.prepare(); })
      values.prepare();
  }

  // The values at `time` at once, for the configuration's own queries.
  Values valuesAt(double time) const
  {
    Values values{};
    resolve(*this, time, values);
    return values;
  }

private:
  static constexpr int colourParameters()
  {
    int count = 0;
    for (const auto& p : Table)
      count += p.declaration.kind == ParameterKind::Colour;
    return count;
  }
  static const ParameterDeclaration& declarationAt(size_t index) { return Table[index].declaration; }

  struct None {};
  [[no_unique_address]] std::conditional_t<kFixedInRun, Values, None> fixed{};
};

#endif
