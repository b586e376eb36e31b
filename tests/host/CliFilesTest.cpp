// What the real trovix binary does with files that are not what they should be: outputs
// that are devices, FIFOs, links or documents, inputs that are no regular files, and
// add-on directories holding things that are no add-ons.
#include "HostTestSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

bool isFifo(const std::string& path)
{
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool isPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

class CliFiles : public ::testing::Test {
protected:
  void SetUp() override
  {
    trovixOk({"new", "a.demo", "--layers", "2"}, dir.path(""));
    trovixOk({"add", "a.demo", "--layer", "0", "--at", "0", "--duration", "1", "--effect", "One color"}, dir.path(""));
    document = fileText(dir.path("a.demo"));
  }
  RunResult run(const std::vector<std::string>& args) { return trovix(args, dir.path("")); }

  // Runs trovix writing into the FIFO at `fifo` while this test reads it; what came through.
  std::string throughFifo(const std::vector<std::string>& args, const std::string& fifo, RunResult& result)
  {
    std::string received;
    std::thread reader([&] { received = fileText(fifo); });
    result = run(args);
    // Should trovix not have opened it, the reader is let go.
    const int unblock = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0)
      close(unblock);
    reader.join();
    return received;
  }

  TempDir dir;
  std::string document;
};

// A FIFO is written through, never replaced by a file.
TEST_F(CliFiles, OutputsIntoAFifoGoThroughIt)
{
  const std::string fifo = dir.path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    std::vector<std::string> args;
    std::string begins;  // what arrives first
  };
  const Case cases[] = {
      {{"frame", "a.demo", "--at", "0.5", "--size", "4x3", "-o", fifo}, "\x89PNG"},
      {{"render", "a.demo", "--output", "crc", "--size", "4x3", "--to", "0.08", "-o", fifo}, "0, 0x"},
      {{"export", "a.demo", fifo}, "{"},
  };
  for (const Case& c : cases) {
    RunResult r;
    const std::string received = throughFifo(c.args, fifo, r);
    EXPECT_EQ(r.code, 0) << c.args[0] << ": " << r.err;
    EXPECT_EQ(received.rfind(c.begins, 0), 0u) << c.args[0] << ": " << received.substr(0, 20);
    EXPECT_TRUE(isFifo(fifo)) << c.args[0];
  }
  for (const auto& entry : fs::directory_iterator(dir.path("")))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// A symbolic link keeps being a link: its target is replaced, or made when it points to
// nothing yet. Standard output takes the picture itself ("-").
TEST_F(CliFiles, LinksAndStandardOutput)
{
  writeText(dir.path("old.png"), "old");
  fs::create_symlink("old.png", dir.path("to-old.png"));
  fs::create_directory(dir.path("sub"));
  fs::create_symlink("sub/new.png", dir.path("to-new.png"));
  for (const char* link : {"to-old.png", "to-new.png"}) {
    run({"frame", "a.demo", "--at", "0.5", "--size", "4x3", "-o", link});
    EXPECT_TRUE(fs::is_symlink(dir.path(link))) << link;
  }
  EXPECT_TRUE(isPng(fileText(dir.path("old.png"))));
  EXPECT_TRUE(isPng(fileText(dir.path("sub/new.png"))));

  const RunResult out = trovixOk({"frame", "a.demo", "--at", "0.5", "--size", "4x3", "-o", "-"}, dir.path(""));
  EXPECT_TRUE(isPng(out.out));
  EXPECT_EQ(out.err, "a.demo: frame at 0.5 s (4x3) written to -\n");
  EXPECT_FALSE(fs::exists(dir.path("-")));
}

// Devices are written, never replaced. As root, a rename would replace the device node
// itself, so the test makes nodes of its own for the null and the full device there;
// as any other user, where a rename in /dev fails, it writes to the system's.
TEST_F(CliFiles, DevicesAreWrittenNotReplaced)
{
  std::string null = "/dev/null", full = "/dev/full";
  if (geteuid() == 0) {
    null = dir.path("null");
    full = dir.path("full");
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
      GTEST_SKIP() << "cannot make device nodes";
  }
  const RunResult toNull = run({"frame", "a.demo", "--at", "0.5", "--size", "4x3", "-o", null});
  EXPECT_EQ(toNull.code, 0) << toNull.err;
  const RunResult toFull = run({"frame", "a.demo", "--at", "0.5", "--size", "4x3", "-o", full});
  EXPECT_EQ(toFull.code, 3);
  EXPECT_EQ(toFull.err, "trovix: " + full + ": cannot write: No space left on device\n");
  for (const std::string& device : {null, full}) {
    struct stat info;
    EXPECT_TRUE(stat(device.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) << device;
  }
}

// An output that is the document being read, or another document, is refused unless
// --force; the document is left as it was.
TEST_F(CliFiles, OutputsThatWouldDestroyADocumentAreRefused)
{
  trovixOk({"new", "b.demo"}, dir.path(""));
  fs::create_symlink("a.demo", dir.path("link.demo"));
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"frame", "a.demo", "--at", "0.5", "-o", "a.demo"}, "a.demo: is the document being read"},
      {{"frame", "a.demo", "--at", "0.5", "-o", "link.demo"}, "link.demo: is the document being read"},
      {{"frame", "a.demo", "--at", "0.5", "-o", dir.path("a.demo")}, dir.path("a.demo") + ": is the document"},
      {{"frame", "a.demo", "--at", "0.5", "-o", "b.demo"}, "b.demo: is a Trovix document"},
      {{"render", "a.demo", "--output", "crc", "-o", "a.demo"}, "a.demo: is the document being read"},
      {{"render", "a.demo", "--output", "crc", "-o", "b.demo"}, "b.demo: is a Trovix document"},
      {{"export", "a.demo", "a.demo"}, "a.demo: is the document being read"},
      {{"export", "a.demo", "b.demo"}, "b.demo: is a Trovix document"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.args);
    EXPECT_EQ(r.code, 1) << c.args[0] << " -o " << c.args.back();
    EXPECT_EQ(r.err.rfind("trovix: " + c.error, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("(use --force to replace it)\n"), std::string::npos) << r.err;
  }
  EXPECT_EQ(fileText(dir.path("a.demo")), document);
  EXPECT_TRUE(fs::exists(dir.path("b.demo")));

  // With --force the user gets what was asked for (a picture needs a picture's name).
  trovixOk({"new", "b.png"}, dir.path(""));
  EXPECT_EQ(run({"frame", "a.demo", "--at", "0.5", "--size", "4x3", "-o", "b.png"}).code, 1);
  trovixOk({"frame", "a.demo", "--at", "0.5", "--size", "4x3", "-o", "b.png", "--force"}, dir.path(""));
  EXPECT_TRUE(isPng(fileText(dir.path("b.png"))));
  trovixOk({"export", "a.demo", "a.demo", "--force"}, dir.path(""));
  EXPECT_EQ(fileText(dir.path("a.demo")).rfind("{", 0), 0u);
}

// Inputs that are no regular file are refused at once, without blocking on them.
TEST_F(CliFiles, InputsThatAreNoRegularFileAreRefused)
{
  ASSERT_EQ(mkfifo(dir.path("fifo.demo").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(dir.path("fifo.json").c_str(), 0644), 0);
  fs::create_directory(dir.path("dir.demo"));
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"info", "fifo.demo"}, "trovix: fifo.demo: is a FIFO, not a regular file\n"},
      {{"render", "fifo.demo", "--output", "null"}, "trovix: fifo.demo: is a FIFO, not a regular file\n"},
      {{"add", "fifo.demo", "--layer", "0", "--at", "5", "--effect", "One color"},
       "trovix: fifo.demo: is a FIFO, not a regular file\n"},
      {{"import", "fifo.json", "new.demo"}, "trovix: fifo.json: is a FIFO, not a regular file\n"},
      {{"info", "dir.demo"}, "trovix: dir.demo: is a directory\n"},
      {{"info", "/dev/zero"}, "trovix: /dev/zero: is a character device, not a regular file\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.args);
    EXPECT_EQ(r.code, 1) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, c.error);
  }
  EXPECT_TRUE(isFifo(dir.path("fifo.demo")));
}

// Files of an add-on directory that are no add-ons are named and skipped, one line each,
// and every command goes on with the others: a FIFO (it would block a loader), a
// directory, a truncated or damaged shared object (it would be mapped and fault). A
// FIFO in place of an add-on's metadata file or of the cache of add-on kinds is not
// read either.
TEST(CliAddOnFiles, FilesThatAreNoAddOnsAreSkipped)
{
  TempDir dir;
  const std::string addons = dir.path("addons");
  fs::create_directory(addons);
  fs::copy_file(std::string(TROVIX_ADDON_DIR) + "/OneColor.so", addons + "/OneColor.so");
  const std::string whole = fileText(addons + "/OneColor.so");
  std::string badOffsets = whole.substr(0, 64);
  badOffsets[38] = '\x7f'; // e_phoff far beyond the file
  ASSERT_EQ(mkfifo((addons + "/Fifo.so").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((addons + "/OneColor.json").c_str(), 0644), 0);
  fs::create_directories(dir.path("cache/trovix"));
  ASSERT_EQ(mkfifo(dir.path("cache/trovix/addon-kinds").c_str(), 0644), 0);
  fs::create_directory(addons + "/Folder.so");
  writeText(addons + "/Truncated.so", whole.substr(0, 5000));
  writeText(addons + "/Header.so", whole.substr(0, 64));
  writeText(addons + "/Offsets.so", badOffsets + whole.substr(64));
  writeText(addons + "/Empty.so", "");
  writeText(addons + "/Text.so", "not an add-on\n");
  const std::string damaged = "not an add-on (a damaged or truncated shared object: ";
  const std::pair<std::string, std::string> expected[] = {
      {"Empty.so", "not an add-on (not a shared object)"},
      {"Fifo.so", "not an add-on (a FIFO, not a regular file)"},
      {"Folder.so", "not an add-on (a directory, not a regular file)"},
      {"Header.so", damaged + "64 bytes, less than its headers describe)"},
      {"Offsets.so", damaged + std::to_string(whole.size()) + " bytes, less than its headers describe)"},
      {"Text.so", "not an add-on (not a shared object)"},
      {"Truncated.so", damaged + "5000 bytes, less than its headers describe)"},
  };
  std::string lines;
  for (const auto& [file, why] : expected)
    lines += "trovix: " + addons + "/" + file + ": skipped: " + why + "\n";
  trovixOk({"new", dir.path("a.demo")}, dir.path(""));
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"addons"},
        {"add", "a.demo", "--layer", "0", "--at", "0", "--effect", "One color"}, {"info", "a.demo"},
        {"render", "a.demo", "--output", "null", "--size", "4x3"}}) {
    // A bound in case a FIFO does block after all.
    std::string line = "timeout 120 \"$TROVIX\" --addons '" + addons + "'";
    for (const std::string& word : command)
      line += " '" + word + "'";
    const RunResult r = shell(line, dir.path(""), {"XDG_CACHE_HOME=" + dir.path("cache")});
    EXPECT_EQ(r.code, 0) << command[0] << ": " << r.err;
    EXPECT_EQ(r.err.substr(0, lines.size()), lines) << command[0];
  }
  const RunResult add = shell("timeout 120 \"$TROVIX\" --addons '" + addons +
                                  "' add a.demo --layer 0 --at 1 --effect 'One color' --set FILLCOLOR=1,0,0,0",
                              dir.path(""));
  EXPECT_EQ(add.code, 0) << add.err;
  EXPECT_NE(add.err.find(addons + "/OneColor.json: is a FIFO, not a regular file"), std::string::npos) << add.err;
}

} // namespace
