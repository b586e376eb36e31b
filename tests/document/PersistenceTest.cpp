/*
 * Checks that a project survives writing and reading, through a file and through a BMessage, and
 * that a refused read leaves it as it was. Most tests start from buildSample and compare stored
 * messages to find any difference between documents; the file test also compares rendered colours.
 * While reading, a document turns stored renderer names into add-ons through its lookup, which
 * therefore has to be set before readFrom.
 */
#include "ColorMessage.h"
#include "DataIO.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "File.h"
#include "Message.h"
#include "TestRenderers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

struct Fixture {
  ProbeRenderer probe;
  AskLayerRenderer ask;
  // The returned function refers to this fixture and hands out pointers to its members, so the
  // fixture must outlive both the function and the documents that use it. An unknown name gives
  // null.
  RendererLookup lookup()
  {
    return [this](const char* name) -> TrovixLayerRendererAddOn* {
      if (std::string(name) == probe.getName())
        return &probe;
      if (std::string(name) == ask.getName())
        return &ask;
      return nullptr;
    };
  }
};

void buildSample(DemoProject& doc, Fixture& f)
{
  // This has to come first, because changing the number of layers discards their events. The
  // sample then has a probe on layer 0 from 0.0 to 3.3, and on layer 2 an asking event from 0.7 to
  // 1.8 and an unconfigured one from 1.9 to 2.4.
  doc.setNumberOfLayers(4);
  ASSERT_TRUE(doc.getLayer(0)->addEventAt(0.0));
  doc.getLayer(0)->eventAt(0.0)->setDuration(3.3);
  doc.getLayer(0)->eventAt(0.0)->changeLayerRenderer(&f.probe);
  // The configuration comes with the renderer, so the renderer has to be set before this value is
  // replaced.
  doc.getLayer(0)->eventAt(0.0)->getConfiguration()->ReplaceString("GAIN", "0.5+x*0.1");
  ASSERT_TRUE(doc.getLayer(2)->addEventAt(0.7));
  ASSERT_TRUE(doc.getLayer(2)->addEventAt(1.9)); // unconfigured
  doc.getLayer(2)->eventAt(0.7)->changeLayerRenderer(&f.ask);
  doc.getLayer(2)->eventAt(0.7)->setDuration(1.1);
}

std::string tempPath(const char* name)
{
  // The process number keeps test runs going on at the same time from sharing a file.
  return std::string(::testing::TempDir()) + name + std::to_string(getpid());
}

TEST(Persistence, FileRoundTripRendersTheSameFrames)
{
  Fixture f;
  DemoProject original;
  buildSample(original, f);
  const std::string path = tempPath("roundtrip.demo");
  {
    // The inner block closes the file before it is opened again for reading.
    BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    ASSERT_TRUE(original.writeTo(&file));
  }
  DemoProject loaded;
  loaded.setRendererLookup(f.lookup());
  {
    BFile file(path.c_str(), B_READ_ONLY);
    ASSERT_TRUE(loaded.readFrom(&file));
  }
  std::remove(path.c_str());

  ASSERT_EQ(loaded.getNumberOfLayers(), 4);
  EXPECT_EQ(loaded.getLayer(2)->getNumberOfEvents(), 2);
  EXPECT_STREQ(loaded.getLayer(2)->eventAt(0.7)->getRendererName(), "Ask layer");
  EXPECT_FALSE(loaded.getLayer(2)->eventAt(1.9)->isConfigured());
  EXPECT_TRUE(loaded.getMissingRenderers().empty());
  // The times reach each kind of event: 0.0 and 3.0 the probe alone, 0.7 and 1.2 the asking event
  // above it, and 1.95 the unconfigured event.
  for (double t : {0.0, 0.7, 1.2, 1.95, 3.0}) {
    for (double x : {0.0, 0.3, 0.99}) {
      Color a, b;
      original.getPixel(x, 0.5, t, 3, a);
      loaded.getPixel(x, 0.5, t, 3, b);
      EXPECT_EQ(a, b) << t << " " << x;
    }
  }

  // Written again, the loaded document gives the same message.
  BMessage first, second;
  ASSERT_TRUE(original.writeTo(&first));
  ASSERT_TRUE(loaded.writeTo(&second));
  EXPECT_TRUE(first == second);
}

TEST(Persistence, MissingRendererKeepsItsNameAndConfiguration)
{
  Fixture f;
  DemoProject original;
  buildSample(original, f);
  BMessage stored;
  ASSERT_TRUE(original.writeTo(&stored));

  DemoProject loaded; // no lookup: no renderer is available
  ASSERT_TRUE(loaded.readFrom(&stored));
  // The names come in layer order, and the unconfigured event adds none.
  EXPECT_EQ(loaded.getMissingRenderers(), (std::vector<std::string>{"Probe", "Ask layer"}));
  const DemoScriptEvent* e = loaded.getLayer(0)->eventAt(0.0);
  EXPECT_STREQ(e->getRendererName(), "Probe");
  EXPECT_STREQ(e->getConfiguration()->FindString("GAIN"), "0.5+x*0.1");
  Color out;
  loaded.getPixel(0.5, 0.5, 0.1, 3, out);
  // At 0.1 the probe's event is the one present. Its renderer is missing, so the document answers
  // with its placeholder colour.
  EXPECT_EQ(out, Color(1, 0, 0, 0));

  BMessage again;
  ASSERT_TRUE(loaded.writeTo(&again));
  EXPECT_TRUE(again == stored); // nothing lost
}

TEST(Persistence, InvalidInputLeavesTheDocumentUnchanged)
{
  Fixture f;
  DemoProject doc;
  buildSample(doc, f);
  BMessage good;
  ASSERT_TRUE(doc.writeTo(&good));

  // Every truncation of the flattened file fails.
  BMallocIO bytes;
  ASSERT_EQ(good.Flatten(&bytes), B_OK);
  const char* data = static_cast<const char*>(bytes.Buffer());
  // The cuts go in steps of 7 bytes from an empty stream and stop before the full length, which
  // would be readable.
  for (size_t cut = 0; cut < bytes.BufferLength(); cut += 7) {
    BMemoryIO truncated(data, cut);
    EXPECT_FALSE(doc.readFrom(&truncated)) << cut;
  }

  // Returns a copy of the good message with its first event edited, so each case differs from a
  // readable document in one respect.
  auto withEvent = [&](auto edit) {
    BMessage m(good);
    BMessage event;
    m.FindMessage("EVENT", 0, &event);
    edit(event);
    m.ReplaceMessage("EVENT", 0, &event);
    return m;
  };
  // Layer 9 does not exist among the sample's four. 0.0 / 0.0 is not a number, and since
  // comparisons such as less than zero are false for it, a check for negative values would not
  // catch it. The last case removes LAYER before adding it again to change its type from number to
  // text.
  BMessage cases[] = {
    BMessage(), // empty
    withEvent([](BMessage& e) { e.ReplaceInt32("LAYER", 9); }),
    withEvent([](BMessage& e) { e.ReplaceDouble("DURATION", -1); }),
    withEvent([](BMessage& e) { e.ReplaceDouble("DURATION", 0.0 / 0.0); }),
    withEvent([](BMessage& e) { e.ReplaceDouble("DISTANCE", 1e300); }),
    withEvent([](BMessage& e) { e.RemoveName("RENDERER"); }),
    withEvent([](BMessage& e) { e.RemoveName("LAYER"); e.AddString("LAYER", "0"); }),
  };
  for (BMessage& bad : cases)
    EXPECT_FALSE(doc.readFrom(&bad));
  BMessage tooManyLayers(good);
  tooManyLayers.ReplaceInt32("LAYERS", DemoProject::kMaxLayers + 1);
  EXPECT_FALSE(doc.readFrom(&tooManyLayers));

  BMessage after;
  ASSERT_TRUE(doc.writeTo(&after));
  // The same document took every refused read above, so this one comparison shows that none left a
  // trace. That requires readFrom to accept the whole input before it changes anything.
  EXPECT_TRUE(after == good);
}

// The soundtrack is stored only when there is one: a document without one keeps the
// stored form that readers of older files know, and their files read with none.
TEST(Persistence, SoundtrackIsKeptOnlyWhenSet)
{
  Fixture f;
  DemoProject doc;
  buildSample(doc, f);
  BMessage plain;
  ASSERT_TRUE(doc.writeTo(&plain));
  EXPECT_FALSE(plain.HasField("SOUNDTRACK"));
  EXPECT_FALSE(plain.HasField("SOUNDTRACKOFFSET"));

  doc.setSoundtrack("../music/track one.ogg", -1.25);
  BMessage stored;
  ASSERT_TRUE(doc.writeTo(&stored));
  DemoProject loaded;
  loaded.setRendererLookup(f.lookup());
  ASSERT_TRUE(loaded.readFrom(&stored));
  EXPECT_EQ(loaded.getSoundtrackFile(), "../music/track one.ogg");
  EXPECT_EQ(loaded.getSoundtrackOffset(), -1.25);
  stored.RemoveName("SOUNDTRACK");
  stored.RemoveName("SOUNDTRACKOFFSET");
  // Without its two soundtrack fields the message equals the plain one, so a soundtrack changes
  // nothing else in the stored form.
  EXPECT_TRUE(stored == plain);

  // Reading a file without one forgets the one held; an empty text is none.
  ASSERT_TRUE(loaded.readFrom(&plain));
  EXPECT_EQ(loaded.getSoundtrackFile(), "");
  EXPECT_EQ(loaded.getSoundtrackOffset(), 0.0);
  // The offset of 3 is dropped, because an offset has no meaning without a file.
  loaded.setSoundtrack("", 3);
  EXPECT_EQ(loaded.getSoundtrackOffset(), 0.0);

  // Wrong kinds and times that are not finite are a damaged document.
  auto with = [&](auto edit) {
    BMessage m(plain);
    edit(m);
    return m;
  };
  // 1e300 is a finite number, so the last case is refused for its size.
  BMessage cases[] = {
    with([](BMessage& m) { m.AddInt32("SOUNDTRACK", 1); }),
    with([](BMessage& m) { m.AddString("SOUNDTRACK", "a.wav"); m.AddString("SOUNDTRACKOFFSET", "1"); }),
    with([](BMessage& m) { m.AddString("SOUNDTRACK", "a.wav"); m.AddDouble("SOUNDTRACKOFFSET", 0.0 / 0.0); }),
    with([](BMessage& m) { m.AddString("SOUNDTRACK", "a.wav"); m.AddDouble("SOUNDTRACKOFFSET", 1e300); }),
  };
  // These values differ from those in the cases, so a read that failed halfway would show as a.wav
  // or as an empty name.
  doc.setSoundtrack("keep.wav", 2);
  for (BMessage& bad : cases)
    EXPECT_FALSE(doc.readFrom(&bad));
  EXPECT_EQ(doc.getSoundtrackFile(), "keep.wav");
  EXPECT_EQ(doc.getSoundtrackOffset(), 2.0);
}

} // namespace
