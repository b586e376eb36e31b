// The document's tempo and tracks of keys: their interpolations, how they are stored,
// and what the formulas of its events read from them.
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "KeyTrack.h"
#include "Message.h"
#include "SoundEnvelope.h"
#include "TestRenderers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

KeyTrack track(const char* name, std::initializer_list<const char*> keys, const Tempo& tempo = Tempo())
{
  KeyTrack t(name);
  for (const char* text : keys) {
    const auto key = parseTrackKey(text);
    EXPECT_TRUE(key) << text;
    if (key)
      t.setKey(*key, tempo);
  }
  return t;
}

// Each interpolation against its definition (t the fraction of the way from one key to
// the next): step v0, linear v0 + (v1 - v0) t, smooth with t²(3 - 2t), ramp with t².
TEST(KeyTrack, InterpolatesAsSyncTrackersDo)
{
  const KeyTrack linear = track("cam", {"0=0.2:linear", "1=0.8"});
  EXPECT_DOUBLE_EQ(linear.valueAt(0.5), 0.5);
  const double t = 0.3;
  EXPECT_DOUBLE_EQ(track("a", {"1=2", "3=6"}).valueAt(1 + 2 * t), 2.0);
  EXPECT_DOUBLE_EQ(track("a", {"1=2:linear", "3=6"}).valueAt(1 + 2 * t), 2 + 4 * t);
  EXPECT_DOUBLE_EQ(track("a", {"1=2:smooth", "3=6"}).valueAt(1 + 2 * t), 2 + 4 * (t * t * (3 - 2 * t)));
  EXPECT_DOUBLE_EQ(track("a", {"1=2:ramp", "3=6"}).valueAt(1 + 2 * t), 2 + 4 * (t * t));
  // Before the first key its value, from the last key on the last value, none: 0.
  EXPECT_DOUBLE_EQ(linear.valueAt(-5), 0.2);
  EXPECT_DOUBLE_EQ(linear.valueAt(1), 0.8);
  EXPECT_DOUBLE_EQ(linear.valueAt(9), 0.8);
  EXPECT_DOUBLE_EQ(KeyTrack("empty").valueAt(1), 0.0);
  // The interpolation of a key is the way to the next one: the last key's is never used.
  EXPECT_DOUBLE_EQ(track("a", {"0=0", "1=1:linear"}).valueAt(0.5), 0.0);
}

TEST(KeyTrack, KeysOnBeatsFollowTheTempo)
{
  Tempo tempo;
  tempo.beatsPerMinute = 60;
  tempo.offset = 1;
  KeyTrack t = track("beat", {"0b=0:linear", "2b=1"}, tempo); // 1 s and 3 s
  EXPECT_DOUBLE_EQ(t.valueAt(2), 0.5);
  tempo.beatsPerMinute = 120; // the same beats at 1 s and 2 s
  t.placeKeys(tempo);
  EXPECT_DOUBLE_EQ(t.valueAt(1.5), 0.5);
}

TEST(KeyTrack, KeysAreReadAndWritten)
{
  const auto key = parseTrackKey("4b=-1.5:ramp");
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->inBeats);
  EXPECT_EQ(key->time, 4);
  EXPECT_EQ(key->value, -1.5);
  EXPECT_EQ(key->toNext, Interpolation::Ramp);
  EXPECT_EQ(trackKeyText(*key), "4b=-1.5:ramp");
  EXPECT_EQ(parseTrackKey("0.25=1")->toNext, Interpolation::Step);
  for (const char* bad : {"", "1", "=1", "1=", "x=1", "1=y", "1=2:curvy", "1b2=3", "1=inf", "1e7=0"})
    EXPECT_FALSE(parseTrackKey(bad)) << bad;
  // A key at the same time replaces the one there.
  KeyTrack t = track("a", {"1=1", "2=2", "1=5:linear"});
  ASSERT_EQ(t.keys().size(), 2u);
  EXPECT_EQ(t.keys()[0].value, 5);
  EXPECT_FALSE(KeyTrack::validName("2cam"));
  EXPECT_FALSE(KeyTrack::validName("cam-1"));
  EXPECT_TRUE(KeyTrack::validName("cam_1"));
}

struct Events {
  ProbeRenderer probe;
  DemoProject doc;
  DemoScriptEvent* event = nullptr;
  Events()
  {
    doc.setNumberOfLayers(2);
    event = place(doc, 1, 1.0, 4.0, &probe);
  }
  double formula(const char* text, double local)
  {
    event->getConfiguration()->ReplaceString("GAIN", text);
    return event->getConfiguration()->FindFormular("GAIN", local);
  }
};

// The numbers of a demo synced to 120 BPM: "0.5+0.3*Frac BEAT" is 0.5 on the beat, 0.65
// a quarter of a second later, 0.5 again on the next beat.
TEST(DocumentWords, ReadTheTempoAtTheDocumentTime)
{
  Events e;
  Tempo tempo;
  tempo.beatsPerMinute = 120;
  e.doc.setTempo(tempo);
  EXPECT_DOUBLE_EQ(e.formula("0.5+0.3*Frac BEAT", -1.0), 0.5);   // document time 0
  EXPECT_DOUBLE_EQ(e.formula("0.5+0.3*Frac BEAT", -0.75), 0.65); // 0.25 s
  EXPECT_DOUBLE_EQ(e.formula("0.5+0.3*Frac BEAT", -0.5), 0.5);   // 0.5 s
  EXPECT_DOUBLE_EQ(e.formula("T", 0.5), 1.5);
  EXPECT_DOUBLE_EQ(e.formula("X", 0.5), 0.5);
  EXPECT_DOUBLE_EQ(e.formula("BAR", 1.0), 1.0); // 2 s: beat 4
  tempo.offset = 0.5;
  tempo.beatsPerBar = 2;
  e.doc.setTempo(tempo);
  EXPECT_DOUBLE_EQ(e.formula("BAR", 1.0), 1.5);
  e.doc.setTempo(std::nullopt); // counted as at 120 BPM from 0 s
  EXPECT_DOUBLE_EQ(e.formula("BEAT", 1.0), 4.0);
}

TEST(DocumentWords, ReadTracksAndTheSound)
{
  Events e;
  e.doc.setTrack(track("cam", {"0=0.2:linear", "1=0.8"}));
  EXPECT_DOUBLE_EQ(e.formula("@cam", -0.5), 0.5);
  EXPECT_DOUBLE_EQ(e.formula("0.5+0.3*@CAM", 0.0), 0.5 + 0.3 * 0.8);
  EXPECT_DOUBLE_EQ(e.formula("LEVEL", 0.0), 0.0); // no sound: 0
  auto sound = std::make_shared<SoundEnvelope>();
  sound->soundOffset = 0.5;
  sound->level.assign(3000, 0.25f);
  sound->bands[3].assign(3000, 0.5f);
  e.doc.setSoundEnvelope(sound);
  EXPECT_DOUBLE_EQ(e.formula("LEVEL", 0.0), 0.25);
  EXPECT_DOUBLE_EQ(e.formula("Band 3", 0.0), 0.5);
  EXPECT_DOUBLE_EQ(e.formula("LEVEL", 2.0), 0.0); // beyond the sound
  // A formula naming a track that is not there is rejected, as any: it gives 0.
  EXPECT_DOUBLE_EQ(e.formula("@nope + 1", 0.0), 0.0);
}

// The values an effect remembers for a frame are told apart by the context's stamp: the
// event moved, or the document's words changed.
TEST(DocumentWords, TheirStampChangesWithWhatTheyRead)
{
  Events e;
  const TrovixAddOnConfiguration& c = *e.event->getConfiguration();
  ASSERT_NE(c.getFormulaContext(), nullptr);
  uint64_t stamp = c.formulaContextStamp();
  auto changed = [&] {
    const uint64_t now = c.formulaContextStamp();
    const bool different = now != stamp;
    stamp = now;
    return different;
  };
  EXPECT_DOUBLE_EQ(e.formula("T", 0.0), 1.0);
  e.event->setStartTime(2.0);
  EXPECT_TRUE(changed());
  EXPECT_DOUBLE_EQ(e.formula("T", 0.0), 2.0);
  e.doc.setTempo(Tempo());
  EXPECT_TRUE(changed());
  e.doc.setTrack(KeyTrack("cam"));
  EXPECT_TRUE(changed());
  EXPECT_FALSE(changed());
  // A copy of a configuration is a message: it reads no document.
  const TrovixAddOnConfiguration copy(c);
  EXPECT_EQ(copy.getFormulaContext(), nullptr);
}

TEST(Persistence, TempoAndTracksAreKeptOnlyWhenSet)
{
  Events e;
  BMessage plain;
  ASSERT_TRUE(e.doc.writeTo(&plain));
  EXPECT_FALSE(plain.HasField("TEMPO"));
  EXPECT_FALSE(plain.HasField("TRACK"));

  Tempo tempo;
  tempo.beatsPerMinute = 93.5;
  tempo.offset = -0.25;
  tempo.beatsPerBar = 3;
  e.doc.setTempo(tempo);
  e.doc.setTrack(track("cam", {"0=0.2:linear", "4b=1:smooth", "2.5=-3:ramp"}));
  e.doc.setTrack(KeyTrack("empty"));
  BMessage stored;
  ASSERT_TRUE(e.doc.writeTo(&stored));
  DemoProject loaded;
  ASSERT_TRUE(loaded.readFrom(&stored));
  ASSERT_TRUE(loaded.getTempo());
  EXPECT_EQ(*loaded.getTempo(), tempo);
  ASSERT_EQ(loaded.getTracks().size(), 2u);
  EXPECT_EQ(loaded.getTracks()[0], e.doc.getTracks()[0]);
  EXPECT_EQ(loaded.getTracks()[1].name(), "empty");
  BMessage again;
  ASSERT_TRUE(loaded.writeTo(&again));
  EXPECT_TRUE(again == stored);
  stored.RemoveName("TEMPO");
  stored.RemoveName("TRACK");
  EXPECT_TRUE(stored == plain);

  // Damaged: a tempo out of range, a key without its value, two tracks of one name.
  auto with = [&](auto edit) {
    BMessage m(plain);
    edit(m);
    return m;
  };
  BMessage badTempo(0);
  badTempo.AddDouble("BPM", 0);
  badTempo.AddDouble("OFFSET", 0);
  badTempo.AddInt32("BEATSPERBAR", 4);
  BMessage halfKey(0);
  halfKey.AddString("NAME", "cam");
  halfKey.AddDouble("TIME", 1);
  halfKey.AddInt32("BEATS", 0);
  halfKey.AddInt32("INTERPOLATION", 0);
  BMessage named(0);
  named.AddString("NAME", "Cam");
  BMessage cases[] = {
      with([&](BMessage& m) { m.AddMessage("TEMPO", &badTempo); }),
      with([&](BMessage& m) { m.AddInt32("TEMPO", 120); }),
      with([&](BMessage& m) { m.AddMessage("TRACK", &halfKey); }),
      with([&](BMessage& m) {
        m.AddMessage("TRACK", &named);
        BMessage lower(named);
        lower.ReplaceString("NAME", "cam");
        m.AddMessage("TRACK", &lower);
      }),
  };
  for (BMessage& m : cases) {
    DemoProject d;
    EXPECT_FALSE(d.readFrom(&m));
  }
}

} // namespace
