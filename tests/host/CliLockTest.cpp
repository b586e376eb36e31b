// Commands that change one document at the same time, as real trovix processes: they
// take turns on the document's lock, so no change is lost; a command that cannot have
// the lock in time says so and changes nothing.
#include "HostTestSupport.h"

#include <fcntl.h>
#include <sys/file.h>

namespace {

// Holds an exclusive flock on a file, as another trovix changing it would.
class HeldLock {
public:
  explicit HeldLock(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC))
  {
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(flock(fd, LOCK_EX), 0);
  }
  ~HeldLock() { close(fd); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

private:
  int fd;
};

int eventsIn(const std::string& info)
{
  const auto comma = info.find(" layers, ");
  return comma == std::string::npos ? -1 : std::atoi(info.c_str() + comma + 9);
}

// Many processes changing one document at once: every change is kept. Each process
// writes into a directory of its own; the document is shared.
TEST(CliLock, ConcurrentChangesAreAllKept)
{
  TempDir dir;
  const std::string doc = dir.path("a.demo");
  trovixOk({"new", doc, "--layers", "4"}, dir.path(""));
  trovixOk({"add", doc, "--layer", "0", "--at", "0", "--duration", "100", "--effect", "One color"}, dir.path(""));
  constexpr int kAdds = 40;
  std::vector<std::string> args[kAdds + 2];
  for (int i = 0; i < kAdds; i++)
    args[i] = {"add", doc, "--layer", std::to_string(1 + i % 2), "--at", std::to_string(i), "--duration", "1",
               "--effect", "One color"};
  // Two more commands change the event all the others leave alone.
  args[kAdds] = {"set", doc, "--event", "0", "FILLCOLOR=0,1,0,0"};
  args[kAdds + 1] = {"move", doc, "--layer", "0", "--from", "1", "--to", "0.5"};
  std::vector<pid_t> started;
  for (int i = 0; i < kAdds + 2; i++) {
    const std::string own = dir.path("run" + std::to_string(i));
    std::filesystem::create_directory(own);
    started.push_back(startProgram(TROVIX_BINARY, args[i], own));
  }
  for (int i = 0; i < kAdds + 2; i++) {
    const RunResult r = finishProgram(started[size_t(i)], dir.path("run" + std::to_string(i)));
    EXPECT_EQ(r.code, 0) << args[i][0] << " " << i << ": " << r.err;
  }
  const RunResult info = trovixOk({"info", doc}, dir.path(""));
  EXPECT_EQ(eventsIn(info.out), kAdds + 1) << info.out;
  EXPECT_NE(info.out.find("0.5    100.5  One color  FILLCOLOR=0,1,0,0"), std::string::npos) << info.out;
  // No temporary file is left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path("")))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// While another trovix holds the document, a command that changes it waits --wait
// seconds, then says why and changes nothing; commands that only read it go on.
TEST(CliLock, ALockNotGivenUpInTimeIsReported)
{
  TempDir dir;
  const std::string doc = dir.path("a.demo");
  trovixOk({"new", doc}, dir.path(""));
  trovixOk({"add", doc, "--layer", "0", "--at", "0", "--effect", "One color"}, dir.path(""));
  const std::string before = fileText(doc);
  {
    HeldLock other(doc);
    const std::vector<std::vector<std::string>> changes = {
        {"add", doc, "--layer", "1", "--at", "0", "--effect", "One color"},
        {"set", doc, "--event", "0", "FILLCOLOR=1,1,1,0"},
        {"remove", doc, "--layer", "0", "--at", "0"},
        {"move", doc, "--layer", "0", "--from", "0", "--to", "1"},
        {"new", doc, "--force"},
    };
    for (std::vector<std::string> change : changes) {
      change.insert(change.begin(), {"--wait", "0.2"});
      const RunResult r = trovix(change, dir.path(""));
      EXPECT_EQ(r.code, 3) << change[2] << ": " << r.err;
      EXPECT_EQ(r.err, "trovix: " + doc + ": document is being changed by another trovix\n") << change[2];
    }
    EXPECT_EQ(fileText(doc), before);
    EXPECT_EQ(eventsIn(trovixOk({"info", doc}, dir.path("")).out), 1);
    trovixOk({"export", doc, dir.path("a.json")}, dir.path(""));
  }
  trovixOk({"--wait", "0", "add", doc, "--layer", "1", "--at", "0", "--effect", "One color"}, dir.path(""));
  EXPECT_EQ(eventsIn(trovixOk({"info", doc}, dir.path("")).out), 2);
}

// A save removes what killed saves of the same document left beside it (hidden
// temporary files that no living writer holds), and nothing else.
TEST(CliLock, ASaveRemovesTheTemporaryFilesOfKilledSaves)
{
  TempDir dir;
  const std::string doc = dir.path("a.demo");
  trovixOk({"new", doc}, dir.path(""));
  const std::vector<std::string> stale = {".a.demo.tmp-Ab12Cd", ".a.demo.tmp-zzzzzz"};
  const std::vector<std::string> kept = {".b.demo.tmp-Ab12Cd", ".a.demo.tmp-longer-name", "a.demo.tmp-Ab12Cd",
                                         ".a.demo.tmp-held00"};
  for (const std::string& name : stale)
    writeText(dir.path(name), std::string(1000, 'x'));
  for (const std::string& name : kept)
    writeText(dir.path(name), "y");
  HeldLock living(dir.path(".a.demo.tmp-held00"));  // a save under way
  trovixOk({"add", doc, "--layer", "0", "--at", "0", "--effect", "One color"}, dir.path(""));
  for (const std::string& name : stale)
    EXPECT_FALSE(std::filesystem::exists(dir.path(name))) << name;
  for (const std::string& name : kept)
    EXPECT_TRUE(std::filesystem::exists(dir.path(name))) << name;
}

// Two commands making the same new document: one makes it, the other is told it exists.
TEST(CliLock, OnlyOneOfTwoNewDocumentsOfOneNameIsMade)
{
  TempDir dir;
  const std::string scene = dir.path("s.json");
  writeText(scene, R"({"layers": 3, "events": []})");
  for (int round = 0; round < 5; round++) {
    const std::string doc = dir.path("n" + std::to_string(round) + ".demo");
    std::filesystem::create_directory(dir.path("x"));
    std::filesystem::create_directory(dir.path("y"));
    const pid_t a = startProgram(TROVIX_BINARY, {"new", doc, "--layers", "2"}, dir.path("x"));
    const pid_t b = startProgram(TROVIX_BINARY, {"import", scene, doc}, dir.path("y"));
    const RunResult ra = finishProgram(a, dir.path("x"));
    const RunResult rb = finishProgram(b, dir.path("y"));
    EXPECT_TRUE(ra.code == 0 || rb.code == 0) << ra.err << rb.err;
    EXPECT_NE(ra.code == 0, rb.code == 0) << ra.err << rb.err;
    const RunResult& refused = ra.code == 0 ? rb : ra;
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "trovix: " + doc + ": already exists (use --force to replace it)\n");
    const std::string layers = ra.code == 0 ? "2 layers" : "3 layers";
    EXPECT_NE(trovixOk({"info", doc}, dir.path("")).out.find(layers), std::string::npos);
  }
}

} // namespace
