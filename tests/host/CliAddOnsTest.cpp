// trovix addons: what is listed, and files that are not add-ons.
#include "HostTestSupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>

namespace {

// Runs the addons command and --version, and compares exit code, standard output and standard
// error with what each add-on directory should give. Every test works in its own TempDir; where
// the add-ons themselves matter, the third argument of trovix() names the directories to search,
// otherwise the default ones are used. The table, `show`, `--names` and `--json` are checked as
// separate views of the same add-ons. The test of the loader differs in that its runs share one
// cache directory, so there the order of the commands is part of the test.
TEST(CliAddOns, ListsRenderersAndOutputs)
{
  TempDir dir;
  const RunResult r = trovix({"addons"}, dir.path(""));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // rfind with position 0 can match at the very start alone, so this means "the output begins with
  // the header row".
  EXPECT_EQ(r.out.rfind("NAME ", 0), 0u) << r.out;
  // The leading newline ties the match to the start of a row, and " +" leaves the column widths
  // free, since they follow from the longest entry of the table.
  EXPECT_TRUE(std::regex_search(
      r.out, std::regex("\nOne color +renderer +Single +not versioned +OneColor +Fills the whole layer with one colour.\n")))
      << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\nFake output +output +uncategorised +1.0 +FakeOutput +Records the calls")))
      << r.out;
}

TEST(CliAddOns, FilesThatAreNotAddOnsAreSkippedWithOneLineEach)
{
  TempDir dir;
  const std::string plugins = dir.path("plugins");
  std::filesystem::create_directory(plugins);
  // Has the right suffix but is no shared object, so it must be refused before any symbol is
  // looked up.
  writeText(plugins + "/notes.so", "just text\n");
  // A genuine shared object without getInstance: it gets one step further than notes.so and needs
  // a message of its own.
  std::filesystem::copy_file(TROVIX_PLATFORM_LIBRARY, plugins + "/library.so");
  // Must not give a line at all; the exact comparison of stderr below would fail if it did.
  writeText(plugins + "/ignored.txt", "not looked at\n");
  const std::string path = plugins + ":" + HOST_BAD_ADDON_DIR + ":" + TROVIX_ADDON_DIR;
  const RunResult r = trovix({"addons"}, dir.path(""), path);
  EXPECT_EQ(r.code, 0);
  // library.so was created after notes.so but is reported first, and the bad add-on of the second
  // directory comes last: messages go by directory in path order, then by name.
  EXPECT_EQ(r.err, "trovix: " + plugins + "/library.so: skipped: not an add-on (no getInstance)\n" +
                       "trovix: " + plugins + "/notes.so: skipped: not an add-on (not a shared object)\n" +
                       "trovix: " + HOST_BAD_ADDON_DIR + "/BadKind.so: skipped: unknown add-on kind 7\n");
  // Skipped files do not end the search: the last directory of the path still delivers its
  // add-ons.
  EXPECT_NE(r.out.find("One color"), std::string::npos);

  // --addons wins over the environment.
  const RunResult only = trovix({"--addons", HOST_TEST_ADDON_DIR, "addons"}, dir.path(""), path);
  // The environment still names the directories with the bad files. No message about them means
  // they were not searched, so --addons replaces the path and does not add to it.
  EXPECT_EQ(only.err, "");
  EXPECT_EQ(only.out.find("One color"), std::string::npos) << only.out;
  EXPECT_NE(only.out.find("Probe gradient"), std::string::npos) << only.out;
}

// The version and the commit of the sources it was built from (or "revision unknown"
// where neither git nor an archive's revision.txt tells it).
TEST(CliAddOns, VersionNamesTheRevision)
{
  TempDir dir;
  // The add-on path is a directory that was never created: --version has to succeed without any
  // add-on.
  const RunResult r = trovix({"--version"}, dir.path(""), dir.path("nothing"));
  EXPECT_EQ(r.code, 0);
  std::smatch match;
  // Group 2 is the bare hash, without "-dirty", and stays unmatched for "revision unknown". The
  // match keeps iterators into r.out, so r has to outlive it.
  ASSERT_TRUE(std::regex_match(r.out, match, std::regex(std::string("trovix ") + TROVIX_VERSION_TEXT +
                                                          " \\((git ([0-9a-f]{12})(-dirty)?|revision unknown)\\)\n")))
      << r.out;
  // A commit that exists, when the sources are a git checkout.
  const std::string git = std::string("git -C '") + TROVIX_SOURCE_DIR + "' ";
  // The unmatched case is tested first, so git is not asked about an empty hash; a source tree
  // that is no checkout ends the test here.
  if (match[2].matched && shell(git + "rev-parse --git-dir", dir.path("")).code == 0) {
    // cat-file -e answers by its exit code alone, and ^{commit} makes it fail for a hash that
    // names a tree or a blob.
    EXPECT_EQ(shell(git + "cat-file -e " + match[2].str() + "^{commit}", dir.path("")).code, 0) << r.out;
  }
}

TEST(CliAddOns, NoAddOnsAtAllIsAnAddOnProblem)
{
  TempDir dir;
  const RunResult r = trovix({"addons"}, dir.path(""), dir.path("nothing"));
  // An empty result is an error with code 2, unlike the skipped files above, where usable add-ons
  // remained and the code was 0.
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "trovix: no add-ons found in " + dir.path("nothing") + " (use --addons DIR or TROVIX_ADDON_PATH)\n");
}

} // namespace

namespace {

TEST(CliAddOns, ShowNamesTheAddOnAndItsParameters)
{
  TempDir dir;
  const RunResult r = trovixOk({"addons", "show", "OneColor"}, dir.path(""));
  // The add-on is asked for by its file name and answers with its display name. The text is
  // compared whole, so a change to OneColor.json or to the layout shows here. The wrap-round
  // example in it is 1.5 × 255 = 382.5, cut to 382, and 382 - 256 = 126.
  EXPECT_EQ(r.out, "name:         One color\n"
                   "kind:         renderer\n"
                   "category:     Single\n"
                   "version:      not versioned\n"
                   "developer:    Velnor development\n"
                   "copyright:    (c) ....\n"
                   "description:  Fills the whole layer with one colour.\n"
                   "file:         " + std::string(TROVIX_ADDON_DIR) + "/OneColor.so\n"
                   "metadata:     " + std::string(TROVIX_ADDON_DIR) + "/OneColor.json\n"
                   "\n"
                   "Fills every point of its layer with one colour for the whole event; nothing beneath is\n"
                   "asked for. The colour is read when a rendering run starts, so a change shows from the next\n"
                   "run on. Its transparency matters only to an effect above that honours transparency, such\n"
                   "as Combine.\n"
                   "\n"
                   "PARAMETER  KIND    DEFAULT  RANGE   UNIT                            MEANING\n"
                   "FILLCOLOR  colour  0,0,0,0  0 to 1  red, green, blue, transparency  the colour of the layer\n"
                   "\n"
                   "Outside the range:\n"
                   "  FILLCOLOR: channels beyond 0 to 1 are passed on unclamped; a frame keeps only the low 8 "
                   "bits of channel × 255, so they wrap round (1.5 shows as 126 of 255)\n");
  // The name is given in lower case though the add-on is called "Fake output": the lookup ignores
  // case.
  const RunResult output = trovixOk({"addons", "show", "fake output"}, dir.path(""));
  EXPECT_NE(output.out.find("\nFAILAT           integer      -1                                 the frame whose "
                            "outputThis answers false; -1 none\n"),
            std::string::npos)
      << output.out;
  EXPECT_NE(output.out.find("\nFILENAME         output file  \"\""), std::string::npos) << output.out;
  // An add-on without a metadata file shows its fields by their types.
  TempDir bare;
  // The library goes alone into an empty directory, so no metadata file can lie beside it.
  std::filesystem::copy_file(std::string(TROVIX_ADDON_DIR) + "/Solarize.so", bare.path("Solarize.so"));
  const RunResult plain = trovix({"addons", "show", "Solarize"}, dir.path(""), bare.path(""));
  EXPECT_EQ(plain.code, 0) << plain.err;
  EXPECT_NE(plain.out.find("description:  No description available\n"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("metadata:     none (parameters shown by their types)\n"), std::string::npos) << plain.out;
  // Name, type and default still appear without metadata; they come from the add-on's own fields.
  EXPECT_NE(plain.out.find("\nLEVELS     formula  \"8\"\n"), std::string::npos) << plain.out;
}

// The names shell completion offers: each once, after the add-on's kind and a tab.
TEST(CliAddOns, NamesOneALineWithTheirKind)
{
  TempDir dir;
  const std::string out = trovixOk({"addons", "--names"}, dir.path("")).out;
  std::vector<std::string> lines;
  std::istringstream text(out);
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  // The list mixes display names, file names and a corrected spelling of "gradiant". A count of
  // exactly 1 fails for a missing name as well as for one offered twice.
  for (const char* expected : {"renderer\tFill gradiant circle", "renderer\tFillGradiantCircle",
                               "renderer\tFill gradient circle", "renderer\tOne color", "renderer\tCombine",
                               "output\tMovie file", "output\tMovieFile", "output\tFake output"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << expected << "\n" << out;
  // [^\t]+ allows neither an empty name nor a second tab, so a line always splits into exactly two
  // fields.
  for (const std::string& line : lines)
    EXPECT_TRUE(std::regex_match(line, std::regex("(renderer|output)\t[^\t]+"))) << line;
}

TEST(CliAddOns, Json)
{
  TempDir dir;
  const auto list = nlohmann::json::parse(trovixOk({"addons", "--json"}, dir.path("")).out);
  EXPECT_EQ(list.at("version"), TROVIX_VERSION_TEXT);
  // Without this flag the checks inside the loop would pass unnoticed if the add-on were missing
  // from the list.
  bool found = false;
  for (const auto& a : list.at("addons")) {
    EXPECT_TRUE(a.contains("path") && a.contains("parameters")) << a.dump();
    if (a.at("file") == "FillGradiantCircle") {
      found = true;
      EXPECT_EQ(a.at("name"), "Fill gradiant circle");
      EXPECT_EQ(a.at("kind"), "renderer");
      EXPECT_EQ(a.at("summary"), "An opaque grey radial gradient.");
      // Compared as JSON values: the order of the keys does not matter, but a missing, additional
      // or differently typed one fails. A formula's default is a string, "0.7".
      EXPECT_EQ(a.at("parameters").at(2), nlohmann::json::parse(R"({"name": "RADIANCE", "kind": "formula",
        "default": "0.7", "range": {"min": 0, "max": 1.5, "outside":
        "0 gives white everywhere but the centre; a negative radius gives negative greys, which wrap round in the frame"}, "unit": "0–1 of the frame",
        "meaning": "the distance from the centre at which white is reached"})"));
    }
  }
  EXPECT_TRUE(found);
  const auto one = nlohmann::json::parse(trovixOk({"addons", "show", "One color", "--json"}, dir.path("")).out);
  EXPECT_EQ(one.at("developer"), "Velnor development");
  EXPECT_EQ(one.at("metadata"), std::string(TROVIX_ADDON_DIR) + "/OneColor.json");
  // A colour's default is an array of four numbers, not the text "0,0,0,0" that the table shows.
  EXPECT_EQ(one.at("parameters").at(0).at("default"), nlohmann::json::parse("[0, 0, 0, 0]"));
  EXPECT_EQ(one.at("parameters").at(0).at("meaning"), "the colour of the layer");
  const RunResult missing = trovix({"addons", "show", "Nothing"}, dir.path(""));
  EXPECT_EQ(missing.code, 2);
  // Just the beginning is compared, because the names that follow depend on the add-ons present.
  EXPECT_EQ(missing.err.rfind("trovix: no add-on \"Nothing\" (renderers: ", 0), 0u) << missing.err;
}

} // namespace

namespace {

// Output add-ons are loaded only when outputs are asked for, once a run has seen them:
// LD_DEBUG=files shows which files the dynamic loader opened.
TEST(CliAddOns, KnownOutputAddOnsAreLoadedOnlyWhenUsed)
{
  TempDir dir;
  // A cache inside the TempDir starts empty, so the first run below has to learn the kinds, and
  // the user's own cache stays out of it.
  const std::vector<std::string> cache = {"XDG_CACHE_HOME=" + dir.path("cache")};
  ASSERT_EQ(trovix({"new", "a.demo", "--layers", "1"}, dir.path(""), testAddOnPath(), cache).code, 0);
  ASSERT_EQ(trovix({"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "OneColor"}, dir.path(""),
                   testAddOnPath(), cache).code, 0);
  // The two commands above have left a record of each file's kind; the later runs depend on it.
  const std::string kinds = fileText(dir.path("cache") + "/trovix/addon-kinds");
  EXPECT_NE(kinds.find("output "), std::string::npos) << kinds;
  EXPECT_NE(kinds.find("renderer "), std::string::npos) << kinds;

  // The loader writes its LD_DEBUG trace to stderr, which is why the traced runs search r.err for
  // file names.
  std::vector<std::string> traced = cache;
  traced.push_back("LD_DEBUG=files");
  const RunResult null = trovix({"render", "a.demo", "--output", "null", "--size", "4x4"}, dir.path(""),
                                testAddOnPath(), traced);
  EXPECT_EQ(null.code, 0) << null.err;
  EXPECT_EQ(null.err.find("FakeOutput.so"), std::string::npos);
  // Proves that the trace works; without it the absence of FakeOutput.so would say nothing.
  EXPECT_NE(null.err.find("OneColor.so"), std::string::npos);

  // With the same cache, a command that needs the outputs must still find them: the record
  // postpones loading and hides nothing.
  const RunResult listed = trovix({"addons"}, dir.path(""), testAddOnPath(), cache);
  EXPECT_NE(listed.out.find("Fake output"), std::string::npos) << listed.out;
  const RunResult rendered = trovix({"render", "a.demo", "--output", "FakeOutput", "-o", "calls.log"},
                                    dir.path(""), testAddOnPath(), cache);
  EXPECT_EQ(rendered.code, 0) << rendered.err;
  EXPECT_NE(fileText(dir.path("calls.log")).find("open"), std::string::npos);

  // A file that changed is not trusted: it is loaded again.
  const std::string fake = std::string(HOST_TEST_ADDON_DIR) + "/FakeOutput.so";
  // A copy is used so that changing the file time does not touch the add-on of the build tree.
  const std::string copy = dir.path("addons");
  std::filesystem::create_directory(copy);
  std::filesystem::copy_file(fake, copy + "/FakeOutput.so");
  // This run enters the copy in the cache; without it the render below would meet an unknown file,
  // not a changed one.
  ASSERT_EQ(trovix({"addons"}, dir.path(""), copy + ":" + TROVIX_ADDON_DIR, cache).code, 0);
  // The bytes stay the same and just the modification time moves, which must be enough to make the
  // record stale.
  std::filesystem::last_write_time(copy + "/FakeOutput.so", std::filesystem::file_time_type::clock::now());
  const RunResult changed = trovix({"render", "a.demo", "--output", "null", "--size", "4x4"}, dir.path(""),
                                   copy + ":" + TROVIX_ADDON_DIR, traced);
  // The same render to null left FakeOutput.so alone above; here the loader has to open the copy
  // again.
  EXPECT_NE(changed.err.find(copy + "/FakeOutput.so"), std::string::npos);
}

} // namespace
