#ifndef TROVIX_PARAMETER_KIND_H
#define TROVIX_PARAMETER_KIND_H

// What a configuration field holds, for users. The message type follows from it:
// formulas, texts and files are strings, numbers doubles, integers, layers and enums
// int32 (an enum may also be an "ENUM" sub-message listing its choices), colours
// ColorMessages. Other is a field that no metadata describes and that is not a colour.
enum class ParameterKind {
  Formula,
  Number,
  Integer,
  Colour,
  Layer,
  PictureFile,
  OutputFile,
  SoundFile,
  Text,
  Enum,
  Other
};

#endif
