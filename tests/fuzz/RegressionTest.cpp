// Replays every input kept under tests/fuzz/regressions/<target>/ (reproducers of
// crashes the fuzzers found) and the seed corpus under tests/fuzz/corpus/<target>/
// through the fuzz targets, without libFuzzer.
#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Runs the stored input files through the fuzz function of each target and fails when that
// function returns a non-empty string, which describes the broken property. kTargets supplies the
// test parameters, inputsOf turns a target's name into a sorted list of files, and the test reads
// each file whole and passes its bytes on. The name serves both as directory name and as test
// name, so it has to stay unique and hold only characters GoogleTest accepts.
struct Target {
  const char* name;
  FuzzFunction run;
};

const Target kTargets[] = {
    {"message", fuzzMessage},
    {"formula", fuzzFormula},
    {"document", fuzzDocument},
    {"picture", fuzzPicture},
#ifdef TROVIX_FUZZ_SCENE
    {"scene", fuzzScene},
#endif
};

std::vector<std::filesystem::path> inputsOf(const char* target)
{
  std::vector<std::filesystem::path> files;
  for (const char* kind : {"regressions", "corpus"}) {
    const std::filesystem::path dir = std::filesystem::path(TROVIX_FUZZ_DIR) / kind / target;
    // A target may lack either directory; directory_iterator would throw on a missing one.
    if (!std::filesystem::is_directory(dir))
      continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
        files.push_back(entry.path());
  }
  // directory_iterator promises no order, so sorting keeps the replay order stable.
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, KeptInputsHoldTheProperty)
{
  const Target& target = GetParam();
  for (const auto& path : inputsOf(target.name)) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file arrives as size 0, possibly with a null pointer.
    EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

} // namespace
