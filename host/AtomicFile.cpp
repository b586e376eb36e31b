/*
 * Replaces a file by writing the new content under a temporary name and renaming it over the
 * target, and reads whole files up to a size limit. The order of the writing steps carries the
 * guarantee: the link is resolved, signals are held back, the bytes are written, synced if asked,
 * closed and only then renamed. Two guard objects clean up on the way out, whether or not
 * something was thrown. A failure that stops the work is thrown as HostError with its exit code.
 */
#include "AtomicFile.h"

#include "HostError.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string errorText(int error) { return std::strerror(error); }

std::string directoryOf(const std::string& path)
{
  // For "a/b" the directory is "a", for "b" it is ".". "/b" needs a case of its own, since cutting
  // at position 0 would leave an empty name.
  const auto slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

// The file that is really replaced: the target of a symbolic link.
std::string resolvedTarget(const std::string& path)
{
  struct stat info;
  // lstat looks at the link itself; stat would follow it and never report one.
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
    return path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr)
    return path;
  return resolved;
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
  // The mask as it was before, so a signal the caller had already blocked stays blocked
  // afterwards.
  sigset_t previous;
};

class TemporaryFile {
public:
  explicit TemporaryFile(const std::string& target)
  {
    const std::string dir = directoryOf(target);
    const std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    // The temporary file shares the target's directory because rename cannot cross from one file
    // system to another.
    path = dir + "/." + base + ".tmp-XXXXXX";
    fd = mkstemp(path.data());
    // A throwing constructor means the destructor does not run, so nothing is unlinked when no
    // file was made.
    if (fd < 0)
      throw HostError(kExitIo, aboutFile(target, "cannot write: " + errorText(errno)));
  }
  ~TemporaryFile()
  {
    if (fd >= 0)
      ::close(fd);
    if (!renamed)
      unlink(path.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  std::string path;
  int fd = -1;
  bool renamed = false;
};

void writeAll(int fd, const std::string& bytes, const std::string& target)
{
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    // A write that takes no bytes counts as a full disk; trying again could loop for ever.
    if (n <= 0)
      throw HostError(kExitIo, aboutFile(target, "cannot write: " + errorText(n < 0 ? errno : ENOSPC)));
    done += static_cast<size_t>(n);
  }
}

mode_t modeFor(const std::string& target)
{
  struct stat info;
  if (stat(target.c_str(), &info) == 0)
    return info.st_mode & 07777;
  // umask can only be read by setting it, so it is set to 0 and put straight back. A mask of 022
  // gives a new file 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

} // namespace

void writeFileAtomically(const std::string& path, const std::string& bytes, Durability durability)
{
  const std::string target = resolvedTarget(path);
  // Declared before the temporary file and therefore destroyed after it: signals come back only
  // once the cleaning up is done.
  SignalBlock quiet;
  TemporaryFile temporary(target);
  writeAll(temporary.fd, bytes, path);
  fchmod(temporary.fd, modeFor(target));
  if (durability == Durability::Synced && fsync(temporary.fd) != 0)
    throw HostError(kExitIo, aboutFile(path, "cannot write: " + errorText(errno)));
  const int fd = temporary.fd;
  // The descriptor is given up before close, so the destructor does not close it a second time if
  // close fails.
  temporary.fd = -1;
  if (::close(fd) != 0)
    throw HostError(kExitIo, aboutFile(path, "cannot write: " + errorText(errno)));
  if (rename(temporary.path.c_str(), target.c_str()) != 0)
    throw HostError(kExitIo, aboutFile(path, "cannot write: " + errorText(errno)));
  temporary.renamed = true;
  // The rename is a change to the directory, which needs a sync of its own to survive a crash.
  if (durability == Durability::Synced) {
    const int dir = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
      fsync(dir);
      ::close(dir);
    }
  }
}

std::string readWholeFile(const std::string& path, size_t maxBytes)
{
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Kept at once, because building the message may change errno.
    const int error = errno;
    throw HostError(error == ENOENT ? kExitBadInput : kExitIo,
                    aboutFile(path, error == ENOENT ? "no such file" : "cannot read: " + errorText(error)));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info;
  if (fstat(fd, &info) != 0)
    throw HostError(kExitIo, aboutFile(path, "cannot read: " + errorText(errno)));
  // Opening a directory for reading succeeds, so it has to be refused here.
  if (S_ISDIR(info.st_mode))
    throw HostError(kExitBadInput, aboutFile(path, "is a directory"));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw HostError(kExitIo, aboutFile(path, "cannot read: " + errorText(errno)));
    if (n == 0)
      break;
    // Checked before appending, so the content never grows past the limit; a file of exactly
    // maxBytes is accepted.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes)
      throw HostError(kExitBadInput, aboutFile(path, "too large (more than " +
                                                          std::to_string(maxBytes >> 20) + " MiB)"));
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

bool fileExists(const std::string& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}
