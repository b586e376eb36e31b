// A document's soundtrack: the soundtrack command, the JSON form, info, and the sound a
// render takes (effectiveSoundtrack).
#include "DemoProject.h"
#include "HostError.h"
#include "HostTestSupport.h"
#include "Soundtrack.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

// Runs the soundtrack command, import, export and info in a temporary directory and compares their
// text exactly, then calls effectiveSoundtrack directly. The path tests turn on one rule: a sound
// file is typed relative to the current directory, stored relative to the document, and turned
// back when it is used or exported. Steps within a test share one document, so their order
// matters. Refused commands are also checked for leaving the document's bytes unchanged.
class CliSoundtrack : public ::testing::Test {
protected:
  // The document and the sound sit in sibling directories, so the name typed, music/track.wav,
  // differs from the name stored, ../music/track.wav, and a missed conversion shows up.
  void SetUp() override
  {
    std::filesystem::create_directories(dir.path("demos"));
    std::filesystem::create_directories(dir.path("music"));
    // The content is not audio. The steps below still expect an empty stderr, so setting and
    // listing a soundtrack must not depend on decoding it.
    writeText(dir.path("music/track.wav"), "sound");
    // No --layers is given, which is why info reports 16 layers below.
    trovixOk({"new", "demos/a.demo"}, dir.path(""));
  }
  // Leaves the exit code to the caller, so it serves for commands that must fail too.
  RunResult run(const std::vector<std::string>& args) { return trovix(args, dir.path("")); }
  TempDir dir;
};

// Named from the current directory, kept relative to the document, shown by info.
TEST_F(CliSoundtrack, SetShowMoveRemove)
{
  struct Step {
    std::vector<std::string> args;
    std::string out;
  };
  // Each step works on the document the step before it left. The third gives only an offset and
  // must keep the file; the fourth reads both back, which proves they were saved; after --remove,
  // info must drop its soundtrack line.
  const Step steps[] = {
      {{"soundtrack", "demos/a.demo"}, "demos/a.demo: no soundtrack\n"},
      {{"soundtrack", "demos/a.demo", "music/track.wav"}, "demos/a.demo: soundtrack ../music/track.wav\n"},
      {{"soundtrack", "demos/a.demo", "--offset", "-1.5"}, "demos/a.demo: soundtrack ../music/track.wav, offset -1.5 s\n"},
      {{"soundtrack", "demos/a.demo"}, "demos/a.demo: soundtrack ../music/track.wav, offset -1.5 s\n"},
      {{"info", "demos/a.demo"}, "demos/a.demo: 16 layers, 0 events, 0 s\nsoundtrack: ../music/track.wav, offset -1.5 s\n"},
      {{"soundtrack", "demos/a.demo", "--remove"}, "demos/a.demo: soundtrack removed\n"},
      {{"info", "demos/a.demo"}, "demos/a.demo: 16 layers, 0 events, 0 s\n"},
  };
  for (const Step& step : steps) {
    const RunResult r = run(step.args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, step.out) << step.args.back();
    EXPECT_EQ(r.err, "");
  }

  // A sound file that is not there is pointed out, and kept.
  RunResult r = run({"soundtrack", "demos/a.demo", "/nowhere/x.ogg"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "trovix: demos/a.demo: warning: soundtrack \"/nowhere/x.ogg\": no such file\n");
  r = run({"info", "demos/a.demo", "--json"});
  // This matches the printed text, so indentation and key order count. An absolute name gives the
  // same file and path, and the offset 0.0 shows that the earlier -1.5 went away with --remove.
  EXPECT_NE(r.out.find(R"("soundtrack": {
    "file": "/nowhere/x.ogg",
    "path": "/nowhere/x.ogg",
    "offset": 0.0
  },)"),
            std::string::npos)
      << r.out;
  // Inside the JSON string the quotes around the file name are escaped, so the search text holds a
  // backslash before each quote.
  EXPECT_NE(r.out.find("soundtrack \\\"/nowhere/x.ogg\\\": no such file"), std::string::npos) << r.out;

  // Three refusals: options that exclude each other, an offset beyond the limit and an offset that
  // is no number. The list takes its type from the first entry, so that one spells it out.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"soundtrack", "demos/a.demo", "--remove", "--offset", "1"},
        {"soundtrack", "demos/a.demo", "x.wav", "--offset", "1e9"},
        {"soundtrack", "demos/a.demo", "x.wav", "--offset", "soon"}}) {
    const std::string before = fileText(dir.path("demos/a.demo"));
    r = run(bad);
    EXPECT_EQ(r.code, 1) << bad.back();
    // One line means the error stands alone, without an added warning that x.wav does not exist.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(fileText(dir.path("demos/a.demo")), before);
  }
  // A FIFO, a device or a directory would hold up every render and player: refused,
  // and the document stays as it was.
  ASSERT_EQ(mkfifo(dir.path("music/live.wav").c_str(), 0600), 0);
  for (const auto& [sound, kind] : {std::pair<std::string, std::string>{"music/live.wav", "a FIFO"},
                                    {"/dev/zero", "a character device"}, {"music", "a directory"}}) {
    const std::string before = fileText(dir.path("demos/a.demo"));
    r = run({"soundtrack", "demos/a.demo", sound});
    EXPECT_EQ(r.code, 1) << sound;
    // The message quotes the name as typed, not as it would be stored relative to the document.
    EXPECT_EQ(r.err, "trovix: demos/a.demo: soundtrack \"" + sound + "\": is " + kind + ", not a regular file\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(fileText(dir.path("demos/a.demo")), before);
  }
  // The document still names /nowhere/x.ogg, as the refusals changed nothing. It has to go before
  // an offset without a soundtrack can be tried.
  trovixOk({"soundtrack", "demos/a.demo", "--remove"}, dir.path(""));
  r = run({"soundtrack", "demos/a.demo", "--offset", "2"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "trovix: demos/a.demo: has no soundtrack to move (give the sound file too)\n");
}

// In JSON the file is relative to the scene; import and export move it to the document's
// directory and back, and a scene's mistakes are named.
TEST_F(CliSoundtrack, JsonFormRebasesTheFile)
{
  // Here track.wav means music/track.wav. Seen from demos/, the importing document's directory,
  // that becomes ../music/track.wav.
  writeText(dir.path("music/scene.json"), R"({"layers": 2, "soundtrack": {"file": "track.wav", "offset": 0.25}})");
  trovixOk({"import", "music/scene.json", "demos/b.demo"}, dir.path(""));
  EXPECT_EQ(trovixOk({"soundtrack", "demos/b.demo"}, dir.path("")).out,
            "demos/b.demo: soundtrack ../music/track.wav, offset 0.25 s\n");
  // The new scene lies in music/ again, so the name must shrink back to track.wav, with the offset
  // unchanged.
  trovixOk({"export", "demos/b.demo", "music/again.json"}, dir.path(""));
  EXPECT_NE(fileText(dir.path("music/again.json")).find(R"("soundtrack": {
    "file": "track.wav",
    "offset": 0.25
  },)"),
            std::string::npos)
      << fileText(dir.path("music/again.json"));
  // To standard output, as the document names it.
  EXPECT_NE(trovixOk({"export", "demos/b.demo"}, dir.path("")).out.find(R"("file": "../music/track.wav")"),
            std::string::npos);

  struct Bad {
    std::string scene;
    std::string error;
  };
  // Each error starts with the key at fault, such as soundtrack.offset, and the scene's name is
  // put before it below. The offset 1e7 is ten times the limit of 1000000 s.
  for (const Bad& b : {Bad{R"({"soundtrack": "x.wav"})", "soundtrack: an object {\"file\": ..., \"offset\": ...} is expected"},
                       Bad{R"({"soundtrack": {"offset": 1}})", "soundtrack: \"file\" is missing"},
                       Bad{R"({"soundtrack": {"file": ""}})", "soundtrack.file: a file name is expected"},
                       Bad{R"({"soundtrack": {"file": "x", "offset": "1"}})", "soundtrack.offset: a number is expected"},
                       Bad{R"({"soundtrack": {"file": "x", "offset": 1e7}})", "soundtrack.offset: must lie within 1000000 s"},
                       Bad{R"({"soundtrack": {"file": "x", "gain": 1}})", "soundtrack.gain: unknown key (keys: file, offset)"}}) {
    writeText(dir.path("bad.json"), b.scene);
    const RunResult r = run({"import", "bad.json", "bad.demo"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "trovix: bad.json: " + b.error + "\n");
  }
}

// No file has to exist here: the rows check only which name and offset are chosen, with names
// resolved against the document's directory, demos/.
TEST(Soundtrack, RenderTakesTheOptionsOrTheDocumentsOwn)
{
  DemoProject document;
  struct Case {
    std::string documentFile;
    double documentOffset;
    SoundtrackOptions options;
    std::string file;
    double offset;
  };
  // From demos/a.demo, ../music.ogg comes out as music.ogg, with the .. resolved. A file from the
  // options is taken as given, and without an offset of its own it starts at 0, not at the
  // document's 2. An empty option string means not given. An offset alone replaces the document's,
  // but without any soundtrack it has no effect.
  const Case cases[] = {
      {"", 0, {}, "", 0},
      {"music.ogg", 2, {}, "demos/music.ogg", 2},
      {"../music.ogg", 2, {"", "-0.5", false}, "music.ogg", -0.5},
      {"/abs/music.ogg", 2, {}, "/abs/music.ogg", 2},
      {"music.ogg", 2, {"other.wav", "", false}, "other.wav", 0},
      {"music.ogg", 2, {"other.wav", "1", false}, "other.wav", 1},
      {"music.ogg", 2, {"", "", true}, "", 0},
      {"", 0, {"", "3", false}, "", 0},
  };
  for (const Case& c : cases) {
    document.setSoundtrack(c.documentFile, c.documentOffset);
    const Soundtrack sound = effectiveSoundtrack(document, "demos/a.demo", c.options);
    EXPECT_EQ(sound.file, c.file) << c.documentFile;
    EXPECT_EQ(sound.offset, c.offset) << c.documentFile;
    // True just for the rows that end up with the document's own file, even when the options
    // replace its offset.
    EXPECT_EQ(sound.fromDocument, !c.file.empty() && c.options.audio.empty()) << c.documentFile;
  }
  // The last row left the document without a soundtrack, so the result is empty.
  EXPECT_EQ(effectiveSoundtrack(document, "a.demo", {"", "", false}).file, "");
  document.setSoundtrack("m.ogg", 0);
  // A document named without a directory adds no prefix: the result is m.ogg, not ./m.ogg.
  EXPECT_EQ(effectiveSoundtrack(document, "a.demo", {}).file, "m.ogg");
  // The document now has m.ogg, so the two bad offsets would apply to a real soundtrack. One is
  // not finite, the other lies beyond 1000000 s; the first entry both names a file and sets the
  // flag that silences the render.
  for (const SoundtrackOptions& bad : {SoundtrackOptions{"x.wav", "", true}, SoundtrackOptions{"", "inf", false},
                                        SoundtrackOptions{"", "2e6", false}}) {
    EXPECT_THROW(effectiveSoundtrack(document, "a.demo", bad), HostError) << bad.audioOffset;
  }
}

} // namespace
