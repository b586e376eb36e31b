#ifndef TROVIX_HOST_TEST_SUPPORT_H
#define TROVIX_HOST_TEST_SUPPORT_H

// Running the real trovix binary on real files, and reading what it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <stb/stb_image.h>

extern char** environ;

// The add-on directories of the build: the real add-ons and the tests' fakes.
inline std::string testAddOnPath() { return std::string(TROVIX_ADDON_DIR) + ":" + HOST_TEST_ADDON_DIR; }

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
public:
  TempDir()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "trovix-host-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      ADD_FAILURE() << "mkdtemp failed";
    root = pattern;
  }
  ~TempDir()
  {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string path(const std::string& name) const { return (root / name).string(); }

private:
  std::filesystem::path root;
};

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string fileText(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void writeText(const std::string& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

// Starts `program` with the arguments in `dir`, its output into dir/.stdout and
// dir/.stderr, with the environment of the tests, TROVIX_ADDON_PATH set to `addOnPath`
// and the changes of `environment`: "NAME=VALUE" sets, "NAME" removes. 0 when it cannot
// be started.
inline pid_t startProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                          const std::string& addOnPath = testAddOnPath(),
                          const std::vector<std::string>& environment = {})
{
  const std::string outPath = dir + "/.stdout";
  const std::string errPath = dir + "/.stderr";
  std::vector<std::string> changes = environment;
  changes.push_back("TROVIX_ADDON_PATH=" + addOnPath);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; e++) {
    const std::string entry = *e;
    bool changed = false;
    for (const std::string& c : changes)
      changed = changed || entry.rfind(c.substr(0, c.find('=')) + "=", 0) == 0;
    if (!changed)
      env.push_back(entry);
  }
  for (const std::string& c : changes) {
    if (c.find('=') != std::string::npos)
      env.push_back(c);
  }
  std::vector<char*> envp;
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  for (auto& a : argv)
    argp.push_back(a.data());
  argp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argp.data(), envp.data()) != 0)
    pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for a program that startProgram started and collects what it wrote.
inline RunResult finishProgram(pid_t pid, const std::string& dir)
{
  RunResult result;
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  result.out = fileText(dir + "/.stdout");
  result.err = fileText(dir + "/.stderr");
  return result;
}

// Runs trovix with the arguments, with TROVIX_ADDON_PATH set to `addOnPath`, in `dir`.
inline RunResult trovix(const std::vector<std::string>& args, const std::string& dir,
                        const std::string& addOnPath = testAddOnPath(),
                        const std::vector<std::string>& environment = {})
{
  return finishProgram(startProgram(TROVIX_BINARY, args, dir, addOnPath, environment), dir);
}

// Runs a shell command in `dir` with TROVIX set to the trovix binary (and the add-ons
// of the tests).
inline RunResult shell(const std::string& command, const std::string& dir,
                       const std::vector<std::string>& environment = {})
{
  std::vector<std::string> env = environment;
  env.push_back(std::string("TROVIX=") + TROVIX_BINARY);
  return finishProgram(startProgram("/bin/sh", {"-c", command}, dir, testAddOnPath(), env), dir);
}

// Runs trovix and expects success.
inline RunResult trovixOk(const std::vector<std::string>& args, const std::string& dir)
{
  RunResult r = trovix(args, dir);
  EXPECT_EQ(r.code, 0) << r.err;
  return r;
}

// A command that must fail: its exit code, and one line on stderr that begins with
// `message` (any one line when it is empty).
struct FailingCommand {
  std::vector<std::string> args;
  int code;
  std::string message;
};

// Runs each command in `dir` and checks how it fails, and that it leaves `file` (in `dir`)
// as it was.
inline void expectFailures(const std::vector<FailingCommand>& commands, const std::string& dir, const std::string& file)
{
  for (const FailingCommand& c : commands) {
    const std::string before = fileText(dir + "/" + file);
    const RunResult r = trovix(c.args, dir);
    std::string shown;
    for (const auto& a : c.args)
      shown += a + " ";
    EXPECT_EQ(r.code, c.code) << shown << "\n" << r.err;
    if (!c.message.empty()) {
      EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << shown;
    }
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << "\n" << r.err;
    EXPECT_EQ(fileText(dir + "/" + file), before) << shown;
  }
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // three bytes per pixel, row order
  const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

inline Picture readPng(const std::string& path)
{
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (data == nullptr) {
    ADD_FAILURE() << "cannot read " << path;
    return p;
  }
  p.rgb.assign(data, data + size_t(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

#endif
