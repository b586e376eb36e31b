// The kinds of parameters: their names, what a message holds of them and what is read.
#include "ColorMessage.h"
#include "ParameterKind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the parameter kinds against a small message: their metadata names, the fields they hold,
// the values they read and the kind given to a field that has no description. The loops over kAll
// test names and traits, while sample() supplies one field for each stored form to holds, read and
// ofField. A kind left out of kAll escapes those loops, and its order must match the list of names
// in the first test.
const ParameterKind kAll[] = {ParameterKind::Formula, ParameterKind::Number,      ParameterKind::Integer,
                              ParameterKind::Colour,  ParameterKind::Layer,       ParameterKind::PictureFile,
                              ParameterKind::OutputFile, ParameterKind::SoundFile, ParameterKind::Text,
                              ParameterKind::Enum,    ParameterKind::Other};

TEST(ParameterKind, NamesAreTheMetadataFilesAndReadBack)
{
  std::vector<std::string> names;
  for (ParameterKind k : kAll) {
    names.push_back(k.name());
    // Must stop the test when the name is unknown, since the next line dereferences the result.
    ASSERT_TRUE(ParameterKind::named(k.name()).has_value());
    EXPECT_TRUE(*ParameterKind::named(k.name()) == k);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"formula", "number", "integer", "colour", "layer", "picture file",
                                             "output file", "sound file", "text", "enum", "message"}));
  EXPECT_FALSE(ParameterKind::named("path").has_value());
  // Names are matched with their case.
  EXPECT_FALSE(ParameterKind::named("Formula").has_value());
}

// C and E are both nested messages, one a colour and one a choice, so the tests can show where the
// kinds tell them apart and where they do not.
BMessage sample()
{
  BMessage m(0);
  m.AddString("S", "x+1");
  m.AddInt32("I", 7);
  m.AddDouble("D", 0.25);
  ColorMessage red(Color(1, 0, 0, 0.5));
  m.AddMessage("C", &red);
  BMessage choices(0);
  choices.AddString("POSSIBILITY1", "320*200");
  choices.AddInt32("SELECTEDINDEX", 3);
  choices.AddString("CLASSTYPE", "ENUM");
  m.AddMessage("E", &choices);
  return m;
}

TEST(ParameterKind, HoldsAFieldOfItsOwnType)
{
  const BMessage m = sample();
  // Enum accepts an int32 or any message, even the colour C, whereas Colour refuses the choice E.
  // Other accepts every field that exists.
  const struct {
    ParameterKind kind;
    const char* held; // the fields of sample() it holds
  } cases[] = {
      {ParameterKind::Formula, "S"}, {ParameterKind::SoundFile, "S"}, {ParameterKind::Number, "D"},
      {ParameterKind::Integer, "I"}, {ParameterKind::Layer, "I"},     {ParameterKind::Enum, "IEC"},
      {ParameterKind::Colour, "C"},  {ParameterKind::Other, "SIDEC"},
  };
  for (const auto& c : cases) {
    for (const char* field : {"S", "I", "D", "C", "E", "missing"}) {
      // Field names are single letters, so a search in held decides: for Enum, "IEC" expects I, E
      // and C to be held, S and D not.
      const bool held = std::string(c.held).find(field) != std::string::npos && std::string(field) != "missing";
      EXPECT_EQ(c.kind.holds(m, field), held) << c.kind.name() << " " << field;
    }
  }
}

TEST(ParameterKind, ReadsWhatTheFieldHoldsOrItsNeutralValue)
{
  const BMessage m = sample();
  EXPECT_EQ(*ParameterKind::Formula.read(m, "S"), ParameterValue(std::string("x+1")));
  // A field of another type reads as the kind's neutral value, here the empty string, just as a
  // missing one does.
  EXPECT_EQ(*ParameterKind::Formula.read(m, "I"), ParameterValue(std::string()));
  EXPECT_EQ(*ParameterKind::Integer.read(m, "I"), ParameterValue(int32(7)));
  EXPECT_EQ(*ParameterKind::Enum.read(m, "E"), ParameterValue(int32(3))); // its SELECTEDINDEX
  EXPECT_EQ(*ParameterKind::Layer.read(m, "missing"), ParameterValue(int32(0)));
  EXPECT_EQ(*ParameterKind::Number.read(m, "D"), ParameterValue(0.25));
  EXPECT_EQ(*ParameterKind::Number.read(m, "S"), ParameterValue(0.0));
  EXPECT_EQ(*ParameterKind::Colour.read(m, "C"), ParameterValue(Color(1, 0, 0, 0.5)));
  EXPECT_EQ(*ParameterKind::Colour.read(m, "D"), ParameterValue(Color()));
  // Other holds S but has no value to read from it, so the result is empty rather than neutral.
  EXPECT_FALSE(ParameterKind::Other.read(m, "S").has_value());
  for (ParameterKind k : kAll) {
    if (k == ParameterKind::Other)
      EXPECT_FALSE(k.neutral().has_value());
    else
      EXPECT_EQ(k.neutral()->index(), k.read(m, "missing")->index()) << k.name();
  }
}

TEST(ParameterKind, AFieldWithoutDescriptionIsKnownByItsType)
{
  const BMessage m = sample();
  // Text and file kinds are stored as strings too, but the type alone cannot tell them apart, so a
  // string is taken for a formula.
  EXPECT_TRUE(ParameterKind::ofField(m, "S") == ParameterKind::Formula);
  EXPECT_TRUE(ParameterKind::ofField(m, "I") == ParameterKind::Integer);
  EXPECT_TRUE(ParameterKind::ofField(m, "D") == ParameterKind::Number);
  EXPECT_TRUE(ParameterKind::ofField(m, "C") == ParameterKind::Colour);
  // Enum would hold this field, yet a message that is no colour is not taken for a choice without
  // a description.
  EXPECT_TRUE(ParameterKind::ofField(m, "E") == ParameterKind::Other);
  EXPECT_TRUE(ParameterKind::ofField(m, "missing") == ParameterKind::Other);
}

TEST(ParameterKind, WhatEachKindIs)
{
  for (ParameterKind k : kAll) {
    const std::string name = k.name();
    EXPECT_EQ(k.isText(), name == "formula" || name.find("file") != std::string::npos || name == "text") << name;
    // A sound file is text but does not need a file name in this sense.
    EXPECT_EQ(k.needsFileName(), name == "picture file" || name == "output file") << name;
    // Layer is left out although it is stored as an int32 like Integer.
    EXPECT_EQ(k.isRangedNumber(), name == "formula" || name == "number" || name == "integer" || name == "enum")
        << name;
  }
}

} // namespace
