// trovix addons: what is listed, and files that are not add-ons.
#include "HostTestSupport.h"

#include <nlohmann/json.hpp>

#include <regex>

namespace {

TEST(CliAddOns, ListsRenderersAndOutputs)
{
  TempDir dir;
  const RunResult r = trovix({"addons"}, dir.path(""));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("NAME ", 0), 0u) << r.out;
  EXPECT_TRUE(std::regex_search(
      r.out, std::regex("\nOne color +renderer +Single +not versioned +OneColor +Fills the complete layer with one color\n")))
      << r.out;
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\nFake output +output +uncategorised +1.0 +FakeOutput +No description")))
      << r.out;
}

TEST(CliAddOns, FilesThatAreNotAddOnsAreSkippedWithOneLineEach)
{
  TempDir dir;
  const std::string plugins = dir.path("plugins");
  std::filesystem::create_directory(plugins);
  writeText(plugins + "/notes.so", "just text\n");
  std::filesystem::copy_file(TROVIX_PLATFORM_LIBRARY, plugins + "/library.so");
  writeText(plugins + "/ignored.txt", "not looked at\n");
  const std::string path = plugins + ":" + HOST_BAD_ADDON_DIR + ":" + TROVIX_ADDON_DIR;
  const RunResult r = trovix({"addons"}, dir.path(""), path);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "trovix: " + plugins + "/library.so: skipped: not an add-on (no getInstance)\n" +
                       "trovix: " + plugins + "/notes.so: skipped: not an add-on (not a shared object)\n" +
                       "trovix: " + HOST_BAD_ADDON_DIR + "/BadKind.so: skipped: unknown add-on kind 7\n");
  EXPECT_NE(r.out.find("One color"), std::string::npos);

  // --addons wins over the environment.
  const RunResult only = trovix({"--addons", HOST_TEST_ADDON_DIR, "addons"}, dir.path(""), path);
  EXPECT_EQ(only.err, "");
  EXPECT_EQ(only.out.find("One color"), std::string::npos) << only.out;
  EXPECT_NE(only.out.find("Probe gradient"), std::string::npos) << only.out;
}

TEST(CliAddOns, NoAddOnsAtAllIsAnAddOnProblem)
{
  TempDir dir;
  const RunResult r = trovix({"addons"}, dir.path(""), dir.path("nothing"));
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "trovix: no add-ons found in " + dir.path("nothing") + " (use --addons DIR or TROVIX_ADDON_PATH)\n");
}

} // namespace

namespace {

TEST(CliAddOns, ShowNamesTheAddOnAndItsParameters)
{
  TempDir dir;
  const RunResult r = trovixOk({"addons", "show", "OneColor"}, dir.path(""));
  EXPECT_EQ(r.out, "name:         One color\n"
                   "kind:         renderer\n"
                   "category:     Single\n"
                   "version:      not versioned\n"
                   "developer:    Velnor development\n"
                   "copyright:    (c) ....\n"
                   "description:  Fills the complete layer with one color\n"
                   "file:         " + std::string(TROVIX_ADDON_DIR) + "/OneColor.so\n"
                   "\n"
                   "PARAMETER  KIND    DEFAULT\n"
                   "FILLCOLOR  colour  0,0,0,0\n");
  const RunResult output = trovixOk({"addons", "show", "fake output"}, dir.path(""));
  EXPECT_NE(output.out.find("\nFAILAT           integer  -1\n"), std::string::npos) << output.out;
  EXPECT_NE(output.out.find("\nFILENAME         path     \"\"\n"), std::string::npos) << output.out;
}

TEST(CliAddOns, Json)
{
  TempDir dir;
  const auto list = nlohmann::json::parse(trovixOk({"addons", "--json"}, dir.path("")).out);
  bool found = false;
  for (const auto& a : list.at("addons")) {
    EXPECT_TRUE(a.contains("path") && a.contains("parameters")) << a.dump();
    if (a.at("file") == "FillGradiantCircle") {
      found = true;
      EXPECT_EQ(a.at("name"), "Fill gradiant circle");
      EXPECT_EQ(a.at("kind"), "renderer");
      EXPECT_EQ(a.at("parameters").at(2), nlohmann::json::parse(R"({"name": "RADIANCE", "kind": "formula",
                                                                     "default": "0.7"})"));
    }
  }
  EXPECT_TRUE(found);
  const auto one = nlohmann::json::parse(trovixOk({"addons", "show", "One color", "--json"}, dir.path("")).out);
  EXPECT_EQ(one.at("developer"), "Velnor development");
  EXPECT_EQ(one.at("parameters"),
            nlohmann::json::parse(R"([{"name": "FILLCOLOR", "kind": "colour", "default": [0, 0, 0, 0]}])"));
  const RunResult missing = trovix({"addons", "show", "Nothing"}, dir.path(""));
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.err.rfind("trovix: no add-on \"Nothing\" (renderers: ", 0), 0u) << missing.err;
}

} // namespace

namespace {

// Output add-ons are loaded only when outputs are asked for, once a run has seen them:
// LD_DEBUG=files shows which files the dynamic loader opened.
TEST(CliAddOns, KnownOutputAddOnsAreLoadedOnlyWhenUsed)
{
  TempDir dir;
  const std::vector<std::string> cache = {"XDG_CACHE_HOME=" + dir.path("cache")};
  ASSERT_EQ(trovix({"new", "a.demo", "--layers", "1"}, dir.path(""), testAddOnPath(), cache).code, 0);
  ASSERT_EQ(trovix({"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "OneColor"}, dir.path(""),
                   testAddOnPath(), cache).code, 0);
  const std::string kinds = fileText(dir.path("cache") + "/trovix/addon-kinds");
  EXPECT_NE(kinds.find("output "), std::string::npos) << kinds;
  EXPECT_NE(kinds.find("renderer "), std::string::npos) << kinds;

  std::vector<std::string> traced = cache;
  traced.push_back("LD_DEBUG=files");
  const RunResult null = trovix({"render", "a.demo", "--output", "null", "--size", "4x4"}, dir.path(""),
                                testAddOnPath(), traced);
  EXPECT_EQ(null.code, 0) << null.err;
  EXPECT_EQ(null.err.find("FakeOutput.so"), std::string::npos);
  EXPECT_NE(null.err.find("OneColor.so"), std::string::npos);

  const RunResult listed = trovix({"addons"}, dir.path(""), testAddOnPath(), cache);
  EXPECT_NE(listed.out.find("Fake output"), std::string::npos) << listed.out;
  const RunResult rendered = trovix({"render", "a.demo", "--output", "FakeOutput", "-o", "calls.log"},
                                    dir.path(""), testAddOnPath(), cache);
  EXPECT_EQ(rendered.code, 0) << rendered.err;
  EXPECT_NE(fileText(dir.path("calls.log")).find("open"), std::string::npos);

  // A file that changed is not trusted: it is loaded again.
  const std::string fake = std::string(HOST_TEST_ADDON_DIR) + "/FakeOutput.so";
  const std::string copy = dir.path("addons");
  std::filesystem::create_directory(copy);
  std::filesystem::copy_file(fake, copy + "/FakeOutput.so");
  ASSERT_EQ(trovix({"addons"}, dir.path(""), copy + ":" + TROVIX_ADDON_DIR, cache).code, 0);
  std::filesystem::last_write_time(copy + "/FakeOutput.so", std::filesystem::file_time_type::clock::now());
  const RunResult changed = trovix({"render", "a.demo", "--output", "null", "--size", "4x4"}, dir.path(""),
                                   copy + ":" + TROVIX_ADDON_DIR, traced);
  EXPECT_NE(changed.err.find(copy + "/FakeOutput.so"), std::string::npos);
}

} // namespace
