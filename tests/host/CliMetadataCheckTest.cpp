// An add-on's metadata file is held against the add-on itself: one that describes another
// add-on, a field of another type, or that is too large, gives one warning and the
// add-on's own configuration is used as it is.
#include "HostTestSupport.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string builtMetadata(const std::string& fileName)
{
  return fileText(std::string(TROVIX_ADDON_DIR) + "/" + fileName + ".json");
}

// The directory as a search path (without the slash at its end).
std::string searchPath(const TempDir& dir)
{
  std::string path = dir.path("");
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// A directory with copies of the built add-ons, each with the metadata text given.
void addOnWith(const TempDir& dir, const std::string& fileName, const std::string& metadata)
{
  fs::copy_file(std::string(TROVIX_ADDON_DIR) + "/" + fileName + ".so", dir.path(fileName + ".so"));
  writeText(dir.path(fileName + ".json"), metadata);
}

TEST(CliMetadataCheck, AFieldOfAnotherKindIsTakenAsTheAddOnHoldsIt)
{
  TempDir addOns, dir;
  nlohmann::json solarize = nlohmann::json::parse(builtMetadata("Solarize"));
  solarize["parameters"][0]["kind"] = "integer"; // LEVELS is a formula
  solarize["parameters"][0]["default"] = 8;
  addOnWith(addOns, "Solarize", solarize.dump());
  addOnWith(addOns, "OneColor", builtMetadata("OneColor"));
  ASSERT_EQ(trovix({"new", "a.demo"}, dir.path(""), searchPath(addOns)).code, 0);
  const RunResult add = trovix({"add", "a.demo", "--layer", "1", "--at", "0", "--effect", "Solarize", "--set",
                                "LEVELS=3"},
                               dir.path(""), searchPath(addOns));
  EXPECT_EQ(add.code, 0) << add.err;
  EXPECT_EQ(add.err, "trovix: warning: " + addOns.path("Solarize.json") +
                         ": does not match the add-on's configuration (LEVELS: the metadata says integer (an int32), "
                         "the configuration holds a string); the add-on's own fields are used\n");
  const RunResult info = trovix({"info", "a.demo"}, dir.path(""), searchPath(addOns));
  EXPECT_NE(info.out.find("LEVELS=\"3\""), std::string::npos) << info.out;
  // The fields that agree keep their descriptions.
  nlohmann::json oneColor = nlohmann::json::parse(builtMetadata("OneColor"));
  EXPECT_NE(trovix({"addons", "show", "One color"}, dir.path(""), searchPath(addOns)).out.find(
                oneColor["parameters"][0]["meaning"].get<std::string>()),
            std::string::npos);
}

// Two metadata files swapped: each names the other add-on, so neither is used, and each
// add-on says what it says of itself.
TEST(CliMetadataCheck, AFileThatDescribesAnotherAddOnIsNotUsed)
{
  TempDir addOns, dir;
  addOnWith(addOns, "OneColor", builtMetadata("Solarize"));
  addOnWith(addOns, "Solarize", builtMetadata("OneColor"));
  const RunResult show = trovix({"addons", "show", "Solarize"}, dir.path(""), searchPath(addOns));
  EXPECT_EQ(show.code, 0) << show.err;
  EXPECT_NE(show.out.find("description:  No description available\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("metadata:     " + addOns.path("Solarize.json") +
                          ": describes the renderer \"One color\", not this renderer \"Solarize\"\n"),
            std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find("\nLEVELS     formula  \"8\"\n"), std::string::npos) << show.out;
  const std::string list = trovix({"addons"}, dir.path(""), searchPath(addOns)).out;
  const std::string oneColorSummary = nlohmann::json::parse(builtMetadata("OneColor"))["summary"];
  const size_t solarizeLine = list.find("Solarize");
  ASSERT_NE(solarizeLine, std::string::npos) << list;
  EXPECT_EQ(list.substr(solarizeLine, list.find('\n', solarizeLine) - solarizeLine).find(oneColorSummary),
            std::string::npos)
      << list;
}

// A file beyond the limit is not read at all (100 000 parameters took seconds on every
// command before).
TEST(CliMetadataCheck, AFileTooLargeIsNotRead)
{
  TempDir addOns, dir;
  nlohmann::json solarize = nlohmann::json::parse(builtMetadata("Solarize"));
  for (int i = 0; i < 100000; i++)
    solarize["parameters"].push_back(
        {{"name", "P" + std::to_string(i)}, {"kind", "number"}, {"default", 0}, {"meaning", "padding"}});
  addOnWith(addOns, "Solarize", solarize.dump());
  ASSERT_GT(fs::file_size(addOns.path("Solarize.json")), size_t(1) << 20);
  ASSERT_EQ(trovix({"new", "a.demo"}, dir.path(""), searchPath(addOns)).code, 0);
  const RunResult add = trovix({"add", "a.demo", "--layer", "1", "--at", "0", "--effect", "Solarize", "--set",
                                "LEVELS=3"},
                               dir.path(""), searchPath(addOns));
  EXPECT_EQ(add.code, 0) << add.err;
  EXPECT_EQ(add.err, "trovix: warning: " + addOns.path("Solarize.json") +
                         ": too large (more than 1024 KiB); its parameters are taken by their types\n");
}

} // namespace
