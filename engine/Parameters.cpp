/*
 * Reads, sets, checks and prints the fields of an add-on's configuration by name and as text. A
 * field's ParameterKind, taken from the add-on's metadata or else from the stored field, decides
 * how its text is parsed, stored and shown. The setParameter and setAssignment overloads differ in
 * where the formula context comes from and lead to one setField, which finds the field, checks the
 * text and only then replaces the value. Setting refuses with HostError, while valueWarnings and
 * layerNumberWarnings only describe values. Colours go through colourRecord, which keeps each
 * channel as a number or a formula.
 */
#include "Parameters.h"

#include "AddOnRegistry.h"
#include "Color.h"
#include "ColorMessage.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "FormulaAdvice.h"
#include "HostError.h"
#include "Message.h"
#include "NameSuggestions.h"
#include "TextParse.h"
#include "TrovixAddOnConfiguration.h"

#include <cstring>
#include <optional>
#include <strings.h>

namespace {

// Holds the add-on's name, by which metadataOf finds the metadata. parameterNames leaves it out,
// so it is neither listed nor settable as a parameter.
constexpr const char* kNameField = "ADDONNAME";

// Tells an enum kept as a sub-message from one kept as a plain int32; the two need different calls
// to read and write.
bool isMessageField(const BMessage& configuration, const std::string& field)
{
  type_code type = 0;
  return configuration.GetInfo(field.c_str(), &type) == B_OK && type == B_MESSAGE_TYPE;
}

std::string knownFields(const BMessage& configuration)
{
  std::string list;
  for (const std::string& name : parameterNames(configuration))
    list += (list.empty() ? "" : ", ") + name;
  return list.empty() ? "it has none" : list;
}

HostError badValue(const std::string& field, const std::string& why)
{
  return HostError(kExitBadInput, field + ": " + why);
}

} // namespace

const AddOnMetadata* metadataOf(const BMessage& configuration)
{
  return AddOnRegistry::instance().metadataFor(configuration.FindString(kNameField));
}

// Null when the add-on has no metadata; callers then go by the stored field alone.
const ParameterMetadata* parameterMetadata(const BMessage& configuration, const std::string& field)
{
  const AddOnMetadata* metadata = metadataOf(configuration);
  return metadata != nullptr ? metadata->parameter(field) : nullptr;
}

ParameterKind parameterKind(const BMessage& configuration, const std::string& field)
{
  return parameterKind(configuration, field, parameterMetadata(configuration, field));
}

ParameterKind parameterKind(const BMessage& configuration, const std::string& field,
                            const ParameterMetadata* described)
{
  type_code type = 0;
  // The stored field comes first: metadata for a field that this configuration does not have still
  // gives Other. For a field that is there, the described kind wins over the one its stored type
  // suggests.
  if (configuration.GetInfo(field.c_str(), &type) != B_OK)
    return ParameterKind::Other;
  return described != nullptr ? described->kind : ParameterKind::ofField(configuration, field.c_str());
}

bool holdsItsKind(const BMessage& configuration, const std::string& field, ParameterKind kind)
{
  return kind.holds(configuration, field.c_str());
}

// A field without text reads as "", so callers need no null check.
std::string textParameter(const BMessage& configuration, const std::string& field)
{
  const char* text = configuration.FindString(field.c_str());
  return text != nullptr ? text : "";
}

// The names come in the configuration's own order, which is also the order of listings and
// suggestions in messages.
std::vector<std::string> parameterNames(const BMessage& configuration)
{
  std::vector<std::string> names;
  const int32 count = configuration.CountNames(B_ANY_TYPE);
  for (int32 i = 0; i < count; i++) {
    const char* name = nullptr;
    type_code type = 0;
    if (configuration.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK && std::strcmp(name, kNameField) != 0)
      names.emplace_back(name);
  }
  return names;
}

std::string formulaProblem(const std::string& text, const FormulaContext* context)
{
  // The length is checked first, so an overlong text is not handed to the evaluator. An empty
  // answer means the formula is accepted.
  if (text.size() > kMaxFormulaLength)
    return "longer than " + std::to_string(kMaxFormulaLength) + " characters";
  return formulaRejection(text, context);
}

bool parseColour(const std::string& text, Color& out)
{
  double channel[4];
  size_t begin = 0;
  for (int i = 0; i < 4; i++) {
    const size_t comma = text.find(',', begin);
    // The first three channels must end at a comma and the fourth must not: "1,0.5,0" fails at the
    // third for want of a comma, "1,0,0,0,0" at the fourth because one is left.
    if ((i < 3) == (comma == std::string::npos))
      return false;
    std::string part = text.substr(begin, (i < 3 ? comma : text.size()) - begin);
    while (!part.empty() && part.front() == ' ')
      part.erase(part.begin());
    while (!part.empty() && part.back() == ' ')
      part.pop_back();
    const auto value = parseNumber(part);
    if (!value)
      return false;
    channel[i] = *value;
    begin = comma + 1;
  }
  // Written only when all four channels have parsed, so a refused text leaves the caller's colour
  // as it was.
  out = Color(channel[0], channel[1], channel[2], channel[3]);
  return true;
}

std::string parameterNamed(const BMessage& configuration, const std::string& name)
{
  const std::vector<std::string> fields = parameterNames(configuration);
  std::string found;
  for (const std::string& field : fields) {
    // An exact match wins even after a match without case was noted: with fields Size and SIZE,
    // "SIZE" finds the second.
    if (field == name)
      return field;
    // A line feed marks the name as ambiguous and, not being empty, stays so for further matches:
    // with Size and SIZE, "size" ends as "\n" and the answer is "".
    if (strcasecmp(field.c_str(), name.c_str()) == 0)
      found = found.empty() ? field : "\n"; // two that differ only in case: neither
  }
  return found == "\n" ? "" : found;
}

std::string noParameterText(const BMessage& configuration, const std::string& name, const std::string& owner)
{
  // Asked for without quotes, so the text reads: no such parameter; did you mean WIDTH?
  // (parameters: WIDTH, HEIGHT).
  const std::string meant = didYouMean(name, parameterNames(configuration), "");
  return "no such parameter" + (owner.empty() ? "" : " of " + owner) + (meant.empty() ? "" : "; " + meant) +
         " (parameters: " + knownFields(configuration) + ")";
}

namespace {

void setField(BMessage& configuration, const FormulaContext* context, const std::string& typedName,
              const std::string& text)
{
  // From here on the field's own spelling is used, since the typed name may differ from it in
  // case.
  const std::string field = parameterNamed(configuration, typedName);
  if (field.empty())
    throw badValue(typedName, noParameterText(configuration, typedName));
  const ParameterKind kind = parameterKind(configuration, field);
  // Covers fields that are formulas as a whole; formulas in a colour's channels are checked by
  // colourRecord, which can name the channel.
  if (kind.isFormula()) {
    const std::string problem = formulaProblem(text, context);
    if (!problem.empty())
      throw badValue(field, "formula \"" + text + "\" rejected: " + problem);
  }
  if (kind.needsFileName() && text.empty())
    throw badValue(field, "a file name is needed");
  // Only the type held by the neutral value matters: it picks the branch of the visit below, and
  // the value itself is not used. A kind without one has no text form to set.
  const std::optional<ParameterValue> neutral = kind.neutral();
  if (!neutral)
    throw badValue(field, "this parameter cannot be set here");
  // The text read as a value of the kind's type, and written as the field keeps it.
  const char* name = field.c_str();
  std::visit(EachForm{[&](const std::string&) { configuration.ReplaceString(name, text.c_str()); },
                      [&](int32) {
                        // The range is checked before the cast, so 3000000000 is refused and not
                        // cut to 32 bits.
                        const auto value = parseInteger(text);
                        if (!value || *value < INT32_MIN || *value > INT32_MAX)
                          throw badValue(field, "'" + text + "' is not a whole number");
                        if (!isMessageField(configuration, field)) {
                          configuration.ReplaceInt32(name, static_cast<int32>(*value));
                          return;
                        }
                        // An enum kept as an "ENUM" sub-message: its selected index changes.
                        BMessage choices;
                        // The sub-message is read into a local copy, so the new index reaches the
                        // configuration only through ReplaceMessage below; the other entries go
                        // back as they were read.
                        configuration.FindMessage(name, &choices);
                        if (!choices.HasField("SELECTEDINDEX", B_INT32_TYPE))
                          throw badValue(field, "this parameter cannot be set here");
                        choices.ReplaceInt32("SELECTEDINDEX", static_cast<int32>(*value));
                        configuration.ReplaceMessage(name, &choices);
                      },
                      [&](double) {
                        const auto value = parseNumber(text);
                        if (!value)
                          throw badValue(field, "'" + text + "' is not a number");
                        configuration.ReplaceDouble(name, *value);
                      },
                      [&](const Color&) {
                        // Throws for a text that is no colour, before the field is touched.
                        const BMessage message = colourRecord(field, text, context);
                        configuration.ReplaceMessage(name, &message);
                      }},
             *neutral);
}

std::string assign(BMessage& configuration, const FormulaContext* context, const std::string& assignment)
{
  // Split at the first equals sign, so the value may hold more of them: "TEXT=a=b" sets TEXT to
  // "a=b". "TEXT=" passes an empty value on, while "=5" is refused.
  const auto equals = assignment.find('=');
  if (equals == std::string::npos || equals == 0)
    throw HostError(kExitBadInput, "'" + assignment + "' is not FIELD=VALUE");
  setField(configuration, context, assignment.substr(0, equals), assignment.substr(equals + 1));
  // Answers the field's own spelling, not the typed one: "width=640" gives "WIDTH" when that is
  // the field. The name is known to match here, since setField has thrown otherwise.
  return parameterNamed(configuration, assignment.substr(0, equals));
}

} // namespace

void setParameter(BMessage& configuration, const std::string& field, const std::string& text)
{
  // Without a context, a colour must be four plain numbers; colourRecord refuses formulas in its
  // channels.
  setField(configuration, nullptr, field, text);
}

// Chosen by the static type of the argument: the same object passed as a BMessage goes to the
// overload above and loses its formula context.
void setParameter(TrovixAddOnConfiguration& configuration, const std::string& field, const std::string& text)
{
  setField(configuration, configuration.getFormulaContext(), field, text);
}

void setParameter(BMessage& configuration, const std::string& field, const std::string& text,
                  const FormulaContext* context)
{
  setField(configuration, context, field, text);
}

std::string setAssignment(BMessage& configuration, const std::string& assignment)
{
  return assign(configuration, nullptr, assignment);
}

std::string setAssignment(TrovixAddOnConfiguration& configuration, const std::string& assignment)
{
  return assign(configuration, configuration.getFormulaContext(), assignment);
}

namespace {

// The one number a field holds: a number, an integer or enum, or a formula that is just
// a number; none for anything else.
std::optional<double> constantValue(const BMessage& configuration, const std::string& field, ParameterKind kind)
{
  // Texts, file names and colours have no single number to hold against a range or a list of
  // choices, so they end here.
  if (!kind.isRangedNumber())
    return std::nullopt;
  return std::visit(EachForm{[](const std::string& text) {
                               // Spaces around the number do not count: " 5 " is the constant 5,
                               // while "BEAT*2" is no constant and gets no range check.
                               std::string trimmed = text;
                               while (!trimmed.empty() && trimmed.front() == ' ')
                                 trimmed.erase(trimmed.begin());
                               while (!trimmed.empty() && trimmed.back() == ' ')
                                 trimmed.pop_back();
                               return parseNumber(trimmed);
                             },
                             [](int32 whole) { return std::optional<double>(whole); },
                             [](double number) { return std::optional<double>(number); },
                             [](const Color&) { return std::optional<double>(); }},
                    *kind.read(configuration, field.c_str()));
}

} // namespace

std::vector<std::string> valueWarnings(const BMessage& configuration, const std::string& field)
{
  std::vector<std::string> warnings;
  const ParameterKind kind = parameterKind(configuration, field);
  // Does not end the checks: a formula that is just a number goes on to the range check below.
  if (kind == ParameterKind::Formula) {
    const char* text = configuration.FindString(field.c_str());
    for (const std::string& w : formulaWarnings(text != nullptr ? text : ""))
      warnings.push_back(field + ": " + w);
  }
  const ParameterMetadata* described = parameterMetadata(configuration, field);
  // A colour has four numbers instead of one, so it is checked here and returns early. One warning
  // covers it, however many channels are outside the range.
  if (described != nullptr && described->range && kind == ParameterKind::Colour) {
    ColorMessage message;
    configuration.FindMessage(field.c_str(), &message);
    Color c;
    message.fill(c);
    const ParameterRange& range = *described->range;
    if (!range.contains(c.red) || !range.contains(c.green) || !range.contains(c.blue) ||
        !range.contains(c.transparency))
      warnings.push_back(field + " = " + formatParameter(configuration, field) + " has channels outside " +
                         range.text() + (range.outside.empty() ? "" : ": " + range.outside));
    return warnings;
  }
  const std::optional<double> value = constantValue(configuration, field, kind);
  if (described == nullptr || !value)
    return warnings;
  const std::string shown = field + " = " + formatNumber(*value);
  // With choices 0 and 1, a value of 2 warns and lists both with their labels. The range is looked
  // at only when this test has not already warned, so one value gives at most one of the two
  // warnings.
  if (kind == ParameterKind::Enum && described->choice(static_cast<int32>(*value)) == nullptr) {
    std::string choices;
    for (const ParameterChoice& c : described->choices)
      choices += (choices.empty() ? "" : ", ") + std::to_string(c.value) + ": " + c.label;
    warnings.push_back(shown + " is none of the choices (" + choices + ")" +
                       (described->otherChoices.empty() ? "" : ": it gives " + described->otherChoices));
  } else if (described->range && !described->range->contains(*value)) {
    warnings.push_back(shown + " is outside " + described->range->text() +
                       (described->range->outside.empty() ? "" : ": " + described->range->outside));
  }
  return warnings;
}

// Reads an enum or integer from either place where setField writes it: the field itself, or
// SELECTEDINDEX in its sub-message.
int32 wholeParameter(const BMessage& configuration, const std::string& field)
{
  if (!isMessageField(configuration, field))
    return configuration.FindInt32(field.c_str());
  BMessage choices;
  configuration.FindMessage(field.c_str(), &choices);
  return choices.FindInt32("SELECTEDINDEX");
}

std::string formatParameter(const BMessage& configuration, const std::string& field)
{
  const std::optional<ParameterValue> value = parameterKind(configuration, field).read(configuration, field.c_str());
  // A kind that cannot be read as one value is shown by this placeholder, so listings still have
  // something to print.
  if (!value)
    return "(message)";
  return std::visit(EachForm{[](const std::string& text) { return "\"" + text + "\""; },
                             [](int32 whole) { return std::to_string(whole); },
                             [](double number) { return formatNumber(number); },
                             [&](const Color&) {
                               // A channel may be a formula: its text.
                               ColorMessage message;
                               // The channels are read from the stored message, because the Color
                               // passed in holds numbers only and would lose a formula's text.
                               configuration.FindMessage(field.c_str(), &message);
                               std::string text;
                               for (int k = 0; k < 4; k++)
                                 text += (k ? "," : "") + colourChannelText(message, k);
                               return text;
                             }},
                    *value);
}

std::vector<std::string> colourParts(const std::string& text)
{
  // Starts with one empty part, so an empty text gives one part and is refused by the count at the
  // end.
  std::vector<std::string> parts(1);
  int depth = 0;
  for (char c : text) {
    // Commas inside brackets belong to the formula: "min(1,BEAT),0,0,0" gives "min(1,BEAT)", "0",
    // "0" and "0". One counter serves all three kinds of bracket, and a closing one too many does
    // not take it below zero, so later commas still split.
    if (c == '(' || c == '[' || c == '{')
      depth++;
    else if ((c == ')' || c == ']' || c == '}') && depth > 0)
      depth--;
    if (c == ',' && depth == 0)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  for (std::string& part : parts) {
    while (!part.empty() && part.front() == ' ')
      part.erase(part.begin());
    while (!part.empty() && part.back() == ' ')
      part.pop_back();
  }
  // Only the number of parts is judged; an empty part, as in "1,,0,0", is passed on to the caller.
  return parts.size() == 4 ? parts : std::vector<std::string>();
}

BMessage colourRecord(const std::string& field, const std::string& text, const FormulaContext* context)
{
  Color numbers;
  // Four plain numbers take the short way and need no context. Otherwise the text is split again
  // by colourParts, which respects brackets, as parseColour does not.
  if (parseColour(text, numbers))
    return ColorMessage(numbers);
  const std::vector<std::string> parts = colourParts(text);
  if (parts.empty() || context == nullptr)
    throw badValue(field, "'" + text + "' is not a colour (give red,green,blue,transparency, e.g. 1,0.5,0,0" +
                              std::string(context != nullptr ? "; each may be a formula: 0.5+0.5*Pulse BEAT,0,0,0" : "") +
                              ")");
  // A mixed record: "0.5+0.5*Pulse BEAT,0,0,0" stores the first channel as a string and the other
  // three as doubles. colourChannelText tells them apart by that type.
  BMessage record(0);
  record.AddString("CLASSTYPE", "COLOR");
  for (int k = 0; k < 4; k++) {
    const auto number = parseNumber(parts[k]);
    if (number) {
      record.AddDouble(kColourChannels[k], *number);
      continue;
    }
    // Checked channel by channel, so the message can name the one that is wrong; the unfinished
    // record is simply dropped.
    const std::string problem = formulaProblem(parts[k], context);
    if (!problem.empty())
      throw badValue(field, std::string(kColourChannels[k]) + ": formula \"" + parts[k] + "\" rejected: " + problem);
    record.AddString(kColourChannels[k], parts[k].c_str());
  }
  return record;
}

// `channel` indexes kColourChannels and must be 0 to 3. A formula comes back as it was stored, a
// number in formatNumber's form.
std::string colourChannelText(const BMessage& colour, int channel)
{
  type_code type = 0;
  if (colour.GetInfo(kColourChannels[channel], &type) == B_OK && type == B_STRING_TYPE)
    return textParameter(colour, kColourChannels[channel]);
  return formatNumber(colour.FindDouble(kColourChannels[channel]));
}

std::vector<std::string> layerNumberWarnings(const DemoScriptEvent& event)
{
  std::vector<std::string> warnings;
  const TrovixAddOnConfiguration* configuration = event.getConfiguration();
  const DemoProject* document = event.getDocument();
  // Without a configuration or a document there is nothing to compare, so the answer is empty.
  if (configuration == nullptr || document == nullptr)
    return warnings;
  const int own = event.layerNumber();
  const int layers = document->getNumberOfLayers();
  // Displace in time asks layer 15 and those below it, whatever the document's size.
  if (std::string(event.getRendererName()) == "Displace in time" && layers < 16)
    warnings.push_back("event " + std::to_string(event.getNumber()) + " (layer " + std::to_string(own) + ", " +
                       event.getRendererName() + "): it shows layer 15 and below, and the document has only " +
                       std::to_string(layers) + " layers: it shows the placeholder colour (red)");
  for (const std::string& field : parameterNames(*configuration)) {
    // A layer kept as a sub-message is passed over, since FindInt32 below reads only a plain
    // integer field.
    if (parameterKind(*configuration, field) != ParameterKind::Layer || isMessageField(*configuration, field))
      continue;
    const int32 value = configuration->FindInt32(field.c_str());
    const std::string prefix = "event " + std::to_string(event.getNumber()) + " (layer " +
                               std::to_string(own) + ", " + event.getRendererName() + "): " + field +
                               " = " + std::to_string(value);
    // In a document of 4 layers, an event on layer 2 gets this warning for 4 or -1, the one below
    // for 2 (its own layer) or 3 (above it), and none for 0 or 1.
    if (value < 0 || value >= layers)
      warnings.push_back(prefix + " names no layer (layers are 0 to " + std::to_string(layers - 1) +
                         "): it shows the placeholder colour");
    else if (value >= own)
      warnings.push_back(prefix + " names " + (value == own ? "its own layer" : "a layer above it") +
                         ": such requests can come back to this event, which then answers the "
                         "placeholder colour (red)");
  }
  return warnings;
}
