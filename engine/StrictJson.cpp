#include "StrictJson.h"

#include "HostError.h"

#include <cstring>
#include <iterator>
#include <unordered_set>
#include <vector>

using json = nlohmann::ordered_json;

namespace {

// Walks the text for the parser and counts the lines it has passed, so that what the
// parser does not report itself can name its line: a text never holds a line break,
// so a key or a text the parser has just read lies on the current line.
class LineCountingIterator {
public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  LineCountingIterator(const char* at, size_t* line) : at(at), line(line) {}
  reference operator*() const { return *at; }
  LineCountingIterator& operator++()
  {
    if (*at == '\n')
      ++*line;
    ++at;
    return *this;
  }
  LineCountingIterator operator++(int)
  {
    LineCountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const LineCountingIterator& other) const { return at == other.at; }
  bool operator!=(const LineCountingIterator& other) const { return at != other.at; }

private:
  const char* at;
  size_t* line;
};

// Builds the document as the parser reports it. Object members are appended without
// the linear search of the ordered object's own insertion, the keys seen being kept in
// a set per open object, so that an object of a million keys costs no more than a list.
class StrictBuilder : public nlohmann::json_sax<json> {
public:
  StrictBuilder(const size_t& line, JsonLimits limits) : line(line), limits(limits) {}

  bool null() override { return add(json(nullptr)); }
  bool boolean(bool value) override { return add(json(value)); }
  bool number_integer(number_integer_t value) override { return add(json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return add(json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return add(json(value)); }
  bool string(string_t& value) override { return noNul(value, "a text") && add(json(std::move(value))); }
  bool binary(binary_t&) override { return false; } // not in JSON text
  bool start_object(std::size_t) override { return open(json::object()); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override
  {
    if (!noNul(name, "a key"))
      return false;
    Open& object = open_.back();
    if (!object.keys.insert(name).second)
      return refuse("the key \"" + name + "\" is given twice in one object");
    if (object.keys.size() > limits.items)
      return refuse("an object of more than " + std::to_string(limits.items) + " keys");
    pendingKey = std::move(name);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override
  {
    // 406: a number beyond what a double holds ("1e999").
    if (e.id == 406) {
      problem = "not valid JSON: a number is out of range";
      return false;
    }
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error
    // while parsing value - invalid literal; last read: '...'": the place and the
    // reason, without the bytes read (they may be anything).
    std::string what = e.what();
    const auto start = what.find("parse error");
    what = what.substr(start == std::string::npos ? 0 : start);
    problem = "not valid JSON: " + what.substr(0, what.find("; last read"));
    return false;
  }

  json root;
  std::string problem;

private:
  struct Open {
    json* value;
    std::unordered_set<std::string> keys; // of an object
  };

  bool refuse(const std::string& what)
  {
    problem = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  bool noNul(const std::string& text, const char* what)
  {
    if (std::memchr(text.data(), '\0', text.size()) == nullptr)
      return true;
    return refuse(std::string(what) + " holds a NUL character (\\u0000)");
  }

  // Places a value where the parser is: the top, the next item of a list, or the
  // member of the key just read. Answers where it went.
  json* place(json value)
  {
    if (++values > limits.values) {
      refuse("more than " + std::to_string(limits.values) + " values");
      return nullptr;
    }
    if (open_.empty()) {
      root = std::move(value);
      return &root;
    }
    json& container = *open_.back().value;
    if (container.is_array()) {
      if (container.size() >= limits.items) {
        refuse("a list of more than " + std::to_string(limits.items) + " items");
        return nullptr;
      }
      container.push_back(std::move(value));
      return &container.back();
    }
    auto& members = static_cast<json::object_t::Container&>(container.get_ref<json::object_t&>());
    members.emplace_back(std::move(pendingKey), std::move(value));
    return &members.back().second;
  }

  bool add(json value) { return place(std::move(value)) != nullptr; }

  bool open(json value)
  {
    json* at = place(std::move(value));
    if (at == nullptr)
      return false;
    open_.push_back(Open{at, {}});
    return true;
  }

  bool close()
  {
    open_.pop_back();
    return true;
  }

  const size_t& line;
  const JsonLimits limits;
  size_t values = 0;
  std::vector<Open> open_;
  std::string pendingKey;
};

} // namespace

json parseStrictJson(const std::string& text, const std::string& source, JsonLimits limits)
{
  size_t line = 1;
  StrictBuilder builder(line, limits);
  const LineCountingIterator begin(text.data(), &line), end(text.data() + text.size(), &line);
  if (!json::sax_parse(begin, end, &builder))
    throw HostError(kExitBadInput, aboutFile(source, builder.problem));
  return std::move(builder.root);
}
