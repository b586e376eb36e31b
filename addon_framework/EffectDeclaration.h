#ifndef TROVIX_EFFECT_DECLARATION_H
#define TROVIX_EFFECT_DECLARATION_H

#include "ParameterKind.h"

#include <cstddef>

class BMessage;

// One parameter of an effect as people and tools see it. An effect declares each of its
// parameters once, in its own source (Parameter, EffectConfiguration.h); the fields and
// defaults of its configuration, the metadata file beside its plug-in (docs/metadata.md),
// the effect docs, the host's kinds and range warnings and the frei0r parameters all come
// from these declarations.
struct ParameterDeclaration {
  const char* name = "";
  ParameterKind kind = ParameterKind::Formula;
  // The default, in the form of the kind: the text of formulas and files, the number of
  // numbers, integers and layers, the channels (red, green, blue, transparency) of colours.
  const char* defaultText = "";
  double defaultNumber = 0;
  double defaultColour[4] = {};
  // The values that make sense (either end may be open) and what happens beyond them.
  bool hasLow = false;
  bool hasHigh = false;
  double low = 0;
  double high = 0;
  const char* outside = "";
  const char* unit = "";    // "seconds", "0–1 of the frame", ...; may be empty
  const char* meaning = ""; // one line
  // A colour missing from the configuration reads as the colour read before it instead of
  // (0, 0, 0, 0): the colours are read through one message (Make gradiant).
  bool missingColourIsPrevious = false;
  // Adds the field, holding its default, to a configuration.
  void (*addDefault)(BMessage& configuration, const ParameterDeclaration& declaration) = nullptr;
};

// The identity of an effect add-on.
struct EffectInfo {
  const char* name;        // getName()
  const char* category;    // getCategory(); null keeps the framework's, "uncategorised"
  const char* summary;     // one line, for lists
  const char* description; // one paragraph for users: what it does, what it looks at
};

// The declarations of an effect's parameters, in the order its configuration adds them.
struct ParameterList {
  size_t count = 0;
  const ParameterDeclaration& (*at)(size_t index) = nullptr;
};

// What an effect's metadata file says of it.
struct EffectDescription {
  EffectInfo info;
  // How many pictures of other layers it takes: 0 makes pictures of its own, 1 changes
  // one (the picture beneath, or that of a chosen layer or moment), 2 mixes two layers.
  int inputs;
  ParameterList parameters;
};

// Defined by every effect add-on (TROVIX_EFFECT, EffectShapes.h); the metadata writer
// built beside the add-on asks it (addon_framework/metadata).
const EffectDescription& trovixEffectDescription();

#endif
