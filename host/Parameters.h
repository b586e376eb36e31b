#ifndef TROVIX_PARAMETERS_H
#define TROVIX_PARAMETERS_H

#include <cstddef>
#include <string>
#include <vector>

class BMessage;
class Color;
class DemoScriptEvent;

// Kinds of the parameter fields of a configuration, by their message type.
enum class ParameterKind { Formula, Path, Integer, Number, Colour, Other };

ParameterKind parameterKind(const BMessage& configuration, const std::string& field);

// The parameter fields of a configuration in their order ("ADDONNAME" left out).
std::vector<std::string> parameterNames(const BMessage& configuration);

// Sets one field from its text form by the field's type: a formula (checked with the
// evaluator), a path ("FILENAME"), a whole number, a number, or a colour "r,g,b,t".
// Throws HostError (bad input) saying what is wrong; the message is then unchanged.
void setParameter(BMessage& configuration, const std::string& field, const std::string& text);

// "FIELD=VALUE": splits and sets.
void setAssignment(BMessage& configuration, const std::string& assignment);

// Longest formula text that --set and the JSON import accept. The evaluator's 78-term
// limit bounds its work per term, but blanks are free: a cap on the text keeps one
// evaluation short.
inline constexpr size_t kMaxFormulaLength = 4096;

// Why a formula is rejected, or "" when the evaluator accepts it (and it is no longer
// than kMaxFormulaLength).
std::string formulaProblem(const std::string& text);

// The text form of a field's value, the one setParameter reads.
std::string formatParameter(const BMessage& configuration, const std::string& field);

// Reads "r,g,b,t"; false when the text is not four finite numbers.
bool parseColour(const std::string& text, Color& out);

// Warnings about layer-number parameters of the event that name its own layer or one
// above it (or no layer at all): such requests may come back to the event, which then
// answers the placeholder colour. Also a "Displace in time" event in a document of fewer
// than 16 layers: it looks from layer 15 down, so it only ever shows the placeholder.
std::vector<std::string> layerNumberWarnings(const DemoScriptEvent& event);

#endif
