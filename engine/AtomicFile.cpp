#include "AtomicFile.h"

#include "HostError.h"
#include "Interrupt.h"
#include "RegularFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string errorText(int error) { return std::strerror(error); }

HostError cannotWrite(const std::string& path, int error)
{
  return HostError(kExitIo, aboutFile(path, "cannot write: " + errorText(error)));
}

std::string directoryOf(const std::string& path)
{
  const auto slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

std::string leafOf(const std::string& path)
{
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Closes a descriptor when it goes.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor()
  {
    if (fd >= 0)
      ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd; }
  // Closes now, answering close's errno (0 when it went well).
  int close()
  {
    const int result = ::close(fd);
    fd = -1;
    return result == 0 ? 0 : errno;
  }

private:
  int fd;
};

// Where the bytes of a path go.
struct WriteTarget {
  enum Kind {
    Replace,         // a regular file, or nothing yet: a temporary file renamed over it
    Direct,          // a device or a FIFO: opened and written
    StandardOutput,  // descriptor 1
  } kind;
  std::string path;  // for Replace, the file that is really replaced
};

// The file a symbolic link that points to nothing yet would make: its target, followed
// through further links. The path itself when it is no link.
std::string targetOfDanglingLink(const std::string& path)
{
  std::string current = path;
  for (int depth = 0; depth < 40; depth++) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return current;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink(current.c_str(), link.data(), link.size());
    if (n <= 0)
      throw cannotWrite(path, n < 0 ? errno : ENOENT);
    link.resize(static_cast<size_t>(n));
    current = link[0] == '/' ? link : directoryOf(current) + "/" + link;
  }
  throw cannotWrite(path, ELOOP);
}

WriteTarget writeTargetOf(const std::string& path)
{
  if (isStandardOutput(path))
    return {WriteTarget::StandardOutput, path};
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode))
      throw HostError(kExitIo, aboutFile(path, "is a directory"));
    if (!S_ISREG(info.st_mode))
      return {WriteTarget::Direct, path};
    char resolved[PATH_MAX];
    return {WriteTarget::Replace, realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path};
  }
  if (errno != ENOENT)
    throw cannotWrite(path, errno);
  return {WriteTarget::Replace, targetOfDanglingLink(path)};
}

// Keeps SIGINT, SIGTERM and SIGHUP away while the file is written and renamed, so an
// interrupted command still finishes the step it is in.
class SignalBlock {
public:
  SignalBlock()
  {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  }
  ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

private:
  sigset_t previous;
};

// ".NAME.tmp-": the start of the names of the temporary files of NAME.
std::string temporaryPrefix(const std::string& target) { return "." + leafOf(target) + ".tmp-"; }

// A temporary file beside the target, removed unless it was renamed. Its writer holds a
// flock on it for as long as it lives, which tells a later save that a temporary file
// nobody holds was left by a writer that was killed.
class TemporaryFile {
public:
  explicit TemporaryFile(const std::string& target)
  {
    path = directoryOf(target) + "/" + temporaryPrefix(target) + "XXXXXX";
    fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
      throw cannotWrite(target, errno);
    flock(fd, LOCK_EX | LOCK_NB);
  }
  ~TemporaryFile()
  {
    if (!renamed)
      unlink(path.c_str());
    if (fd >= 0)
      ::close(fd);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  std::string path;
  int fd = -1;
  bool renamed = false;
};

// Writes everything; a write cut short by a signal goes on unless an interruption was
// asked for.
void writeAll(int fd, const std::string& bytes, const std::string& target)
{
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR && !interruptRequested())
      continue;
    if (n < 0 && errno == EINTR)
      throw HostError(kExitInterrupted, aboutFile(target, "interrupted while writing"));
    if (n <= 0)
      throw cannotWrite(target, n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
}

mode_t modeFor(const std::string& target)
{
  struct stat info;
  if (stat(target.c_str(), &info) == 0)
    return info.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

int openForWriting(const std::string& path)
{
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0)
      return fd;
    if (errno != EINTR || interruptRequested())
      throw errno == EINTR ? HostError(kExitInterrupted, aboutFile(path, "interrupted while opening"))
                           : cannotWrite(path, errno);
  }
}

// A device or a FIFO: written as it is (a FIFO's open waits for a reader).
void writeDirectly(const std::string& path, const std::string& bytes)
{
  Descriptor file(openForWriting(path));
  writeAll(file.get(), bytes, path);
  if (const int error = file.close())
    throw cannotWrite(path, error);
}

// Renames without replacing: fails with EEXIST when the target exists.
int renameNew(const char* from, const char* to)
{
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS)
    return -1;
  // A file system without RENAME_NOREPLACE: a new link fails the same way.
  if (link(from, to) != 0)
    return -1;
  unlink(from);
  return 0;
}

void replaceFile(const std::string& target, const std::string& bytes, Durability durability,
                 const std::string& path, bool mayReplace = true)
{
  SignalBlock quiet;
  TemporaryFile temporary(target);
  writeAll(temporary.fd, bytes, path);
  fchmod(temporary.fd, modeFor(target));
  if (durability == Durability::Synced && fsync(temporary.fd) != 0)
    throw cannotWrite(path, errno);
  // The file is closed (which reports late write errors) before it is renamed; the
  // duplicate keeps the flock on it until it has its name.
  const Descriptor lock(fcntl(temporary.fd, F_DUPFD_CLOEXEC, 0));
  const int fd = temporary.fd;
  temporary.fd = -1;
  if (::close(fd) != 0)
    throw cannotWrite(path, errno);
  if (!mayReplace && renameNew(temporary.path.c_str(), target.c_str()) != 0)
    throw errno == EEXIST ? HostError(kExitBadInput, aboutFile(path, "already exists (use --force to replace it)"))
                          : cannotWrite(path, errno);
  if (mayReplace && rename(temporary.path.c_str(), target.c_str()) != 0)
    throw cannotWrite(path, errno);
  temporary.renamed = true;
  if (durability == Durability::Synced) {
    const int dir = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      ::close(dir);
    }
  }
}

} // namespace

bool isStandardOutput(const std::string& path) { return path == "-" || path == "/dev/stdout"; }

void writeFileAtomically(const std::string& path, const std::string& bytes, Durability durability)
{
  const WriteTarget target = writeTargetOf(path);
  switch (target.kind) {
  case WriteTarget::StandardOutput:
    return writeAll(STDOUT_FILENO, bytes, "standard output");
  case WriteTarget::Direct:
    return writeDirectly(target.path, bytes);
  case WriteTarget::Replace:
    return replaceFile(target.path, bytes, durability, path);
  }
}

void writeNewFileAtomically(const std::string& path, const std::string& bytes)
{
  const WriteTarget target = writeTargetOf(path);
  if (target.kind != WriteTarget::Replace || fileExists(target.path))
    throw HostError(kExitBadInput, aboutFile(path, "already exists (use --force to replace it)"));
  replaceFile(target.path, bytes, Durability::Synced, path, false);
}

void checkWritable(const std::string& path)
{
  const WriteTarget target = writeTargetOf(path);
  if (target.kind == WriteTarget::Direct) {
    if (access(target.path.c_str(), W_OK) != 0)
      throw cannotWrite(path, errno);
  } else if (target.kind == WriteTarget::Replace) {
    if (access(directoryOf(target.path).c_str(), W_OK | X_OK) != 0)
      throw cannotWrite(path, errno);
  }
}

void removeStaleTemporaries(const std::string& path, bool othersMayStart)
{
  const WriteTarget target = writeTargetOf(path);
  if (target.kind != WriteTarget::Replace)
    return;
  const std::string directory = directoryOf(target.path);
  const std::string prefix = temporaryPrefix(target.path);
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr)
    return;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    // mkostemp's six characters follow the prefix.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    const std::string file = directory + "/" + name;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_size > 0 || !othersMayStart) &&
        flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlink(file.c_str());
    ::close(fd);
  }
  closedir(listing);
}

int openForReading(const std::string& path)
{
  const int fd = open_regular_file(path.c_str());
  if (fd >= 0)
    return fd;
  if (fd == B_ENTRY_NOT_FOUND)
    throw HostError(kExitBadInput, aboutFile(path, "no such file"));
  if (fd == B_IS_A_DIRECTORY)
    throw HostError(kExitBadInput, aboutFile(path, "is a directory"));
  if (fd == B_NOT_A_REGULAR_FILE)
    throw HostError(kExitBadInput, aboutFile(path, std::string("is ") + file_kind_at(path.c_str()) + ", not a regular file"));
  // Links that lead round in a loop name no file, as a missing one does.
  if (fd == B_LINK_LIMIT)
    throw HostError(kExitBadInput, aboutFile(path, std::string("cannot read: ") + strstatus(fd)));
  throw HostError(kExitIo, aboutFile(path, std::string("cannot read: ") + strstatus(fd)));
}

std::string readWholeFile(const std::string& path, size_t maxBytes)
{
  Descriptor file(openForReading(path));
  const auto tooLarge = [&] {
    return HostError(kExitBadInput, aboutFile(path, "too large (more than " + std::to_string(maxBytes >> 20) + " MiB)"));
  };
  struct stat info;
  if (fstat(file.get(), &info) != 0)
    throw HostError(kExitIo, aboutFile(path, "cannot read: " + errorText(errno)));
  if (static_cast<uint64_t>(info.st_size) > maxBytes)
    throw tooLarge();
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw HostError(kExitIo, aboutFile(path, "cannot read: " + errorText(errno)));
    if (n == 0)
      break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes)
      throw tooLarge();
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

bool fileExists(const std::string& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool sameFile(const std::string& a, const std::string& b)
{
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool writesDirectly(const std::string& path) { return writeTargetOf(path).kind != WriteTarget::Replace; }

std::string partialFileName(const std::string& path) { return path + ".partial"; }

std::string freePartialFileName(const std::string& path)
{
  const std::string partial = partialFileName(path);
  struct stat info;
  if (lstat(partial.c_str(), &info) != 0 || S_ISREG(info.st_mode))
    return partial;
  // A FIFO, device, directory or link of that name stays: the next free name beside it.
  for (int n = 2;; n++) {
    const std::string next = partial + "-" + std::to_string(n);
    if (lstat(next.c_str(), &info) != 0 && errno == ENOENT)
      return next;
  }
}

FileReplacement::FileReplacement(const std::string& file) : path(file)
{
  checkWritable(path);
  const WriteTarget where = writeTargetOf(path);
  if (where.kind != WriteTarget::Replace)
    return;
  target = where.path;
  TemporaryFile made(target);
  fchmod(made.fd, modeFor(target));
  temporary = made.path;
  lock = made.fd;
  made.fd = -1;
  made.renamed = true; // this object removes it from now on
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::commit()
{
  if (temporary.empty())
    return;
  SignalBlock quiet;
  if (rename(temporary.c_str(), target.c_str()) != 0)
    throw cannotWrite(path, errno);
  temporary.clear();
  discard();
  removeStaleTemporaries(target, true);
}

std::string FileReplacement::keepPartial()
{
  if (temporary.empty())
    return "";
  // Named as the path was (relative when it was), unless it is a link.
  struct stat info;
  const bool link = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  std::string partial = freePartialFileName(link ? target : path);
  SignalBlock quiet;
  if (rename(temporary.c_str(), partial.c_str()) != 0)
    partial = temporary; // kept under the temporary name rather than lost
  temporary.clear();
  discard();
  return partial;
}

void FileReplacement::discard() noexcept
{
  if (!temporary.empty())
    unlink(temporary.c_str());
  temporary.clear();
  if (lock >= 0)
    ::close(lock);
  lock = -1;
}
