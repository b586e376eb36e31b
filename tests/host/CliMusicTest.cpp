// Made to the music: the tempo and track commands, their JSON form, and what the frames
// of formulas reading the tempo, a track or the sound are, numerically.
#include "AddOnRegistry.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "DocumentFile.h"
#include "EffectConfiguration.h"
#include "HostTestSupport.h"
#include "SoundAnalysis.h"
#include "ToneAnalysis.h"
#include "TrovixAddOnConfiguration.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

class CliMusic : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The analysed sounds are cached here, not in the home of whoever runs the tests.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"))
      formerCache = cache;
    setenv("XDG_CACHE_HOME", dir.path("cache").c_str(), 1);
    AddOnRegistry::instance().loadFrom({TROVIX_ADDON_DIR, HOST_TEST_ADDON_DIR}); // for documents read here
    trovixOk({"new", "a.demo"}, dir.path(""));
  }
  void TearDown() override
  {
    if (formerCache)
      setenv("XDG_CACHE_HOME", formerCache->c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
  }
  RunResult run(const std::vector<std::string>& args) { return trovix(args, dir.path(""), testAddOnPath(),
                                                                     {"XDG_CACHE_HOME=" + dir.path("cache")}); }
  // The blue of the Probe gradient's frame at a time (BLUE is the formula).
  int blueAt(const std::string& time)
  {
    const std::string out = dir.path("f.png");
    const RunResult r = run({"frame", "a.demo", "--at", time, "--size", "4x3", "-o", out});
    EXPECT_EQ(r.code, 0) << r.err;
    const Picture p = readPng(out);
    return p.rgb.empty() ? -1 : p.at(0, 0)[2];
  }
  // The value of event 0's BLUE at a document time, as the render reads it.
  double valueAt(double documentTime)
  {
    auto document = loadDocumentForRendering(dir.path("a.demo"));
    const DemoScriptEvent* e = document->getLayer(1)->getFirstEvent();
    return e->getConfiguration()->FindFormular("BLUE", documentTime - e->startTime());
  }
  TempDir dir;
  std::optional<std::string> formerCache;
};

TEST_F(CliMusic, TempoIsSetShownChangedAndRemoved)
{
  struct Step {
    std::vector<std::string> args;
    int code;
    std::string text; // stdout, or the stderr's line
  };
  const Step steps[] = {
      {{"tempo", "a.demo"}, 0, "a.demo: no tempo (BEAT and BAR count as at 120 BPM from 0 s, 4 beats a bar)\n"},
      {{"tempo", "a.demo", "--offset", "1"}, 1, "trovix: a.demo: has no tempo to change (give the beats per minute too)\n"},
      {{"tempo", "a.demo", "128"}, 0, "a.demo: tempo 128 BPM, beat 0 at 0 s, 4 beats a bar\n"},
      {{"tempo", "a.demo", "--offset", "0.25", "--beats-per-bar", "3"}, 0,
       "a.demo: tempo 128 BPM, beat 0 at 0.25 s, 3 beats a bar\n"},
      {{"tempo", "a.demo", "90.5"}, 0, "a.demo: tempo 90.5 BPM, beat 0 at 0.25 s, 3 beats a bar\n"},
      {{"info", "a.demo"}, 0, "a.demo: 16 layers, 0 events, 0 s\ntempo: 90.5 BPM, beat 0 at 0.25 s, 3 beats a bar\n"},
      {{"tempo", "a.demo", "0"}, 1, "trovix: BPM: 0 is out of range (1 to 1000)\n"},
      {{"tempo", "a.demo", "--beats-per-bar", "0"}, 1, ""},
      {{"tempo", "a.demo", "120", "--remove"}, 1, "trovix: --remove: give either a tempo or --remove\n"},
      {{"tempo", "a.demo", "--detect"}, 1, "trovix: a.demo: has no soundtrack to detect a tempo in (give it one: trovix "
                                           "soundtrack a.demo SOUND)\n"},
      {{"tempo", "a.demo", "--remove"}, 0, "a.demo: tempo removed\n"},
      {{"tempo", "a.demo"}, 0, "a.demo: no tempo (BEAT and BAR count as at 120 BPM from 0 s, 4 beats a bar)\n"},
  };
  for (const Step& s : steps) {
    const RunResult r = run(s.args);
    EXPECT_EQ(r.code, s.code) << s.args.back() << ": " << r.err;
    if (!s.text.empty()) {
      EXPECT_EQ(s.code == 0 ? r.out : r.err, s.text) << s.args.back();
    }
  }
}

TEST_F(CliMusic, TracksAreKeyedListedAndRemovedWhenUnread)
{
  trovixOk({"track", "a.demo", "cam", "--key", "0=0.2:linear", "--key", "1=0.8"}, dir.path(""));
  EXPECT_EQ(run({"track", "a.demo", "cam", "--key", "4b=1:smooth", "--key", "1=0.9"}).out,
            "a.demo: track cam: 0=0.2:linear 1=0.9:step 4b=1:smooth\n");
  EXPECT_EQ(run({"track", "a.demo"}).out, "a.demo: track cam: 0=0.2:linear 1=0.9:step 4b=1:smooth\n");
  EXPECT_EQ(run({"track", "a.demo", "nope"}).err, "trovix: a.demo: has no track \"nope\" (tracks: cam)\n");
  EXPECT_EQ(run({"track", "a.demo", "cam", "--key", "1=x"}).err,
            "trovix: --key: '1=x' is not T=V[:step|:linear|:smooth|:ramp] (T in seconds, or in beats with b: 4b=1)\n");
  EXPECT_EQ(run({"track", "a.demo", "2cam", "--key", "0=1"}).code, 1);

  // An unknown track is refused where a formula is set, with the tracks there are.
  const RunResult refused = run({"add", "a.demo", "--layer", "1", "--at", "0", "--duration", "2", "--effect",
                                 "Probe gradient", "--set", "BLUE=@cma"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("BLUE: formula \"@cma\" rejected: no such track: no track \"cma\" (tracks: @cam)"),
            std::string::npos) << refused.err;
  trovixOk({"add", "a.demo", "--layer", "1", "--at", "0", "--duration", "2", "--effect", "Probe gradient", "--set",
            "BLUE=@cam"},
           dir.path(""));
  const RunResult kept = run({"track", "a.demo", "cam", "--remove"});
  EXPECT_EQ(kept.code, 1);
  EXPECT_EQ(kept.err, "trovix: a.demo: track \"cam\" is read by event 0 (layer 1, Probe gradient): BLUE: change those "
                      "formulas first\n");
  trovixOk({"set", "a.demo", "--event", "0", "BLUE=0.5"}, dir.path(""));
  EXPECT_EQ(run({"track", "a.demo", "cam", "--remove"}).out, "a.demo: track cam removed\n");
  EXPECT_EQ(run({"track", "a.demo"}).out, "a.demo: no tracks\n");
}

// Export and import keep the tempo and the tracks; a scene with a formula reading a
// track it does not have is refused.
TEST_F(CliMusic, TheJsonSceneKeepsTempoAndTracks)
{
  trovixOk({"tempo", "a.demo", "93.5", "--offset", "-0.125", "--beats-per-bar", "7"}, dir.path(""));
  trovixOk({"track", "a.demo", "cam", "--key", "0.1=0.30000000000000004:ramp", "--key", "3b=-2"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "1", "--at", "0", "--duration", "2", "--effect", "Probe gradient", "--set",
            "BLUE=0.5+0.3*@cam*Frac BEAT"},
           dir.path(""));
  trovixOk({"export", "a.demo", "a.json"}, dir.path(""));
  const std::string scene = fileText(dir.path("a.json"));
  const auto json = nlohmann::json::parse(scene);
  EXPECT_EQ(json["tempo"], nlohmann::json::parse(R"({"bpm": 93.5, "offset": -0.125, "beatsPerBar": 7})"));
  EXPECT_EQ(json["tracks"], nlohmann::json::parse(R"({"cam": [
      {"time": 0.1, "value": 0.30000000000000004, "interpolation": "ramp"},
      {"beat": 3, "value": -2, "interpolation": "step"}]})"));
  trovixOk({"import", "a.json", "b.demo"}, dir.path(""));
  trovixOk({"export", "b.demo", "b.json"}, dir.path(""));
  EXPECT_EQ(fileText(dir.path("b.json")), scene);
  EXPECT_EQ(run({"info", "b.demo"}).out, run({"info", "a.demo"}).out.replace(0, 1, "b"));

  writeText(dir.path("bad.json"), R"({"tracks": {"cam": [{"time": 0, "value": 1}]}, "events": [{"layer": 1,
    "start": 0, "duration": 1, "effect": "Probe gradient", "parameters": {"BLUE": "@light"}}]})");
  const RunResult refused = run({"import", "bad.json", "bad.demo"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("no track \"light\" (tracks: @cam)"), std::string::npos) << refused.err;
  writeText(dir.path("bad.json"), R"({"tempo": {"bpm": 2000}})");
  EXPECT_NE(run({"import", "bad.json", "bad.demo"}).err.find("tempo.bpm: must be 1 to 1000"), std::string::npos);
  writeText(dir.path("bad.json"), R"({"tracks": {"cam": [{"time": 0, "beat": 1, "value": 1}]}})");
  EXPECT_NE(run({"import", "bad.json", "bad.demo"}).err.find("tracks.cam[0]: give either"), std::string::npos);
}

// At 120 BPM "0.5+0.3*Frac BEAT" is 0.5 at 0 s, 0.65 at 0.25 s and 0.5 again at 0.5 s:
// the frames at 0 s and 0.5 s are equal and the one at 0.25 s differs.
TEST_F(CliMusic, ABeatInAFormulaIsWhatTheTempoSays)
{
  trovixOk({"tempo", "a.demo", "120"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "1", "--at", "0", "--duration", "2", "--effect", "Probe gradient", "--set",
            "BLUE=0.5+0.3*Frac BEAT"},
           dir.path(""));
  EXPECT_DOUBLE_EQ(valueAt(0.0), 0.5);
  EXPECT_DOUBLE_EQ(valueAt(0.25), 0.65);
  EXPECT_DOUBLE_EQ(valueAt(0.5), 0.5);
  const int at0 = blueAt("0");
  EXPECT_EQ(at0, blueAt("0.5"));
  EXPECT_NE(at0, blueAt("0.25"));
  EXPECT_NEAR(blueAt("0.25"), 0.65 * 255, 1.0);
}

TEST_F(CliMusic, ATrackInAFormulaIsWhatItsKeysSay)
{
  trovixOk({"track", "a.demo", "cam", "--key", "0=0.2:linear", "--key", "1=0.8"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "1", "--at", "0.25", "--duration", "2", "--effect", "Probe gradient", "--set",
            "BLUE=@cam"},
           dir.path(""));
  EXPECT_DOUBLE_EQ(valueAt(0.5), 0.5); // at the document time, not the event's local time
  EXPECT_DOUBLE_EQ(valueAt(1.5), 0.8);
}

// LEVEL of a track silent for 1 s and then loud is under 0.05 at 0.5 s and over 0.5 at
// 1.5 s; Band of a 1 kHz tone is largest in the band that holds 1 kHz (band 4, 960 to
// 1920 Hz). The same values in the document a render loads, and from the cache.
TEST_F(CliMusic, TheSoundIsReadAsItsLevelAndBands)
{
  const int rate = 48000;
  std::vector<int16_t> samples(size_t(rate) * 2, 0);
  for (size_t n = rate; n < samples.size(); n++)
    samples[n] = static_cast<int16_t>(std::lround(26000 * std::sin(2 * M_PI * 1000 * double(n) / rate)));
  ASSERT_TRUE(writeWav16(dir.path("sound.wav"), rate, 1, samples));
  std::string error;
  const auto envelope = soundEnvelopeOf(dir.path("sound.wav"), &error);
  ASSERT_NE(envelope, nullptr) << error;
  EXPECT_LT(envelope->levelAt(0.5), 0.05);
  EXPECT_GT(envelope->levelAt(1.5), 0.5);
  int loudest = 0;
  for (int band = 1; band < SoundEnvelope::kBands; band++) {
    if (envelope->bandAt(band, 1.5) > envelope->bandAt(loudest, 1.5))
      loudest = band;
  }
  EXPECT_EQ(loudest, 4);
  EXPECT_EQ(envelope->bandAt(4, 0.5), 0.0f);
  // Kept in the cache: the same values again without analysing.
  ASSERT_FALSE(std::filesystem::is_empty(dir.path("cache/trovix/sound")));
  const auto cached = soundEnvelopeOf(dir.path("sound.wav"), &error);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->level, envelope->level);
  EXPECT_EQ(cached->bands[4], envelope->bands[4]);

  // Through the document: the soundtrack's offset moves it in time.
  trovixOk({"soundtrack", "a.demo", "sound.wav", "--offset", "0.5"}, dir.path(""));
  trovixOk({"add", "a.demo", "--layer", "1", "--at", "0", "--duration", "2", "--effect", "Probe gradient", "--set",
            "BLUE=LEVEL"},
           dir.path(""));
  EXPECT_DOUBLE_EQ(valueAt(1.0), envelope->levelAt(1.5));
  EXPECT_LT(valueAt(0.0), 0.05);
  // The same frame at every thread count.
  EXPECT_EQ(run({"render", "a.demo", "--from", "0.4", "--to", "0.8", "--size", "16x8", "--jobs", "1", "--output",
                 "crc", "-o", "one.crc"}).code, 0);
  EXPECT_EQ(run({"render", "a.demo", "--from", "0.4", "--to", "0.8", "--size", "16x8", "--jobs", "5", "--output",
                 "crc", "-o", "five.crc"}).code, 0);
  EXPECT_EQ(fileText(dir.path("one.crc")), fileText(dir.path("five.crc")));
}

// A colour's channels may each be a formula: one that is a number gives the frames that
// number gives; one that reads the beat changes with it; both kept through the JSON form.
TEST_F(CliMusic, ColoursMayBeFormulas)
{
  trovixOk({"tempo", "a.demo", "120"}, dir.path(""));
  auto frames = [&](const std::string& colour) {
    trovixOk({"new", "c.demo", "--force"}, dir.path(""));
    trovixOk({"tempo", "c.demo", "120"}, dir.path(""));
    trovixOk({"add", "c.demo", "--layer", "0", "--at", "0", "--duration", "2", "--effect", "One color", "--set",
              "FILLCOLOR=" + colour},
             dir.path(""));
    const RunResult r = run({"render", "c.demo", "--from", "0", "--to", "1", "--fps", "4", "--size", "8x6", "--output",
                             "crc"});
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  };
  const std::string numbers = frames("0.25,0.5,0.75,0");
  EXPECT_EQ(frames("(0.25),0.5*1,Min(0.75,2),0*X"), numbers);
  const std::string steady = frames("0.5,0,0,0");
  const std::string pulsing = frames("0.5+0.5*Pulse BEAT,0,0,0");
  EXPECT_NE(pulsing, steady);
  // 0 s and 0.5 s are on beats, 0.25 s and 0.75 s between them.
  std::vector<std::string> lines;
  for (size_t at = 0, next; (next = pulsing.find('\n', at)) != std::string::npos; at = next + 1)
    lines.push_back(pulsing.substr(at, next - at).substr(pulsing.substr(at, next - at).find(' ') + 1));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], lines[2]);
  EXPECT_NE(lines[0], lines[1]);
  EXPECT_EQ(run({"info", "c.demo"}).out.find("FILLCOLOR=0.5+0.5*Pulse BEAT,0,0,0") != std::string::npos, true);
  trovixOk({"export", "c.demo", "c.json"}, dir.path(""));
  EXPECT_NE(fileText(dir.path("c.json")).find("[\"0.5+0.5*Pulse BEAT\", 0.0, 0.0, 0.0]"), std::string::npos);
  trovixOk({"import", "c.json", "d.demo"}, dir.path(""));
  EXPECT_EQ(run({"render", "d.demo", "--from", "0", "--to", "1", "--fps", "4", "--size", "8x6", "--output", "crc"}).out,
            pulsing);
  const RunResult bad = run({"set", "c.demo", "--event", "0", "FILLCOLOR=1,0,frob,0"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("FILLCOLOR: BLUE: formula \"frob\" rejected"), std::string::npos) << bad.err;
}

// The worked demo of docs/formula.md: every event on a bar of its click track, the red of
// its background 0.85 on every beat and 0.15 + 0.7 * 0.5^4 half a beat later.
TEST_F(CliMusic, TheWorkedDemoIsMadeToItsClickTrack)
{
  const std::string examples = std::string(TROVIX_SOURCE_DIR) + "/docs/examples";
  trovixOk({"import", examples + "/beat.json", "beat.demo"}, dir.path(""));
  auto document = loadDocumentForRendering(dir.path("beat.demo"));
  ASSERT_TRUE(document->getTempo());
  const Tempo tempo = *document->getTempo();
  EXPECT_EQ(tempo.beatsPerMinute, 120);
  EXPECT_NE(document->getSoundtrackFile().find("click-120.ogg"), std::string::npos);
  ASSERT_NE(document->getSoundEnvelope(), nullptr); // its Solarize reads LEVEL
  int events = 0;
  for (int i = 0; i < document->getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = document->getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      const double bar = tempo.barsAt(e->startTime());
      EXPECT_EQ(bar, std::round(bar)) << e->getRendererName();
      events++;
    }
  }
  EXPECT_EQ(events, 5);
  const auto* background = static_cast<const TrovixEffectConfiguration*>(
      document->getLayer(0)->getFirstEvent()->getConfiguration());
  document->initializeForRendering(0, 16);
  for (double beat = 0; beat < 32; beat += 3) {
    EXPECT_DOUBLE_EQ(background->colourAt("FILLCOLOR", beat * 0.5).red, 0.85) << beat;
    EXPECT_DOUBLE_EQ(background->colourAt("FILLCOLOR", beat * 0.5 + 0.25).red, 0.15 + 0.7 * 0.0625) << beat;
  }
  document->deinitializeRendering();
  const RunResult r = run({"render", "beat.demo", "--fps", "2", "--size", "32x24", "--output", "crc"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 32);
}

// The click track of the worked demo: aubio hears 120 beats a minute, beat 0 at 0 s.
TEST_F(CliMusic, TheTempoOfTheClickTrackIsDetected)
{
  trovixOk({"soundtrack", "a.demo", std::string(TROVIX_SOURCE_DIR) + "/docs/examples/click-120.ogg"}, dir.path(""));
  const RunResult r = run({"tempo", "a.demo", "--detect"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto document = loadDocument(dir.path("a.demo"));
  ASSERT_TRUE(document->getTempo());
  EXPECT_NEAR(document->getTempo()->beatsPerMinute, 120, 1);
  const double phase = std::fmod(document->getTempo()->offset, 0.5);
  EXPECT_LT(std::min(phase, 0.5 - phase), 0.03);
  EXPECT_NE(r.out.find("% of them on that tempo's beats"), std::string::npos) << r.out;
}

} // namespace
