#ifndef TROVIX_PARAMETER_KIND_H
#define TROVIX_PARAMETER_KIND_H

#include "Color.h"
#include "Message.h"
#include "SupportDefs.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <string>
#include <variant>

// A value as a configuration field holds it: a text, a whole number, a number or a colour.
using ParameterValue = std::variant<std::string, int32, double, Color>;

// The callables for each type of a ParameterValue in one, for std::visit:
//   std::visit(EachForm{[](const std::string& text) {...}, [](int32 whole) {...}, ...}, value)
template <class... Forms>
struct EachForm : Forms... {
  using Forms::operator()...;
};
template <class... Forms>
EachForm(Forms...) -> EachForm<Forms...>;

// What a configuration field holds, for users, and how the message keeps it: formulas,
// texts and files are strings; numbers doubles; integers, layers and enums int32 (an enum
// may also be an "ENUM" sub-message listing its choices, whose "SELECTEDINDEX" is its
// value); colours ColorMessages. Other is a field that no metadata describes and that is
// not a colour. Everything that differs from one kind to another is told here; the rest of
// the system asks the kind.
class ParameterKind {
public:
  static const ParameterKind Formula;
  static const ParameterKind Number;
  static const ParameterKind Integer;
  static const ParameterKind Colour;
  static const ParameterKind Layer;
  static const ParameterKind PictureFile;
  static const ParameterKind OutputFile;
  static const ParameterKind SoundFile;
  static const ParameterKind Text;
  static const ParameterKind Enum;
  static const ParameterKind Other;

  // "formula", "number", "integer", "colour", "layer", "picture file", "output file",
  // "sound file", "text", "enum", "message".
  constexpr const char* name() const { return traits().name; }
  // Kept as a string: formulas, files and texts.
  constexpr bool isText() const { return traits().form == Form::Text; }
  // A text evaluated at a time.
  constexpr bool isFormula() const;
  // A path that cannot be empty: picture and output files (a sound file may be: no sound).
  constexpr bool needsFileName() const;
  // A single number, as a constant formula, a number, an integer or an enum holds it, that
  // a range or the choices speak of. Layers are checked against the document instead.
  bool isRangedNumber() const;
  // Held as an int32 or a double.
  constexpr bool isNumeric() const { return traits().form == Form::Whole || traits().form == Form::Real; }
  // How the message keeps it, for people: "a string", "a double", "an int32", "an int32, or
  // an \"ENUM\" message", "a colour message"; "" for Other.
  constexpr const char* keptAs() const { return traits().keptAs; }

  // The value where nothing was set: "", 0, 0.0 or (0, 0, 0, 0); none for Other. Its type
  // is the type of every value of the kind.
  std::optional<ParameterValue> neutral() const;
  // Whether the message has a field of that name holding a value of this kind.
  bool holds(const BMessage& message, const char* field) const;
  // The value an effect or the host reads from the field as this kind: a text, an int32
  // (through an "ENUM" message's "SELECTEDINDEX"), a double, the channels of a colour
  // message; a field that is missing or of another type reads as neutral(). None for Other.
  std::optional<ParameterValue> read(const BMessage& message, const char* field) const;

  static std::optional<ParameterKind> named(std::string_view name);
  // What a field is by its type alone, where nothing describes it: a string a formula, an
  // int32 an integer, a double a number, a "COLOR" message a colour; Other for anything else.
  static ParameterKind ofField(const BMessage& message, const char* field);

  friend constexpr bool operator==(ParameterKind a, ParameterKind b) { return a.id == b.id; }

private:
  enum class Id : unsigned char {
    Formula, Number, Integer, Colour, Layer, PictureFile, OutputFile, SoundFile, Text, Enum, Other
  };
  enum class Form : unsigned char { Text, Whole, Real, Colour, None };
  struct Traits {
    const char* name;
    Form form;
    const char* keptAs;
  };

  constexpr explicit ParameterKind(Id id) : id(id) {}
  static const Traits kTraits[];
  constexpr const Traits& traits() const { return kTraits[static_cast<int>(id)]; }
  static type_code typeOf(const BMessage& message, const char* field);
  static bool isColourMessage(const BMessage& message, const char* field);

  Id id;
};

inline constexpr ParameterKind ParameterKind::Formula{Id::Formula};
inline constexpr ParameterKind ParameterKind::Number{Id::Number};
inline constexpr ParameterKind ParameterKind::Integer{Id::Integer};
inline constexpr ParameterKind ParameterKind::Colour{Id::Colour};
inline constexpr ParameterKind ParameterKind::Layer{Id::Layer};
inline constexpr ParameterKind ParameterKind::PictureFile{Id::PictureFile};
inline constexpr ParameterKind ParameterKind::OutputFile{Id::OutputFile};
inline constexpr ParameterKind ParameterKind::SoundFile{Id::SoundFile};
inline constexpr ParameterKind ParameterKind::Text{Id::Text};
inline constexpr ParameterKind ParameterKind::Enum{Id::Enum};
inline constexpr ParameterKind ParameterKind::Other{Id::Other};

constexpr bool ParameterKind::isFormula() const { return *this == Formula; }
constexpr bool ParameterKind::needsFileName() const { return *this == PictureFile || *this == OutputFile; }
inline bool ParameterKind::isRangedNumber() const { return *this != Layer && (isFormula() || isNumeric()); }

inline constexpr ParameterKind::Traits ParameterKind::kTraits[] = {
    {"formula", Form::Text, "a string"},
    {"number", Form::Real, "a double"},
    {"integer", Form::Whole, "an int32"},
    {"colour", Form::Colour, "a colour message"},
    {"layer", Form::Whole, "an int32"},
    {"picture file", Form::Text, "a string"},
    {"output file", Form::Text, "a string"},
    {"sound file", Form::Text, "a string"},
    {"text", Form::Text, "a string"},
    {"enum", Form::Whole, "an int32, or an \"ENUM\" message"},
    {"message", Form::None, ""},
};

inline type_code ParameterKind::typeOf(const BMessage& message, const char* field)
{
  type_code type = 0;
  return message.GetInfo(field, &type) == B_OK ? type : 0;
}

inline bool ParameterKind::isColourMessage(const BMessage& message, const char* field)
{
  BMessage sub;
  if (message.FindMessage(field, &sub) != B_OK)
    return false;
  const char* classType = sub.FindString("CLASSTYPE");
  return classType != nullptr && std::strcmp(classType, "COLOR") == 0;
}

inline std::optional<ParameterValue> ParameterKind::neutral() const
{
  switch (traits().form) {
  case Form::Text: return ParameterValue(std::string());
  case Form::Whole: return ParameterValue(int32(0));
  case Form::Real: return ParameterValue(0.0);
  case Form::Colour: return ParameterValue(Color());
  case Form::None: break;
  }
  return std::nullopt;
}

inline bool ParameterKind::holds(const BMessage& message, const char* field) const
{
  const type_code type = typeOf(message, field);
  if (type == 0)
    return false;
  switch (traits().form) {
  case Form::Text: return type == B_STRING_TYPE;
  case Form::Whole: return type == B_INT32_TYPE || (*this == Enum && type == B_MESSAGE_TYPE);
  case Form::Real: return type == B_DOUBLE_TYPE;
  case Form::Colour: return type == B_MESSAGE_TYPE && isColourMessage(message, field);
  case Form::None: break;
  }
  return true;
}

// A colour is read as ColorMessage::fill reads it: a missing channel, or a missing message,
// reads as 0.
inline std::optional<ParameterValue> ParameterKind::read(const BMessage& message, const char* field) const
{
  switch (traits().form) {
  case Form::Text: {
    const char* text = message.FindString(field);
    return ParameterValue(std::string(text != nullptr ? text : ""));
  }
  case Form::Whole: {
    if (typeOf(message, field) != B_MESSAGE_TYPE)
      return ParameterValue(message.FindInt32(field));
    BMessage choices;
    message.FindMessage(field, &choices);
    return ParameterValue(choices.FindInt32("SELECTEDINDEX"));
  }
  case Form::Real: return ParameterValue(message.FindDouble(field));
  case Form::Colour: {
    BMessage colour;
    message.FindMessage(field, &colour);
    return ParameterValue(Color(colour.FindDouble("RED"), colour.FindDouble("GREEN"), colour.FindDouble("BLUE"),
                                colour.FindDouble("TRANSPARITY")));
  }
  case Form::None: break;
  }
  return std::nullopt;
}

inline std::optional<ParameterKind> ParameterKind::named(std::string_view name)
{
  for (const ParameterKind k : {Formula, Number, Integer, Colour, Layer, PictureFile, OutputFile, SoundFile, Text,
                                Enum, Other}) {
    if (name == k.name())
      return k;
  }
  return std::nullopt;
}

inline ParameterKind ParameterKind::ofField(const BMessage& message, const char* field)
{
  switch (typeOf(message, field)) {
  case B_STRING_TYPE: return Formula;
  case B_INT32_TYPE: return Integer;
  case B_DOUBLE_TYPE: return Number;
  case B_MESSAGE_TYPE: return isColourMessage(message, field) ? Colour : Other;
  default: return Other;
  }
}

#endif
