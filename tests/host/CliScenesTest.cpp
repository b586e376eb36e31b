// Files named by documents and scenes, found from any directory; JSON scenes read by
// every command that only reads; frames as JPEG; the empty parts of a timeline.
#include "HostTestSupport.h"

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const std::string kTestcard = std::string(TROVIX_SOURCE_DIR) + "/examples/pictures/testcard.png";

class CliScenes : public ::testing::Test {
protected:
  RunResult run(const std::vector<std::string>& args, const std::string& where = "")
  {
    return trovix(args, dir.path(where));
  }
  RunResult ok(const std::vector<std::string>& args, const std::string& where = "")
  {
    RunResult r = run(args, where);
    EXPECT_EQ(r.code, 0) << r.err;
    return r;
  }
  // A document of one Draw bitmap event over 1 s naming `picture`, made in `where`.
  void pictureDocument(const std::string& document, const std::string& picture, const std::string& where = "")
  {
    ok({"new", document, "--layers", "1"}, where);
    ok({"add", document, "--layer", "0", "--at", "0", "--duration", "1", "--effect", "Draw bitmap", "--set",
        "FILENAME=" + picture},
       where);
  }
  TempDir dir;
};

// A picture named relative to its document is found from any directory; one named
// relative to the directory trovix ran in (documents made before) is still found there.
TEST_F(CliScenes, RelativePicturesAreFoundBesideTheDocument)
{
  fs::create_directories(dir.path("show/pictures"));
  fs::copy_file(kTestcard, dir.path("show/pictures/card.png"));
  pictureDocument("show/beside.demo", "show/pictures/card.png"); // kept as "pictures/card.png"
  pictureDocument("show/absolute.demo", dir.path("show/pictures/card.png"));
  // Relative to the directory above the document, as documents named pictures before (a
  // name found neither here nor beside the document is kept as it is given).
  pictureDocument("old.demo", "show/pictures/card.png", "show");

  ok({"frame", "show/absolute.demo", "--at", "0.5", "--size", "16x12", "-o", "absolute.png"});
  const std::string expected = fileText(dir.path("absolute.png"));
  fs::create_directory(dir.path("elsewhere"));
  struct Case {
    std::string where, document;
  };
  for (const Case& c : {Case{"elsewhere", "../show/beside.demo"}, Case{"show", "beside.demo"}, Case{"", "show/old.demo"}}) {
    const RunResult r = ok({"frame", c.document, "--at", "0.5", "--size", "16x12", "-o", dir.path("f.png")}, c.where);
    EXPECT_EQ(r.err, "") << c.where << " " << c.document;
    EXPECT_EQ(fileText(dir.path("f.png")), expected) << c.where << " " << c.document;
  }
  // Missing beside the document and where trovix runs: named, in words of its own.
  pictureDocument("missing.demo", "pictures/none.png", "show");
  const RunResult missing = run({"frame", "../show/missing.demo", "--at", "0.5", "-o", "f.png"}, "elsewhere");
  EXPECT_EQ(missing.err, "trovix: ../show/missing.demo: warning: event 0 (Draw bitmap): cannot read "
                         "\"../show/pictures/none.png\": file not found\n");
}

// The soundtrack is found the same way.
TEST_F(CliScenes, RelativeSoundtrackIsFoundBesideTheDocument)
{
  fs::create_directories(dir.path("show"));
  fs::create_directories(dir.path("elsewhere"));
  writeText(dir.path("show/music.ogg"), "not looked into here");
  writeText(dir.path("elsewhere/here.ogg"), "not looked into here");
  ok({"new", "show/a.demo", "--layers", "1"});
  ok({"soundtrack", "show/a.demo", "show/music.ogg"});
  writeText(dir.path("show/b.json"), R"({"layers": 1, "soundtrack": {"file": "here.ogg"}})");
  struct Case {
    std::string document, path;
  };
  for (const Case& c : {Case{"../show/a.demo", "../show/music.ogg"}, Case{"../show/b.json", "here.ogg"}}) {
    const auto info = nlohmann::json::parse(ok({"info", c.document, "--json"}, "elsewhere").out);
    EXPECT_EQ(info.at("soundtrack").at("path"), c.path) << c.document;
    EXPECT_EQ(info.at("warnings"), nlohmann::json::array()) << c.document;
  }
}

// The example scene names its pictures relative to itself: rendered from any directory,
// it shows what it shows from the project's own.
TEST_F(CliScenes, TheShowcaseShowsItsPicturesFromAnyDirectory)
{
  // A copy of the project's examples, so that the run inside it writes nothing into the sources.
  fs::create_directories(dir.path("project"));
  fs::copy(std::string(TROVIX_SOURCE_DIR) + "/examples", dir.path("project/examples"), fs::copy_options::recursive);
  const std::string showcase = dir.path("project/examples/showcase.json");
  for (const char* at : {"2", "6"}) { // testcard.png, gradient.jpg
    SCOPED_TRACE(at);
    ok({"frame", showcase, "--at", at, "--size", "16x12", "-o", dir.path("project.png")}, dir.path("project"));
    const RunResult r = ok({"frame", showcase, "--at", at, "--size", "16x12", "-o", dir.path("elsewhere.png")});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(fileText(dir.path("elsewhere.png")), fileText(dir.path("project.png")));
  }
}

// export and import keep a relative picture name relative (to the new file), however
// the files are named on the command line.
TEST_F(CliScenes, RelativePicturesStayRelativeThroughExportAndImport)
{
  fs::create_directories(dir.path("show/pictures"));
  fs::create_directories(dir.path("out"));
  fs::copy_file(kTestcard, dir.path("show/pictures/card.png"));
  pictureDocument("show/beside.demo", "pictures/card.png");
  pictureDocument("old.demo", "show/pictures/card.png", "show"); // relative to the directory above it, as before
  for (const std::string document : {"show/beside.demo", "show/old.demo"}) {
    for (const bool absolute : {false, true}) {
      SCOPED_TRACE(document + (absolute ? ", absolute paths" : ""));
      const auto named = [&](const std::string& file) { return absolute ? dir.path(file) : file; };
      ok({"export", named(document), named("out/scene.json"), "--force"});
      const auto scene = nlohmann::json::parse(fileText(dir.path("out/scene.json")));
      EXPECT_EQ(scene.at("events").at(0).at("parameters").at("FILENAME"), "../show/pictures/card.png");
      ok({"import", named("out/scene.json"), named("show/copy.demo"), "--force"});
      const auto copy = nlohmann::json::parse(ok({"info", "show/copy.demo", "--json"}).out);
      EXPECT_EQ(copy.at("events").at(0).at("parameters").at("FILENAME"), "pictures/card.png");
    }
  }
}

// render, frame, info and export read a JSON scene as they read a document; its pictures
// are relative to the scene. The commands that change documents say how to get one.
TEST_F(CliScenes, JsonScenesAreReadDirectly)
{
  fs::create_directories(dir.path("scene/pictures"));
  fs::copy_file(kTestcard, dir.path("scene/pictures/card.png"));
  writeText(dir.path("scene/show.json"), R"({"layers": 2, "events": [
    {"layer": 0, "start": 0, "duration": 1, "effect": "Draw bitmap", "parameters": {"FILENAME": "pictures/card.png"}},
    {"layer": 1, "start": 0.5, "duration": 0.5, "effect": "Solarize", "parameters": {"LEVELS": "4"}}]})");
  ok({"import", "scene/show.json", "show.demo"});
  ok({"render", "show.demo", "--output", "crc", "-o", "doc.crc", "--size", "16x12", "--fps", "4"});
  const RunResult rendered = ok({"render", "scene/show.json", "--output", "crc", "-o", "scene.crc", "--size", "16x12",
                                 "--fps", "4"});
  EXPECT_EQ(rendered.err, "");
  EXPECT_EQ(fileText(dir.path("scene.crc")), fileText(dir.path("doc.crc")));
  EXPECT_EQ(fileText(dir.path("scene.crc")).size() > 0, true);

  ok({"frame", "show.demo", "--at", "0.75", "--size", "16x12", "-o", "doc.png"});
  ok({"frame", "scene/show.json", "--at", "0.75", "--size", "16x12", "-o", "scene.png"});
  EXPECT_EQ(fileText(dir.path("scene.png")), fileText(dir.path("doc.png")));

  const RunResult info = ok({"info", "scene/show.json"});
  EXPECT_EQ(info.out.rfind("scene/show.json: 2 layers, 2 events, 1 s\n", 0), 0u) << info.out;
  const auto exported = nlohmann::json::parse(ok({"export", "scene/show.json"}).out);
  EXPECT_EQ(exported.at("events").at(0).at("parameters").at("FILENAME"), "pictures/card.png");
  // The imported document names the picture relative to itself.
  const auto fromDocument = nlohmann::json::parse(ok({"export", "show.demo"}).out);
  EXPECT_EQ(fromDocument.at("events").at(0).at("parameters").at("FILENAME"), "scene/pictures/card.png");

  const RunResult set = run({"set", "scene/show.json", "--event", "1", "LEVELS=8"});
  EXPECT_EQ(set.code, 1);
  EXPECT_EQ(set.err, "trovix: scene/show.json: is a JSON scene, not a Trovix document: this command changes "
                     "documents (make one with: trovix import scene/show.json FILE.demo)\n");
}

// frame writes PNG or JPEG by the name's extension; any other name is refused before
// anything is rendered.
TEST_F(CliScenes, FramesAsPngOrJpeg)
{
  pictureDocument("a.demo", kTestcard);
  for (const char* name : {"f.jpg", "f.JPEG", "f.png"}) {
    ok({"frame", "a.demo", "--at", "0.5", "--size", "32x24", "-o", name});
    const Picture p = readPng(dir.path(name));  // stb reads both
    EXPECT_EQ(p.width, 32) << name;
  }
  EXPECT_EQ(fileText(dir.path("f.jpg")).substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(fileText(dir.path("f.png")).substr(1, 3), "PNG");
  for (const char* name : {"f.bmp", "f", "f.png.txt"}) {
    const RunResult r = run({"frame", "a.demo", "--at", "0.5", "-o", name});
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_EQ(r.err, std::string("trovix: -o: ") + name + ": give a picture file ending in .png, .jpg or .jpeg\n");
    EXPECT_FALSE(fs::exists(dir.path(name))) << name;
  }
}

// info lists the parts of the timeline where no layer has an event; render warns once
// when its span has such a part, frame when its moment is in one.
TEST_F(CliScenes, EmptyPartsOfTheTimeline)
{
  ok({"new", "a.demo", "--layers", "2"});
  ok({"add", "a.demo", "--layer", "0", "--at", "0.5", "--duration", "1", "--effect", "One color"});
  ok({"add", "a.demo", "--layer", "1", "--at", "1", "--duration", "1", "--effect", "One color"});
  ok({"add", "a.demo", "--layer", "0", "--at", "3", "--duration", "1", "--effect", "One color"});
  const RunResult info = ok({"info", "a.demo"});
  EXPECT_NE(info.out.find("\ngaps, where no layer has an event and the placeholder colour (red) shows: 0 to 0.5 s, "
                          "2 to 3 s\n"),
            std::string::npos)
      << info.out;
  const auto json = nlohmann::json::parse(ok({"info", "a.demo", "--json"}).out);
  EXPECT_EQ(json.at("gaps"), nlohmann::json::parse(R"([{"from": 0, "to": 0.5}, {"from": 2, "to": 3}])"));

  const RunResult all = ok({"render", "a.demo", "--output", "null", "--size", "4x4", "--fps", "4"});
  EXPECT_EQ(all.err, "trovix: a.demo: warning: no layer has an event from 0 to 0.5 s, 2 to 3 s: the placeholder "
                     "colour (red) shows there\n");
  const RunResult part = ok({"render", "a.demo", "--output", "null", "--size", "4x4", "--fps", "4", "--from", "0.5",
                             "--to", "2"});
  EXPECT_EQ(part.err, "");
  const RunResult frame = ok({"frame", "a.demo", "--at", "2.5", "--size", "4x4", "-o", "f.png"});
  EXPECT_EQ(frame.err, "trovix: a.demo: warning: no layer has an event at 2.5 s: the placeholder colour (red) shows\n");
}

} // namespace
