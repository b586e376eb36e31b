#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int refuse(mode_t type, mode_t* foundType)
{
  if (foundType != nullptr)
    *foundType = type;
  errno = S_ISDIR(type) ? EISDIR : EINVAL;
  return -1;
}

} // namespace

int open_regular_file(const char* path, int flags, mode_t* foundType)
{
  struct stat before;
  if (stat(path, &before) != 0)
    return -1;
  if (!S_ISREG(before.st_mode))
    return refuse(before.st_mode & S_IFMT, foundType);
  int fd;
  do
    fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return -1;
  struct stat after;
  if (fstat(fd, &after) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (!S_ISREG(after.st_mode)) {
    ::close(fd);
    return refuse(after.st_mode & S_IFMT, foundType);
  }
  const int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

const char* file_type_name(mode_t type)
{
  switch (type & S_IFMT) {
  case S_IFREG: return "a regular file";
  case S_IFDIR: return "a directory";
  case S_IFIFO: return "a FIFO";
  case S_IFCHR: return "a character device";
  case S_IFBLK: return "a block device";
  case S_IFSOCK: return "a socket";
  case S_IFLNK: return "a symbolic link";
  default: return "a special file";
  }
}
