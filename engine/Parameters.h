#ifndef TROVIX_PARAMETERS_H
#define TROVIX_PARAMETERS_H

#include "AddOnMetadata.h"
#include "SupportDefs.h"

#include <cstddef>
#include <string>
#include <vector>

class BMessage;
class Color;
class DemoScriptEvent;
class FormulaContext;
class TrovixAddOnConfiguration;

// The metadata of the add-on that made a configuration (by its "ADDONNAME"), and that of
// one of its fields; null when the add-on is not loaded, has no metadata or does not
// describe the field.
const AddOnMetadata* metadataOf(const BMessage& configuration);
const ParameterMetadata* parameterMetadata(const BMessage& configuration, const std::string& field);

// The kind of a parameter field: as the add-on's metadata describes it; without
// metadata by the field's type: strings are formulas, int32 fields integers, doubles
// numbers, colour records colours, other messages Other.
ParameterKind parameterKind(const BMessage& configuration, const std::string& field);
// The same with the field's metadata at hand (null when there is none).
ParameterKind parameterKind(const BMessage& configuration, const std::string& field,
                            const ParameterMetadata* described);

// The field holds a value of the type its kind is kept in: a text for formulas and file
// names, an int32 for integers and layers, an int32 or an "ENUM" record for enums, a
// double for numbers, a colour record for colours (Other: anything). A document edited
// by hand or damaged may hold another; reading it then gives the neutral value.
bool holdsItsKind(const BMessage& configuration, const std::string& field, ParameterKind kind);

// The text a field holds; "" when it holds none.
std::string textParameter(const BMessage& configuration, const std::string& field);

// The parameter fields of a configuration in their order ("ADDONNAME" left out).
std::vector<std::string> parameterNames(const BMessage& configuration);

// The parameter field a name given by a user means: the field of that name, else the one
// field whose name differs from it only in case ("levels" for "LEVELS"); "" when none.
std::string parameterNamed(const BMessage& configuration, const std::string& name);
// Why no parameter is called `name`, with the likely one: "no such parameter; did you
// mean LEVELS? (parameters: LEVELS)", or "no such parameter of OWNER; ..." with `owner`.
std::string noParameterText(const BMessage& configuration, const std::string& name, const std::string& owner = "");

// Sets one field (named as parameterNamed finds it) from its text form by its kind: a formula (checked with the
// evaluator), a file name, a whole number (integers, layers, enums), a number, or a
// colour "r,g,b,t". Throws HostError (bad input) saying what is wrong; the message is
// then unchanged.
void setParameter(BMessage& configuration, const std::string& field, const std::string& text);
// The same for a configuration whose formulas may read the words of its document (an
// event's): a formula is checked with them.
void setParameter(TrovixAddOnConfiguration& configuration, const std::string& field, const std::string& text);
// The same for a copy of an event's configuration, with the words of the event's document
// (its configuration's getFormulaContext(); null: the language's words alone).
void setParameter(BMessage& configuration, const std::string& field, const std::string& text,
                  const FormulaContext* context);

// "FIELD=VALUE": splits and sets; returns the field's own name.
std::string setAssignment(BMessage& configuration, const std::string& assignment);
std::string setAssignment(TrovixAddOnConfiguration& configuration, const std::string& assignment);

// What is likely wrong with the value a field now holds, one line each: a constant
// outside the range its metadata gives ("TRACES = 5000 is outside 1 to 1000: more is
// capped at 1000"), an enum value that is none of its choices, a formula that divides
// whole numbers or uses ^ between them.
std::vector<std::string> valueWarnings(const BMessage& configuration, const std::string& field);

// Longest formula text that --set and the JSON import accept. The evaluator's 78-term
// limit bounds its work per term, but blanks are free: a cap on the text keeps one
// evaluation short.
inline constexpr size_t kMaxFormulaLength = 4096;

// Why a formula is rejected, with advice on how to write it where the mistake is a
// common one; "" when the evaluator accepts it (and it is no longer than
// kMaxFormulaLength).
// With a context (an event's configuration), the words of its document are known too.
std::string formulaProblem(const std::string& text, const FormulaContext* context = nullptr);

// The value of an integer, layer or enum field (an enum kept as an "ENUM" sub-message: its
// "SELECTEDINDEX").
int32 wholeParameter(const BMessage& configuration, const std::string& field);

// The text form of a field's value, the one setParameter reads.
std::string formatParameter(const BMessage& configuration, const std::string& field);

// Reads "r,g,b,t"; false when the text is not four finite numbers.
bool parseColour(const std::string& text, Color& out);

// The names of a colour record's channels, in order.
inline constexpr const char* kColourChannels[4] = {"RED", "GREEN", "BLUE", "TRANSPARITY"};
// A colour whose channels may each be a formula instead of a number (inside a document):
// "0.5+0.5*Pulse BEAT,0,0,0". The four parts are split at the commas outside brackets
// (Min(a,b) is one part). A colour record of numbers where every part is a number, else
// texts in place of the formulas' numbers; throws HostError naming the field (bad input)
// for a part that is neither a number nor a formula the context accepts.
BMessage colourRecord(const std::string& field, const std::string& text, const FormulaContext* context);
// The parts of a colour text, split as colourRecord splits it; none unless there are four.
std::vector<std::string> colourParts(const std::string& text);
// The text of a colour record's channel: its number, or its formula's text.
std::string colourChannelText(const BMessage& colour, int channel);

// Warnings about layer parameters of the event that name its own layer or one above it
// (or no layer at all): such requests may come back to the event, which then answers the
// placeholder colour. Also a "Displace in time" event in a document of fewer than 16
// layers: it looks from layer 15 down, so it only ever shows the placeholder.
std::vector<std::string> layerNumberWarnings(const DemoScriptEvent& event);

#endif
