// Every shared library, add-on and frei0r plug-in of the build has its thread-local
// storage aligned beyond 16 bytes (platform/kernel/ThreadLocalAlignment.cpp says why:
// LeakSanitizer crashed at exit, depending on the folder of the build).
#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The alignment of a shared object's thread-local storage; nullopt when it has none.
std::optional<uint64_t> threadLocalAlignment(const std::filesystem::path& file)
{
  std::ifstream in(file, std::ios::binary);
  Elf64_Ehdr header{};
  in.read(reinterpret_cast<char*>(&header), sizeof header);
  EXPECT_TRUE(in && std::string(reinterpret_cast<char*>(header.e_ident), SELFMAG) == ELFMAG) << file;
  for (int i = 0; in && i < header.e_phnum; i++) {
    Elf64_Phdr segment{};
    in.seekg(std::streamoff(header.e_phoff + uint64_t(i) * header.e_phentsize));
    in.read(reinterpret_cast<char*>(&segment), sizeof segment);
    if (in && segment.p_type == PT_TLS)
      return segment.p_align;
  }
  EXPECT_TRUE(in) << file;
  return std::nullopt;
}

TEST(ThreadLocalStorage, EveryModuleOfTheBuildIsAlignedBeyondSixteenBytes)
{
  const std::filesystem::path build = TROVIX_BUILD_DIR;
  std::vector<std::filesystem::path> modules;
  for (const char* dir : {"bin", "bin/addons", "lib/frei0r-1"}) {
    if (!std::filesystem::is_directory(build / dir))
      continue;
    for (const auto& entry : std::filesystem::directory_iterator(build / dir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".so")
        modules.push_back(entry.path());
    }
  }
  ASSERT_TRUE(std::find(modules.begin(), modules.end(), build / "bin/libTrovixPlatform.so") != modules.end());
  for (const auto& module : modules) {
    const std::optional<uint64_t> alignment = threadLocalAlignment(module);
    if (alignment) {
      EXPECT_GT(*alignment, 16u) << module;
    }
  }
}

} // namespace
