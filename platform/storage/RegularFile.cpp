/*
 * Decides from the file mode whether a path leads to a regular file, and opens it for reading if
 * so. kindStatus judges both the stat before opening and the fstat after it, so the two checks
 * agree on their codes.
 */
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

status_t kindStatus(mode_t mode)
{
  if (S_ISREG(mode))
    return B_OK;
  return S_ISDIR(mode) ? B_IS_A_DIRECTORY : B_NOT_A_REGULAR_FILE;
}

} // namespace

status_t check_regular_file(const char* path)
{
  if (path == nullptr || *path == '\0')
    return B_BAD_VALUE;
  struct stat before;
  if (::stat(path, &before) != 0)
    return status_from_errno(errno);
  return kindStatus(before.st_mode);
}

int open_regular_file(const char* path, struct stat* info)
{
  const status_t checked = check_regular_file(path);
  if (checked != B_OK)
    return checked;
  int fd;
  // A signal can interrupt open before it gives a descriptor, so EINTR tries again.
  do
    fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return status_from_errno(errno);
  struct stat after;
  status_t status = ::fstat(fd, &after) == 0 ? kindStatus(after.st_mode) : status_from_errno(errno);
  if (status == B_OK) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
      status = status_from_errno(errno);
  }
  // The reason is already in status, so close may overwrite errno.
  if (status != B_OK) {
    ::close(fd);
    return status;
  }
  if (info != nullptr)
    *info = after;
  // Descriptors are never negative and errors always are, so one int carries both.
  return fd;
}

const char* file_kind_at(const char* path)
{
  struct stat info;
  if (path == nullptr || ::stat(path, &info) != 0)
    return "a special file";
  switch (info.st_mode & S_IFMT) {
  case S_IFREG: return "a regular file";
  case S_IFDIR: return "a directory";
  case S_IFIFO: return "a FIFO";
  case S_IFCHR: return "a character device";
  case S_IFBLK: return "a block device";
  case S_IFSOCK: return "a socket";
  default: return "a special file";
  }
}
