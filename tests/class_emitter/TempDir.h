/*
 * Ties a scratch directory to the life of an object and moves whole files in and out in binary
 * mode, so that line ends stay as written.
 */
#ifndef TROVIX_TESTS_CLASS_EMITTER_TEMP_DIR_H
#define TROVIX_TESTS_CLASS_EMITTER_TEMP_DIR_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "class-emitter-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name after the call.
    // If it fails, fPath stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data()) != nullptr)
      fPath = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!fPath.empty())
      std::filesystem::remove_all(fPath, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return fPath; }
  std::string file(const std::string& name) const { return (fPath / name).string(); }

private:
  std::filesystem::path fPath;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeTextFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

#endif
