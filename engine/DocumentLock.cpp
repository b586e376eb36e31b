#include "DocumentLock.h"

#include "AtomicFile.h"
#include "HostError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

double waitSeconds = DocumentLock::kDefaultWaitSeconds;

// The open file is still the one the path names (a save renames a new one into place).
bool stillNamedBy(int fd, const std::string& path)
{
  struct stat open, named;
  return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

} // namespace

double DocumentLock::defaultWait() { return waitSeconds; }
void DocumentLock::setDefaultWait(double seconds) { waitSeconds = seconds; }

DocumentLock::DocumentLock(const std::string& path, double wait)
{
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (!fileExists(path))
      return;
    const int candidate = openForReading(path);
    if (flock(candidate, LOCK_EX | LOCK_NB) == 0) {
      if (stillNamedBy(candidate, path)) {
        fd = candidate;
        return;
      }
      ::close(candidate); // replaced meanwhile: lock the new file
      continue;
    }
    const int error = errno;
    ::close(candidate);
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS) {
      // A file system without locks (some network mounts): the command goes on unguarded.
      std::fprintf(stderr, "trovix: %s: warning: the document cannot be locked (%s); a change that another trovix "
                           "makes at the same time may be lost\n",
                   path.c_str(), std::strerror(error));
      return;
    }
    if (error != EWOULDBLOCK && error != EINTR)
      throw HostError(kExitIo, aboutFile(path, std::string("cannot lock the document: ") + std::strerror(error)));
    if (Clock::now() >= deadline)
      throw HostError(kExitIo, aboutFile(path, "document is being changed by another trovix"));
    // Short waits first: another command usually holds a document for milliseconds.
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

DocumentLock::~DocumentLock()
{
  if (fd >= 0)
    ::close(fd);
}
