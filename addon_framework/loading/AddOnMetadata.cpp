/*
 * Turns a JSON description of an add-on into checked structures and compares them with the
 * configuration message the add-on makes. Text comes from a size-limited read of a regular file or
 * straight from the caller, is parsed as JSON, and then goes through a Reader that copies it field
 * by field and stops at the first thing wrong by throwing. The throw ends at fromJsonText, which
 * turns it into a problem text and an empty result. Defaults travel as one variant value whose
 * form is chosen by the parameter's kind, so parsing, printing and comparing all branch the same
 * way. Comparison with a configuration gathers differences instead of stopping at the first.
 */
#include "AddOnMetadata.h"

#include "Message.h"
#include "RegularFile.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

using json = nlohmann::json;

namespace {

// The shortest text that reads back as the same double ("1000", "0.1", "1e-05").
std::string shortest(double value)
{
  // The shortest form of a double needs at most 24 characters, as in -1.7976931348623157e+308, so
  // the conversion cannot run out of room and its error code is not looked at. to_chars writes no
  // terminating zero, hence the explicit end.
  char buffer[40];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// Reading a file's JSON, with the place of the first thing wrong.
class Reader {
public:
  explicit Reader(std::string source) : source(std::move(source)) {}

  // Thrown by fail and caught in fromJsonText. It is not a std::exception, so a handler for those
  // would miss it; any new caller of the Reader must catch it by this type.
  struct Invalid {
    std::string what;
  };

  // An empty place means the top level and is left out: source "a.json" with place
  // "parameters[2].kind" gives "a.json: parameters[2].kind: ...", with no place just "a.json:
  // ...".
  [[noreturn]] void fail(const std::string& place, const std::string& what) const
  {
    throw Invalid{source + ": " + (place.empty() ? "" : place + ": ") + what};
  }

  void onlyKeys(const json& object, const std::string& place, std::initializer_list<const char*> keys) const
  {
    // Has to come before the loop: an empty array has no items to complain about and would pass as
    // an object without keys. Callers rely on this test before they look up members.
    if (!object.is_object())
      fail(place, "an object is expected");
    for (const auto& item : object.items()) {
      bool known = false;
      for (const char* key : keys)
        known = known || item.key() == key;
      if (!known)
        fail(place.empty() ? item.key() : place + "." + item.key(), "unknown key");
    }
  }

  // The reference points into the parsed document, so it must not outlive it.
  const json& member(const json& object, const char* key, const std::string& place) const
  {
    const auto found = object.find(key);
    if (found == object.end())
      fail(place, std::string("\"") + key + "\" is missing");
    return *found;
  }

  std::string text(const json& object, const char* key, const std::string& place, bool required = true) const
  {
    const auto found = object.find(key);
    if (found == object.end()) {
      // An optional key that is absent reads as "", the same as one written as an empty string. A
      // key that is present with another type fails even when it is optional.
      if (required)
        fail(place, std::string("\"") + key + "\" is missing");
      return "";
    }
    if (!found->is_string())
      fail(join(place, key), "a string is expected");
    return found->get<std::string>();
  }

  double number(const json& value, const std::string& place) const
  {
    if (!value.is_number())
      fail(place, "a number is expected");
    return value.get<double>();
  }

  int32 whole(const json& value, const std::string& place) const
  {
    // Unsigned values are tested as such first: 18446744073709551615 read as int64_t would become
    // -1 and pass the signed test. Numbers written with a fraction or exponent, such as 10.0, are
    // stored as floating point and refused.
    const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= INT32_MAX
                      : value.is_number_integer() && value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX;
    if (!fits)
      fail(place, "a whole number (32-bit) is expected");
    return static_cast<int32>(value.get<int64_t>());
  }

  static std::string join(const std::string& place, const std::string& key)
  {
    return place.empty() ? key : place + "." + key;
  }

  ParameterMetadata parameter(const json& item, const std::string& place) const
  {
    onlyKeys(item, place, {"name", "kind", "default", "range", "unit", "meaning", "choices", "other"});
    ParameterMetadata p;
    p.name = text(item, "name", place);
    // ADDONNAME is refused because differences skips that field on the configuration's side, so a
    // description of it could never be matched up.
    if (p.name.empty() || p.name == "ADDONNAME")
      fail(join(place, "name"), "a parameter name is expected");
    const std::string kindText = text(item, "kind", place);
    // Other is turned down like an unknown name: a description has to commit to a kind whose
    // default can be checked.
    const auto kind = ParameterKind::named(kindText);
    if (!kind || *kind == ParameterKind::Other)
      fail(join(place, "kind"), "unknown kind \"" + kindText +
                                    "\" (formula, number, integer, colour, layer, picture file, output file, sound file, "
                                    "text, enum)");
    p.kind = *kind;
    p.meaning = text(item, "meaning", place);
    p.unit = text(item, "unit", place, false);
    const json& value = member(item, "default", place);
    const std::string defaultPlace = join(place, "default");
    // Only the type held by the neutral value matters here; it selects which JSON form the default
    // must have and which default field is filled. The value is dereferenced untested, so each
    // kind let through above must have a neutral one.
    std::visit(EachForm{[&](const std::string&) {
                          if (!value.is_string())
                            fail(defaultPlace, "a string is expected");
                          p.defaultText = value.get<std::string>();
                        },
                        [&](int32) { p.defaultNumber = whole(value, defaultPlace); },
                        [&](double) { p.defaultNumber = number(value, defaultPlace); },
                        [&](const Color&) {
                          if (!value.is_array() || value.size() != 4)
                            fail(defaultPlace, "a colour [red, green, blue, transparency] is expected");
                          for (size_t i = 0; i < 4; i++)
                            p.defaultColour[i] = number(value[i], defaultPlace + "[" + std::to_string(i) + "]");
                        }},
               *p.kind.neutral());
    // The existence tests below are needed before each [] because the document is const, and [] on
    // a const object must not be given a missing key.
    if (const auto range = item.find("range"); range != item.end()) {
      const std::string rangePlace = join(place, "range");
      onlyKeys(*range, rangePlace, {"min", "max", "outside"});
      ParameterRange r;
      if (range->contains("min"))
        r.low = number((*range)["min"], join(rangePlace, "min"));
      if (range->contains("max"))
        r.high = number((*range)["max"], join(rangePlace, "max"));
      if (!r.low && !r.high)
        fail(rangePlace, "\"min\" or \"max\" is expected");
      // Equal ends pass and describe a range of a single value; the test needs both ends, since an
      // open end cannot be crossed.
      if (r.low && r.high && *r.low > *r.high)
        fail(rangePlace, "\"min\" is above \"max\"");
      r.outside = text(*range, "outside", rangePlace, false);
      p.range = r;
    }
    const bool isEnum = p.kind == ParameterKind::Enum;
    // Catches both mistakes in one comparison: an enum without choices (true against false) and
    // another kind with them (false against true). After it, an enum surely has the key, which the
    // [] below depends on.
    if (isEnum != item.contains("choices"))
      fail(place, isEnum ? "an enum needs \"choices\"" : "\"choices\" are for enums only");
    if (!isEnum && item.contains("other"))
      fail(join(place, "other"), "for enums only");
    if (isEnum) {
      const json& list = item["choices"];
      if (!list.is_array() || list.empty())
        fail(join(place, "choices"), "a list of {\"value\": N, \"label\": \"...\"} is expected");
      // Remembers the values seen so far, so that a repeat is found without searching the list
      // again. A repeated value would be unreachable, as choice returns the first match.
      std::unordered_set<int32> values;
      for (size_t i = 0; i < list.size(); i++) {
        const std::string choicePlace = join(place, "choices[" + std::to_string(i) + "]");
        onlyKeys(list[i], choicePlace, {"value", "label"});
        // Braced initialisers are evaluated left to right, so when both value and label are wrong
        // it is the value that gets reported.
        ParameterChoice c{whole(member(list[i], "value", choicePlace), join(choicePlace, "value")),
                          text(list[i], "label", choicePlace)};
        if (!values.insert(c.value).second)
          fail(choicePlace, "value " + std::to_string(c.value) + " is listed twice");
        p.choices.push_back(c);
      }
      p.otherChoices = text(item, "other", place, false);
    }
    return p;
  }

  // Checks run from the top-level keys down to the parameters, and the first failure ends the
  // reading, so a caller gets either a complete description or none.
  AddOnMetadata addOn(const json& file) const
  {
    onlyKeys(file, "", {"name", "kind", "summary", "description", "inputs", "parameters"});
    AddOnMetadata m;
    m.name = text(file, "name", "");
    m.kind = text(file, "kind", "");
    if (m.kind != "renderer" && m.kind != "output")
      fail("kind", "\"renderer\" or \"output\" is expected");
    m.summary = text(file, "summary", "");
    m.description = text(file, "description", "");
    // Without the key, inputs stays empty, which differs from 0: "not said" against "takes no
    // pictures".
    if (const auto inputs = file.find("inputs"); inputs != file.end()) {
      const int32 n = whole(*inputs, "inputs");
      if (m.kind != "renderer" || n < 0 || n > 2)
        fail("inputs", m.kind != "renderer" ? "for renderers only" : "0, 1 or 2 is expected");
      m.inputs = n;
    }
    const json& list = member(file, "parameters", "");
    if (!list.is_array())
      fail("parameters", "a list is expected");
    // Names must be unique because differences looks descriptions up by name and compares the
    // order of the fields by name.
    std::unordered_set<std::string> names;
    for (size_t i = 0; i < list.size(); i++) {
      ParameterMetadata p = parameter(list[i], "parameters[" + std::to_string(i) + "]");
      if (!names.insert(p.name).second)
        fail("parameters[" + std::to_string(i) + "]", "\"" + p.name + "\" is described twice");
      m.parameters.push_back(std::move(p));
    }
    return m;
  }

private:
  std::string source;
};

std::string typeName(type_code type)
{
  switch (type) {
  case B_STRING_TYPE: return "a string";
  case B_DOUBLE_TYPE: return "a double";
  case B_INT32_TYPE: return "an int32";
  case B_MESSAGE_TYPE: return "a message";
  default: return "of another type";
  }
}

// A value as the messages of a check write it: "\"0.10\"", "10", "0.5", "1,1,1,0".
std::string valueText(const ParameterValue& value)
{
  return std::visit(EachForm{[](const std::string& text) { return "\"" + text + "\""; },
                             [](int32 whole) { return std::to_string(whole); },
                             [](double number) { return shortest(number); },
                             [](const Color& c) {
                               return shortest(c.red) + "," + shortest(c.green) + "," + shortest(c.blue) + "," +
                                      shortest(c.transparency);
                             }},
                    value);
}

// How the choices of an "ENUM" sub-message differ from the metadata's: "POSSIBILITY1" ...
// in the order of the choices (values 0, 1, ...), "CLASSTYPE" "ENUM"; "" when they agree.
std::string choicesDifference(const BMessage& configuration, const ParameterMetadata& p, const std::string& wrongType)
{
  BMessage sub;
  configuration.FindMessage(p.name.c_str(), &sub);
  const char* classType = sub.FindString("CLASSTYPE");
  if (classType == nullptr || std::strcmp(classType, "ENUM") != 0)
    return wrongType;
  for (size_t i = 0; i < p.choices.size(); i++) {
    const std::string field = "POSSIBILITY" + std::to_string(i + 1);
    const char* label = sub.FindString(field.c_str());
    // Field names count from 1 and values from 0: the first choice must have value 0 and the label
    // in POSSIBILITY1. A first choice with value 3 is reported even when its label agrees, because
    // position stands for value here.
    if (p.choices[i].value != static_cast<int32>(i) || label == nullptr || p.choices[i].label != label)
      return "choice " + std::to_string(i) + " is \"" + p.choices[i].label + "\" in the metadata, " +
             (label ? std::string("\"") + label + "\"" : std::string("missing")) + " in the configuration";
  }
  // Looking at the next number is enough: with two choices described, the presence of POSSIBILITY3
  // shows that the configuration has more.
  if (sub.HasField(("POSSIBILITY" + std::to_string(p.choices.size() + 1)).c_str()))
    return "the configuration lists more choices than the metadata";
  return "";
}

// How one field of a configuration differs from its description; "" when it agrees.
std::string fieldDifference(const BMessage& configuration, const ParameterMetadata& p, type_code type)
{
  const char* name = p.name.c_str();
  const std::string wrongType = std::string("the metadata says ") + p.kind.name() + " (" + p.kind.keptAs() +
                                "), the configuration holds " + typeName(type);
  // Must precede the read below, whose result is dereferenced without a test.
  if (!p.kind.holds(configuration, name))
    return wrongType;
  // An enum held in another form than a message carries no labels to compare, so it goes straight
  // to the comparison of defaults.
  if (p.kind == ParameterKind::Enum && type == B_MESSAGE_TYPE) {
    const std::string difference = choicesDifference(configuration, p, wrongType);
    if (!difference.empty())
      return difference;
  }
  const ParameterValue value = *p.kind.read(configuration, name);
  // Variants are equal only when they hold the same type and an equal value. Formulas compare as
  // text, so "0.10" and "0.1" differ although they give the same number.
  if (value == p.defaultValue())
    return "";
  return "default " + p.defaultAsText() + " in the metadata, " + valueText(value) + " in the configuration";
}

} // namespace

bool ParameterRange::contains(double value) const
{
  // Both ends belong to the range, and an end that is not set excludes nothing: with only low = 0,
  // the value 0 and everything above it are inside.
  return !(low && value < *low) && !(high && value > *high);
}

std::string ParameterRange::text() const
{
  if (low && high)
    return shortest(*low) + " to " + shortest(*high);
  if (low)
    return "at least " + shortest(*low);
  // The fallback 0 would show only for a range with neither end, which the Reader refuses.
  return "at most " + shortest(high.value_or(0));
}

ParameterValue ParameterMetadata::defaultValue() const
{
  // As in the parser, the neutral value only picks the form. The cast to int32 loses nothing for a
  // parsed description, since whole has checked the number and a double holds each 32-bit integer
  // exactly. A kind without a neutral value falls back to the plain number.
  return std::visit(EachForm{[&](const std::string&) { return ParameterValue(defaultText); },
                             [&](int32) { return ParameterValue(static_cast<int32>(defaultNumber)); },
                             [&](double) { return ParameterValue(defaultNumber); },
                             [&](const Color&) {
                               return ParameterValue(
                                   Color(defaultColour[0], defaultColour[1], defaultColour[2], defaultColour[3]));
                             }},
                    kind.neutral().value_or(ParameterValue(defaultNumber)));
}

std::string ParameterMetadata::defaultAsText() const { return valueText(defaultValue()); }

// Null means the value is not listed, which otherChoices may describe. The pointer leads into
// choices and lasts only as long as that list is unchanged.
const ParameterChoice* ParameterMetadata::choice(int32 value) const
{
  for (const ParameterChoice& c : choices) {
    if (c.value == value)
      return &c;
  }
  return nullptr;
}

// The pointer leads into parameters, so keepWhatMatches, which replaces that list, makes it
// invalid.
const ParameterMetadata* AddOnMetadata::parameter(const std::string& field) const
{
  for (const ParameterMetadata& p : parameters) {
    if (p.name == field)
      return &p;
  }
  return nullptr;
}

std::optional<AddOnMetadata> AddOnMetadata::fromJsonText(const std::string& text, const std::string& source,
                                                         std::string& problem)
{
  const Reader reader(source);
  try {
    // The parsed document is a temporary that lives until this statement ends; the result owns
    // copies of its texts, so nothing refers to it afterwards.
    return reader.addOn(json::parse(text));
  } catch (const Reader::Invalid& invalid) {
    problem = invalid.what;
  } catch (const json::exception& e) {
    std::string what = e.what();
    // The library's messages start with a bracketed identifier, as in
    // "[json.exception.parse_error.101] parse error at ...". Cutting after "] " keeps the readable
    // part; a message without it is used whole.
    const auto start = what.find("] ");
    problem = source + ": not valid JSON: " + (start == std::string::npos ? what : what.substr(start + 2));
  }
  return std::nullopt;
}

std::optional<AddOnMetadata> AddOnMetadata::readFile(const std::string& path, std::string& problem)
{
  // Only a regular file: a FIFO of that name would block every command.
  const int fd = open_regular_file(path.c_str());
  if (fd < 0) {
    if (fd == B_NOT_A_REGULAR_FILE)
      problem = path + ": is " + file_kind_at(path.c_str()) + ", not a regular file";
    else
      problem = path + (fd == B_LINK_LIMIT ? ": too many levels of links" : ": cannot be read");
    return std::nullopt;
  }
  struct stat info;
  // Refuses a large file before reading any of it. A failing fstat is no error here, because the
  // loop below keeps the limit by itself.
  if (fstat(fd, &info) == 0 && info.st_size > off_t(kMaxMetadataBytes)) {
    ::close(fd);
    problem = path + ": too large (more than " + std::to_string(kMaxMetadataBytes >> 10) + " KiB)";
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  ssize_t n = 0;
  // The size is tested before each read, so the text can exceed the limit by at most one buffer.
  // An interrupted read gives n = -1, appends nothing thanks to the max, and is tried again; any
  // other failure leaves n negative for the test after the loop.
  while (text.size() <= kMaxMetadataBytes && ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
    text.append(buffer, size_t(std::max<ssize_t>(n, 0)));
  ::close(fd);
  if (n < 0) {
    problem = path + ": cannot be read";
    return std::nullopt;
  }
  // A file of exactly the limit is accepted: the loop then reads once more and sees the end.
  if (text.size() > kMaxMetadataBytes) { // grew while it was read
    problem = path + ": too large (more than " + std::to_string(kMaxMetadataBytes >> 10) + " KiB)";
    return std::nullopt;
  }
  return fromJsonText(text, path, problem);
}

std::string AddOnMetadata::pathFor(const std::string& addOnPath)
{
  const size_t slash = addOnPath.rfind('/');
  const size_t dot = addOnPath.rfind('.');
  // A dot before the last slash belongs to a directory: "/a.d/OneColor" has no extension and
  // becomes "/a.d/OneColor.json", not "/a.json".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return addOnPath + ".json";
  return addOnPath.substr(0, dot) + ".json";
}

std::vector<std::string> AddOnMetadata::differences(const BMessage& configuration) const
{
  std::vector<std::string> found;
  // Names are copied with their types in the order of the configuration, which the order check
  // below needs.
  std::vector<std::pair<std::string, type_code>> fields;
  const int32 count = configuration.CountNames(B_ANY_TYPE);
  for (int32 i = 0; i < count; i++) {
    const char* field = nullptr;
    type_code type = 0;
    if (configuration.GetInfo(B_ANY_TYPE, i, &field, &type) == B_OK && std::strcmp(field, "ADDONNAME") != 0)
      fields.emplace_back(field, type);
  }
  // Maps names to descriptions so that each field is found without a search through the list. The
  // pointers hold because parameters does not change during this method.
  std::unordered_map<std::string, const ParameterMetadata*> described;
  for (const ParameterMetadata& p : parameters)
    described.emplace(p.name, &p);
  // Both lists take only names known to both sides, so a missing field is not reported a second
  // time as a wrong order. Configuration A, X, C against metadata A, C gives "A, C" twice and only
  // X is reported.
  std::string configuredOrder, describedOrder;
  for (const auto& [field, type] : fields) {
    const auto entry = described.find(field);
    const ParameterMetadata* p = entry != described.end() ? entry->second : nullptr;
    if (p == nullptr) {
      found.push_back(field + ": in the configuration, not in the metadata");
      continue;
    }
    // Added before the field is compared, so one with a wrong type or default still counts for the
    // order.
    configuredOrder += (configuredOrder.empty() ? "" : ", ") + field;
    const std::string difference = fieldDifference(configuration, *p, type);
    if (!difference.empty())
      found.push_back(field + ": " + difference);
  }
  for (const ParameterMetadata& p : parameters) {
    if (!configuration.HasField(p.name.c_str()))
      found.push_back(p.name + ": in the metadata, not in the configuration");
    else
      describedOrder += (describedOrder.empty() ? "" : ", ") + p.name;
  }
  if (configuredOrder != describedOrder)
    found.push_back("the order differs: the configuration adds " + configuredOrder + "; the metadata lists " +
                    describedOrder);
  return found;
}

std::vector<std::string> AddOnMetadata::keepWhatMatches(const BMessage& configuration)
{
  // Has to run first: the loop below moves descriptions away, and the answer must tell of all of
  // them.
  std::vector<std::string> found = differences(configuration);
  std::vector<ParameterMetadata> kept;
  for (ParameterMetadata& p : parameters) {
    type_code type = 0;
    // A field missing from the configuration fails at GetInfo and is dropped without a comparison.
    // Order plays no part: a description that is only out of place is kept, and those kept stay in
    // their old order.
    if (configuration.GetInfo(p.name.c_str(), &type) == B_OK && fieldDifference(configuration, p, type).empty())
      kept.push_back(std::move(p));
  }
  parameters = std::move(kept);
  return found;
}
