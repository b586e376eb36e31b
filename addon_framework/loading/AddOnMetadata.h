#ifndef TROVIX_ADDON_METADATA_H
#define TROVIX_ADDON_METADATA_H

#include "ParameterKind.h"
#include "SupportDefs.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class BMessage;

// The values that make sense for a parameter; either end may be open.
struct ParameterRange {
  std::optional<double> low, high;
  std::string outside;  // what happens outside it ("more is capped at 1000"); may be empty

  bool contains(double value) const;
  std::string text() const;  // "1 to 1000", "at least 0", "at most 1"
};

// One value of an enum parameter and what it stands for ("320 × 200").
struct ParameterChoice {
  int32 value = 0;
  std::string label;
};

struct ParameterMetadata {
  std::string name;  // the configuration field
  ParameterKind kind = ParameterKind::Formula;
  // The default, in the field of its kind: the text of formulas and files, the number
  // of numbers, integers, layers and enums, the channels (red, green, blue,
  // transparency) of colours.
  std::string defaultText;
  double defaultNumber = 0;
  std::array<double, 4> defaultColour{};
  std::optional<ParameterRange> range;
  std::string unit;                      // "seconds", "0-1 of the frame", ...; may be empty
  std::string meaning;                   // one line
  std::vector<ParameterChoice> choices;  // enum only
  std::string otherChoices;              // enum only: what any other value does

  // The default as a value of the kind.
  ParameterValue defaultValue() const;
  // The default as --set and the tables write it: "0.10", "10", "1,1,1,0".
  std::string defaultAsText() const;
  const ParameterChoice* choice(int32 value) const;
};

// The largest metadata file that is read (a real one takes a few KiB).
inline constexpr size_t kMaxMetadataBytes = size_t(1) << 20;

// The metadata file of an add-on: a JSON file beside the plug-in (OneColor.json beside
// OneColor.so), its format in docs/metadata.md. It describes the add-on for users; the
// add-on's own answers (getName(), getDescription(), its configuration) stay what they are.
class AddOnMetadata {
public:
  std::string name;         // the add-on's getName()
  std::string kind;         // "renderer" or "output"
  std::string summary;      // one line, for lists
  std::string description;  // one paragraph
  // Renderers: how many pictures of other layers it takes (0 makes its own, 1 changes
  // one, 2 mixes two); none when the file does not say.
  std::optional<int> inputs;
  std::vector<ParameterMetadata> parameters;  // in the order the configuration adds them

  const ParameterMetadata* parameter(const std::string& field) const;

  // Reads a metadata file; nullopt with the reason in `problem` ("<path>: not valid JSON: ...",
  // "<path>: parameters[2].kind: unknown kind "path"") when it cannot be read, is larger
  // than kMaxMetadataBytes or is not valid. Time and memory grow linearly with its size.
  static std::optional<AddOnMetadata> readFile(const std::string& path, std::string& problem);
  static std::optional<AddOnMetadata> fromJsonText(const std::string& text, const std::string& source,
                                                   std::string& problem);
  // The metadata file of an add-on file: ".../OneColor.so" -> ".../OneColor.json".
  static std::string pathFor(const std::string& addOnPath);

  // Where a configuration made by the add-on differs from the metadata: a field missing
  // from either side, of another type or with another default, and the fields in
  // another order. One line each; empty when they agree. "ADDONNAME" is the framework's, not a parameter.
  std::vector<std::string> differences(const BMessage& configuration) const;
  // Drops the descriptions of the fields that `configuration` does not hold as they say
  // (missing, of another type, with another default), so that the configuration's own
  // fields are taken by their types; answers differences(configuration) as it was.
  std::vector<std::string> keepWhatMatches(const BMessage& configuration);
};

#endif
