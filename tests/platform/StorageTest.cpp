/*
 * Exercises the storage classes and their free helper functions against the real file system,
 * inside a temporary directory that the fixture creates and removes for each test. Files are
 * written through BFile or BDirectory and then checked by a second route, such as stat, access or
 * a fresh read-only BFile. An object whose opening failed keeps the failure as its InitCheck
 * status, so many checks read that status instead of a return value. Inner scopes matter here, as
 * they close a file before it is opened again or inspected.
 */
#include "Directory.h"
#include "Entry.h"
#include "File.h"
#include "Message.h"
#include "Path.h"
#include "RegularFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A fresh directory per test, removed afterwards.
class Storage : public ::testing::Test {
protected:
  // mkdtemp overwrites the X characters in place, so the pattern must be a writable array and not
  // a pointer to a literal. A fatal failure here keeps the test body from running.
  void SetUp() override
  {
    char pattern[] = "/tmp/trovix-storage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fDir = pattern;
  }
  // remove_all deletes symbolic links themselves without following them, so the links made by the
  // tests cannot lead it out of the directory.
  void TearDown() override { std::filesystem::remove_all(fDir); }
  // Only builds a path and creates nothing. The string is returned by value, so at(...).c_str() is
  // valid just until the end of the full expression in which it appears.
  std::string at(const char* leaf) const { return fDir + "/" + leaf; }

  std::string fDir;
};

// Returns the whole file as a string: the size is asked first to allocate the text, then one
// positioned read from offset 0 fills it. Writers should be closed beforehand, as the callers here
// do.
std::string contents(const std::string& path)
{
  BFile file(path.c_str(), B_READ_ONLY);
  off_t size = 0;
  file.GetSize(&size);
  std::string text(size_t(size), '\0');
  file.ReadAt(0, text.data(), text.size());
  return text;
}

} // namespace

TEST_F(Storage, FileInitCheck)
{
  BFile unset;
  EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
  char c;
  EXPECT_EQ(unset.Read(&c, 1), B_NO_INIT);
  BFile missing(at("missing").c_str(), B_READ_ONLY);
  EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
  // The object remembers why opening failed and answers later calls with that same status, not
  // with a general one.
  EXPECT_EQ(missing.Write("x", 1), B_ENTRY_NOT_FOUND);
  BFile directory(fDir.c_str(), 0);
  EXPECT_EQ(directory.InitCheck(), B_IS_A_DIRECTORY);
  // The cast selects the path constructor. BFile can also be built from an entry_ref pointer, so a
  // bare nullptr would not say which is meant.
  BFile nullPath(static_cast<const char*>(nullptr), B_READ_ONLY);
  EXPECT_EQ(nullPath.InitCheck(), B_BAD_VALUE);
}

// Only regular files are opened, and nothing blocks: a FIFO nobody writes to would hang
// a plain open or read forever.
TEST_F(Storage, RegularFilesOnly)
{
  std::filesystem::create_directory(at("dir"));
  // The temporary BFile is destroyed at the end of this statement, so the three bytes are in a
  // closed file before the cases below open it.
  BFile(at("plain").c_str(), B_WRITE_ONLY | B_CREATE_FILE).Write("abc", 3);
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink(at("fifo").c_str(), at("link-to-fifo").c_str()), 0);
  ASSERT_EQ(symlink(at("plain").c_str(), at("link-to-plain").c_str()), 0);
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // Copying at most one byte less than the array holds leaves the last zero of the cleared
  // structure as the terminator.
  std::strncpy(address.sun_path, at("socket").c_str(), sizeof address.sun_path - 1);
  // Binding is what creates the socket file in the directory. Nothing has to listen on it for the
  // checks below.
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  // One expected status per path, which check_regular_file, open_regular_file and BFile must agree
  // on. Links are judged by their target: link-to-plain is accepted, link-to-fifo is refused like
  // the FIFO itself.
  const struct {
    std::string path;
    status_t status;
  } cases[] = {
    {at("plain"), B_OK},
    {at("link-to-plain"), B_OK},
    {at("missing"), B_ENTRY_NOT_FOUND},
    {at("dir"), B_IS_A_DIRECTORY},
    {at("fifo"), B_NOT_A_REGULAR_FILE},
    {at("link-to-fifo"), B_NOT_A_REGULAR_FILE},
    {at("socket"), B_NOT_A_REGULAR_FILE},
    {"/dev/null", B_NOT_A_REGULAR_FILE},
    {"", B_BAD_VALUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(check_regular_file(c.path.c_str()), c.status);
    struct stat info = {};
    const int fd = open_regular_file(c.path.c_str(), &info);
    // open_regular_file returns either a descriptor or a negative status. A negative result is
    // compared as it is, and any descriptor counts as B_OK.
    EXPECT_EQ(fd < 0 ? fd : B_OK, c.status);
    // Only the plain file and the link to it get here. The size of 3 is that of "abc", so for the
    // link, info describes the target.
    if (fd >= 0) {
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(info.st_size, 3);
      EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0); // made blocking again
      // Close-on-exec keeps the descriptor from leaking into a program started later with exec.
      EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
      close(fd);
    }
    BFile file(c.path.c_str(), B_READ_ONLY | B_REGULAR_FILE_ONLY);
    EXPECT_EQ(file.InitCheck(), c.status);
    if (c.status == B_OK) {
      char text[4] = {};
      EXPECT_EQ(file.Read(text, 3), 3);
      EXPECT_STREQ(text, "abc");
    }
  }
  close(server);
  EXPECT_EQ(check_regular_file(nullptr), B_BAD_VALUE);
  // The flag is for reading only.
  EXPECT_EQ(BFile(at("plain").c_str(), B_READ_WRITE | B_REGULAR_FILE_ONLY).InitCheck(), B_BAD_VALUE);
}

TEST_F(Storage, FileModes)
{
  std::string path = at("modes.txt");
  {
    BFile file(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE);
    ASSERT_EQ(file.InitCheck(), B_OK);
    EXPECT_TRUE(file.IsWritable());
    EXPECT_FALSE(file.IsReadable());
    EXPECT_EQ(file.Write("first line\n", 11), 11);
  }
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // umask can only be read by setting it, so it is set to 0 and put back at once. The expected
  // mode depends on it: a mask of 022 leaves 0644, while 077 leaves 0600.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0644u & ~mask);

  BFile exclusive(path.c_str(), B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS);
  EXPECT_EQ(exclusive.InitCheck(), B_FILE_EXISTS);
  {
    BFile append(path.c_str(), B_WRITE_ONLY | B_OPEN_AT_END);
    ASSERT_EQ(append.InitCheck(), B_OK);
    append.Write("second\n", 7);
  }
  EXPECT_EQ(contents(path), "first line\nsecond\n");
  {
    BFile reader(path.c_str(), B_READ_ONLY);
    EXPECT_EQ(reader.Write("x", 1), B_BAD_VALUE); // EBADF: not open for writing
  }
  {
    // Opening with B_ERASE_FILE already empties the file, before any write. The size starts at -1
    // so that a GetSize that wrote nothing could not pass for 0.
    BFile erase(path.c_str(), B_READ_WRITE | B_ERASE_FILE);
    ASSERT_EQ(erase.InitCheck(), B_OK);
    off_t size = -1;
    erase.GetSize(&size);
    EXPECT_EQ(size, 0);
  }
  BFile noCreate(at("nope").c_str(), B_READ_WRITE);
  EXPECT_EQ(noCreate.InitCheck(), B_ENTRY_NOT_FOUND);
}

TEST_F(Storage, FileReadWriteSeek)
{
  BFile file(at("rw.bin").c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
  ASSERT_EQ(file.InitCheck(), B_OK);
  EXPECT_EQ(file.Write("0123456789", 10), 10);
  EXPECT_EQ(file.Position(), 10);
  // Reading three bytes from offset 2 gives "234" and moves the position to 5. The next seek
  // counts from the end of the ten bytes, 10 - 2 = 8, and the one after adds 1 to reach 9.
  EXPECT_EQ(file.Seek(2, SEEK_SET), 2);
  char buffer[8] = {};
  EXPECT_EQ(file.Read(buffer, 3), 3);
  EXPECT_STREQ(buffer, "234");
  EXPECT_EQ(file.Seek(-2, SEEK_END), 8);
  EXPECT_EQ(file.Seek(1, SEEK_CUR), 9);
  EXPECT_EQ(file.WriteAt(0, "ab", 2), 2);
  EXPECT_EQ(file.Position(), 9); // WriteAt leaves the position alone
  // Clearing the whole buffer provides the terminator that the string comparison needs after the
  // four bytes read.
  memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(file.ReadAt(0, buffer, 4), 4);
  EXPECT_STREQ(buffer, "ab23");
  EXPECT_EQ(file.SetSize(4), B_OK);
  off_t size = 0;
  EXPECT_EQ(file.GetSize(&size), B_OK);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(file.Seek(-20, SEEK_SET), B_BAD_VALUE);
  EXPECT_EQ(file.Sync(), B_OK);
  file.Unset();
  EXPECT_EQ(file.InitCheck(), B_NO_INIT);
}

TEST_F(Storage, MessageThroughFile)
{
  BMessage m(four_char_code("demo"));
  m.AddString("NAME", "layer");
  m.AddDouble("T", 1.5);
  {
    // The scope ends before the file is opened for reading, so the flattened message is complete
    // and the writer closed by then.
    BFile file(at("doc.demo").c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
    ASSERT_EQ(m.Flatten(&file), B_OK);
  }
  BFile file(at("doc.demo").c_str(), B_READ_ONLY);
  BMessage back;
  ASSERT_EQ(back.Unflatten(&file), B_OK);
  EXPECT_TRUE(back == m);
}

TEST_F(Storage, DirectoryCreateFile)
{
  BDirectory unset;
  EXPECT_EQ(unset.InitCheck(), B_NO_INIT);
  EXPECT_EQ(unset.Path(), nullptr);
  BDirectory missing(at("none").c_str());
  EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
  {
    BFile f(at("plain").c_str(), B_WRITE_ONLY | B_CREATE_FILE);
  }
  BDirectory notDir(at("plain").c_str());
  EXPECT_EQ(notDir.InitCheck(), B_NOT_A_DIRECTORY);

  BDirectory dir(fDir.c_str());
  ASSERT_EQ(dir.InitCheck(), B_OK);
  EXPECT_STREQ(dir.Path(), fDir.c_str());
  BFile file;
  ASSERT_EQ(dir.CreateFile("MyView.h", &file), B_OK);
  EXPECT_EQ(file.Write("old content", 11), 11);
  // The same BFile is reused for the second file. Had the old bytes not been erased, writing "new"
  // over "old content" would leave "new content".
  ASSERT_EQ(dir.CreateFile("MyView.h", &file), B_OK); // replaces: erased
  EXPECT_TRUE(file.IsReadable());
  EXPECT_EQ(file.Write("new", 3), 3);
  file.Unset();
  EXPECT_EQ(contents(at("MyView.h")), "new");
  EXPECT_EQ(dir.CreateFile("MyView.h", &file, true), B_FILE_EXISTS);
  EXPECT_TRUE(dir.Contains("MyView.h"));
  EXPECT_FALSE(dir.Contains("Other.h"));
  // An absolute path is accepted when it lies inside the directory. Paths that lead outside are
  // answered with false, whether or not something exists there.
  EXPECT_TRUE(dir.Contains(at("MyView.h").c_str()));
  EXPECT_FALSE(dir.Contains("/etc/passwd"));
  EXPECT_FALSE(dir.Contains("../"));

  BDirectory sub;
  ASSERT_EQ(dir.CreateDirectory("sub", &sub), B_OK);
  // The out directory is optional and may be null. An existing directory is an error here, whereas
  // create_directory below accepts one that is already there.
  EXPECT_EQ(dir.CreateDirectory("sub", nullptr), B_FILE_EXISTS);
  ASSERT_EQ(sub.CreateFile("inner.cpp", nullptr), B_OK);
  EXPECT_TRUE(dir.Contains("sub/inner.cpp"));
  EXPECT_EQ(access(at("sub/inner.cpp").c_str(), F_OK), 0);

  BDirectory unusable(at("gone").c_str());
  BFile none;
  // The failure is reported twice: as the return value and as the status of the file object passed
  // in.
  EXPECT_NE(unusable.CreateFile("x", &none), B_OK);
  EXPECT_NE(none.InitCheck(), B_OK);
}

TEST_F(Storage, CreateDirectoryMakesParents)
{
  std::string deep = at("a/b/c");
  EXPECT_EQ(create_directory(deep.c_str(), 0755), B_OK);
  EXPECT_EQ(BDirectory(deep.c_str()).InitCheck(), B_OK);
  EXPECT_EQ(create_directory(deep.c_str(), 0755), B_OK);
  {
    BFile f(at("file").c_str(), B_WRITE_ONLY | B_CREATE_FILE);
  }
  // "file" is a regular file, so it cannot serve as a parent directory.
  EXPECT_EQ(create_directory(at("file/x").c_str(), 0755), B_NOT_A_DIRECTORY);
  EXPECT_EQ(create_directory(nullptr, 0755), B_BAD_VALUE);
}

TEST_F(Storage, GetRefForPath)
{
  entry_ref ref;
  EXPECT_EQ(get_ref_for_path(nullptr, &ref), B_BAD_VALUE);
  EXPECT_EQ(get_ref_for_path("", &ref), B_BAD_VALUE);
  // Only the last component may be missing. The directory that holds it has to exist, because the
  // ref records that directory's identity.
  EXPECT_EQ(get_ref_for_path(at("nodir/file").c_str(), &ref), B_ENTRY_NOT_FOUND);

  // The entry itself need not exist.
  ASSERT_EQ(get_ref_for_path(at("new.avi").c_str(), &ref), B_OK);
  EXPECT_EQ(ref.name, "new.avi");
  char real[4096];
  // The ref holds the resolved path of the directory, so the expected value is built from
  // realpath. The two spellings differ on systems where /tmp is a symbolic link.
  ASSERT_NE(realpath(fDir.c_str(), real), nullptr);
  EXPECT_EQ(ref.path, std::string(real) + "/new.avi");
  struct stat st;
  ASSERT_EQ(stat(fDir.c_str(), &st), 0);
  // The inode and device belong to the containing directory, not to the entry, which does not
  // exist yet.
  EXPECT_EQ(ref.directory, st.st_ino);
  EXPECT_EQ(ref.device, st.st_dev);

  // A ref opens like its path.
  BFile file(&ref, B_WRITE_ONLY | B_CREATE_FILE);
  ASSERT_EQ(file.InitCheck(), B_OK);
  EXPECT_EQ(access(at("new.avi").c_str(), F_OK), 0);
  entry_ref same;
  // No "x" exists in the directory, so asking the file system to walk this path would fail.
  // Folding "x/.." away as text first is what makes it work.
  ASSERT_EQ(get_ref_for_path((fDir + "/./x/../new.avi").c_str(), &same), B_OK); // folded lexically
  EXPECT_TRUE(same == ref);
  ASSERT_EQ(get_ref_for_path((fDir + "//new.avi").c_str(), &same), B_OK);
  EXPECT_TRUE(same == ref);

  // Relative paths start at the working directory.
  char cwd[4096];
  // The working directory belongs to the whole process, so it is saved here and restored at the
  // end for the tests that run afterwards.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(fDir.c_str()), 0);
  entry_ref relative;
  EXPECT_EQ(get_ref_for_path("new.avi", &relative), B_OK);
  EXPECT_TRUE(relative == ref);
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(Storage, EntryAndPath)
{
  BEntry entry(at("thing").c_str());
  ASSERT_EQ(entry.InitCheck(), B_OK);
  EXPECT_FALSE(entry.Exists());
  {
    BFile f(at("thing").c_str(), B_WRITE_ONLY | B_CREATE_FILE);
  }
  // The same BEntry now reports the file created after it was set up, so existence is looked up on
  // each call and not remembered.
  EXPECT_TRUE(entry.Exists());
  EXPECT_TRUE(entry.IsFile());
  BPath path;
  ASSERT_EQ(entry.GetPath(&path), B_OK);
  EXPECT_STREQ(path.Leaf(), "thing");
  char name[B_FILE_NAME_LENGTH];
  ASSERT_EQ(entry.GetName(name), B_OK);
  EXPECT_STREQ(name, "thing");
  EXPECT_EQ(entry.Remove(), B_OK);
  EXPECT_FALSE(entry.Exists());

  // Joining also normalises: the trailing and the doubled slash collapse, and "x/.." cancels out,
  // which leaves /usr/local/lib/trovix.
  BPath p("/usr/local/", "lib//x/../trovix");
  ASSERT_EQ(p.InitCheck(), B_OK);
  EXPECT_STREQ(p.Path(), "/usr/local/lib/trovix");
  EXPECT_STREQ(p.Leaf(), "trovix");
  EXPECT_EQ(p.Append("addons"), B_OK);
  EXPECT_STREQ(p.Path(), "/usr/local/lib/trovix/addons");
  BPath parent;
  ASSERT_EQ(p.GetParent(&parent), B_OK);
  EXPECT_STREQ(parent.Path(), "/usr/local/lib/trovix");
  // Append accepts only relative parts, so a leading slash is an error and does not restart the
  // path from the root.
  EXPECT_EQ(p.Append("/absolute"), B_BAD_VALUE);
  BPath none;
  EXPECT_EQ(none.Path(), nullptr);
  EXPECT_EQ(none.InitCheck(), B_NO_INIT);
}
