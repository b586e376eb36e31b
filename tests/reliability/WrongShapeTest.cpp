// Documents whose configurations have fields missing or of the wrong type, as a hand
// edit or a damaged file leaves them: commands say so in one line where they cannot go
// on, and export writes only what import takes.
#include "ReliabilitySupport.h"

#include <cmath>

namespace {

using namespace reliability;

BMessage colour(double r, double g, double b, double t)
{
  ColorMessage c(Color(r, g, b, t));
  return c;
}

// A "One color" event whose add-on name is missing or no text.
TEST(WrongShape, ChangingAnEventWithoutAddOnNameIsRefused)
{
  const std::pair<const char*, void (*)(BMessage&)> names[] = {
      {"missing", [](BMessage&) {}},
      {"an int32", [](BMessage& m) { m.AddInt32("ADDONNAME", 7); }},
  };
  for (const auto& [what, addName] : names) {
    TempDir tmp;
    const std::string doc = tmp.file("a.demo");
    StoredEvent event{0, 0.0, 1.0, "One color", BMessage(0)};
    addName(event.configuration);
    const BMessage fill = colour(0, 0, 1, 0);
    event.configuration.AddMessage("FILLCOLOR", &fill);
    writeStoredDocument(doc, 2, {event});
    const std::string before = readText(doc);
    for (const std::string command : {"set", "edit"}) {
      const std::string extra = command == "set" ? " FILLCOLOR=1,0,0,0" : "";
      const Outcome run = trovix(tmp, command + " " + quoted(doc) + " --event 0" + extra);
      EXPECT_EQ(run.exitCode, 1) << what << ", " << command << ": " << run.err;
      EXPECT_EQ(run.err, "trovix: " + doc + ": event 0: its configuration has no add-on name (no text "
                                            "\"ADDONNAME\"); its parameters cannot be changed\n")
          << what << ", " << command;
    }
    EXPECT_EQ(readText(doc), before) << what;
    // What only reads it goes on.
    for (const std::string command : {"info", "export"})
      EXPECT_EQ(trovix(tmp, command + " " + quoted(doc)).exitCode, 0) << what << ", " << command;
  }
}

// Each field holds what import would refuse: export writes the neutral value of the
// field's kind (or leaves the field out) with a warning naming it, and the export
// imports again.
TEST(WrongShape, ExportWritesWhatImportTakes)
{
  struct Case {
    const char* effect;
    const char* field;
    void (*store)(BMessage&, const char*);
    const char* warning;   // after "warning: event N (effect): FIELD "
    const char* exported;  // the field in the export; "" when left out
  };
  const Case cases[] = {
      {"One color", "FILLCOLOR", [](BMessage& m, const char* f) { m.AddInt32(f, 3); },
       "holds a whole number where the effect takes a colour; exported as [0.0,0.0,0.0,0.0]",
       "\"FILLCOLOR\": [0.0, 0.0, 0.0, 0.0]"},
      {"One color", "FILLCOLOR", [](BMessage& m, const char* f) { const BMessage c = colour(NAN, 0, 0, 0); m.AddMessage(f, &c); },
       "holds a colour of numbers that are not all finite; exported as [0.0,0.0,0.0,0.0]", "\"FILLCOLOR\": [0.0, 0.0, 0.0, 0.0]"},
      {"Reposition", "TOP", [](BMessage& m, const char* f) { m.AddDouble(f, 0.25); },
       "holds a number where the effect takes a formula; exported as \"0\"", "\"TOP\": \"0\""},
      {"Reposition", "TOP", [](BMessage& m, const char* f) { m.AddString(f, "((x"); },
       "holds a formula the evaluator rejects (brackets do not match: the ( at character 2 is never closed); exported as \"0\"", "\"TOP\": \"0\""},
      {"Cross fade", "FROM", [](BMessage& m, const char* f) { m.AddString(f, "1"); },
       "holds a text where the effect takes a layer; exported as 0", "\"FROM\": 0"},
      {"Cross fade", "TO", [](BMessage& m, const char* f) { const BMessage c = colour(1, 1, 1, 0); m.AddMessage(f, &c); },
       "holds a colour where the effect takes a layer; exported as 0", "\"TO\": 0"},
      {"Zoomer", "START", [](BMessage& m, const char* f) { m.AddDouble(f, INFINITY); },
       "holds a number that is not finite; exported as 0.0", "\"START\": 0.0"},
      {"Zoomer", "START", [](BMessage& m, const char* f) { m.AddInt32(f, 2); },
       "holds a whole number where the effect takes a number; exported as 0.0", "\"START\": 0.0"},
      {"Draw bitmap", "FILENAME", [](BMessage& m, const char* f) { m.AddInt32(f, 0); },
       "holds a whole number where the effect takes a picture file; left out (import gives it its default)", ""},
      {"Draw bitmap", "FILENAME", [](BMessage& m, const char* f) { m.AddString(f, ""); },
       "names no file; left out (import gives it its default)", ""},
      {"One color", "GLOW", [](BMessage& m, const char* f) { m.AddDouble(f, 1); },
       "is no parameter of \"One color\"; left out", ""},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    const std::string doc = tmp.file("a.demo");
    StoredEvent event{0, 0.0, 1.0, c.effect, BMessage(0)};
    event.configuration.AddString("ADDONNAME", c.effect);
    c.store(event.configuration, c.field);
    writeStoredDocument(doc, 2, {event});
    const std::string scene = tmp.file("a.json");
    const Outcome exported = trovix(tmp, "export " + quoted(doc) + " " + quoted(scene));
    EXPECT_EQ(exported.exitCode, 0) << c.effect << " " << c.field << ": " << exported.err;
    EXPECT_EQ(exported.err, "trovix: " + doc + ": warning: event 0 (" + c.effect + "): " + c.field + " " + c.warning + "\n");
    const std::string text = readText(scene);
    if (c.exported[0] != '\0')
      EXPECT_NE(text.find(c.exported), std::string::npos) << text;
    else
      EXPECT_EQ(text.find(std::string("\"") + c.field + "\""), std::string::npos) << text;
    const Outcome imported = trovix(tmp, "import " + quoted(scene) + " " + quoted(tmp.file("b.demo")));
    EXPECT_EQ(imported.exitCode, 0) << c.effect << " " << c.field << ": " << imported.err;
    // The timeline shows such a field as what the effect reads from it (in JSON, a
    // number that is not finite as null).
    for (const std::string info : {"info ", "info --json "}) {
      const Outcome shown = trovix(tmp, info + quoted(doc));
      EXPECT_EQ(shown.exitCode, 0) << info << c.effect << " " << c.field << ": " << shown.err;
    }
  }
}

} // namespace
