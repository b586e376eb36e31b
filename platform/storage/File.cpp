/*
 * Wraps one POSIX file descriptor behind the positioned I/O interface. SetTo turns the mode bits
 * into open flags and fills in the descriptor, mode and status together; the descriptor is valid
 * just when the status is B_OK. The other operations test the descriptor first and repeat the
 * stored status when there is none. Errors come back as status codes in the same return value as
 * byte counts and positions, so callers must test for them before using a result.
 */
#include "File.h"

#include "Entry.h"
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BFile::BFile() = default;
BFile::BFile(const char* path, uint32 openMode) { SetTo(path, openMode); }
BFile::BFile(const entry_ref* ref, uint32 openMode) { SetTo(ref, openMode); }
// Unset may run on a file that was never opened, as it closes only a valid descriptor.
BFile::~BFile() { Unset(); }

status_t BFile::SetTo(const char* path, uint32 openMode)
{
  Unset();
  if (path == nullptr || *path == '\0')
    return fStatus = B_BAD_VALUE;
  if (openMode & B_REGULAR_FILE_ONLY) {
    // This flag goes with plain read-only access; with any other bit the open is refused.
    if (openMode != (B_READ_ONLY | B_REGULAR_FILE_ONLY))
      return fStatus = B_BAD_VALUE;
    // A negative result is already a status code, so it is stored as it is.
    const int fd = open_regular_file(path);
    if (fd < 0)
      return fStatus = fd;
    fFd = fd;
    fMode = openMode;
    return fStatus = B_OK;
  }
  // Keeps the descriptor from being inherited by a program started with exec.
  int flags = O_CLOEXEC;
  // The access mode is one value within the mask, not a set of independent flags.
  switch (openMode & B_ACCESS_MODE_MASK) {
  case B_READ_ONLY: flags |= O_RDONLY; break;
  case B_WRITE_ONLY: flags |= O_WRONLY; break;
  case B_READ_WRITE: flags |= O_RDWR; break;
  default: return fStatus = B_BAD_VALUE;
  }
  // O_EXCL needs O_CREAT to have a defined meaning, so this flag alone also creates the file.
  if (openMode & B_FAIL_IF_EXISTS)
    flags |= O_CREAT | O_EXCL;
  if (openMode & B_CREATE_FILE)
    flags |= O_CREAT;
  if (openMode & B_ERASE_FILE)
    flags |= O_TRUNC;
  if (openMode & B_OPEN_AT_END)
    flags |= O_APPEND;
  int fd;
  // A signal can interrupt open, for instance on a slow device; the call is then repeated. The
  // 0644 matters only when a file is created.
  do
    fd = ::open(path, flags, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return fStatus = status_from_errno(errno);
  // The system lets a directory be opened read-only, so that case has to be caught after the open.
  struct stat st;
  status_t status = B_OK;
  if (fstat(fd, &st) != 0)
    status = status_from_errno(errno);
  else if (S_ISDIR(st.st_mode))
    status = B_IS_A_DIRECTORY;
  // The status was taken from errno beforehand, as close may change errno.
  if (status != B_OK) {
    ::close(fd);
    return fStatus = status;
  }
  fFd = fd;
  fMode = openMode;
  return fStatus = B_OK;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode)
{
  if (ref == nullptr || ref->path.empty()) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  return SetTo(ref->path.c_str(), openMode);
}

void BFile::Unset()
{
  if (fFd >= 0)
    ::close(fFd);
  fFd = -1;
  fMode = 0;
  fStatus = B_NO_INIT;
}

bool BFile::IsReadable() const
{
  uint32 access = fMode & B_ACCESS_MODE_MASK;
  // A closed file has mode 0, which says nothing about access, so the descriptor is tested too.
  return fFd >= 0 && (access == B_READ_ONLY || access == B_READ_WRITE);
}

bool BFile::IsWritable() const
{
  uint32 access = fMode & B_ACCESS_MODE_MASK;
  return fFd >= 0 && (access == B_WRITE_ONLY || access == B_READ_WRITE);
}

namespace {
// Repeats a call that a signal interrupted and turns a failure into a status. A short count is
// returned as it is, so a caller that needs the full size has to loop.
template <typename F>
ssize_t retry(F call)
{
  ssize_t n;
  do
    n = call();
  while (n < 0 && errno == EINTR);
  return n < 0 ? ssize_t(status_from_errno(errno)) : n;
}
} // namespace

ssize_t BFile::Read(void* buffer, size_t size)
{
  if (fFd < 0)
    return fStatus;
  if (buffer == nullptr && size > 0)
    return B_BAD_VALUE;
  return retry([&] { return ::read(fFd, buffer, size); });
}

ssize_t BFile::Write(const void* buffer, size_t size)
{
  if (fFd < 0)
    return fStatus;
  if (buffer == nullptr && size > 0)
    return B_BAD_VALUE;
  return retry([&] { return ::write(fFd, buffer, size); });
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size)
{
  if (fFd < 0)
    return fStatus;
  if ((buffer == nullptr && size > 0) || position < 0)
    return B_BAD_VALUE;
  // pread leaves the file position alone, so this can be mixed with Read and Seek.
  return retry([&] { return ::pread(fFd, buffer, size, position); });
}

// With B_OPEN_AT_END the system appends every write, whatever the position.
ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size)
{
  if (fFd < 0)
    return fStatus;
  if ((buffer == nullptr && size > 0) || position < 0)
    return B_BAD_VALUE;
  return retry([&] { return ::pwrite(fFd, buffer, size, position); });
}

off_t BFile::Seek(off_t position, uint32 seekMode)
{
  if (fFd < 0)
    return fStatus;
  // Checked while still unsigned, so that only the three known modes reach lseek.
  if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
    return B_BAD_VALUE;
  off_t at = ::lseek(fFd, position, int(seekMode));
  return at < 0 ? off_t(status_from_errno(errno)) : at;
}

off_t BFile::Position() const
{
  if (fFd < 0)
    return fStatus;
  // Moving by zero from the current place reports the position without changing it.
  off_t at = ::lseek(fFd, 0, SEEK_CUR);
  return at < 0 ? off_t(status_from_errno(errno)) : at;
}

status_t BFile::SetSize(off_t size)
{
  if (fFd < 0)
    return fStatus;
  if (size < 0)
    return B_BAD_VALUE;
  // Growing the file fills the new part with zeros, and the position does not move.
  return ::ftruncate(fFd, size) == 0 ? B_OK : status_from_errno(errno);
}

status_t BFile::GetSize(off_t* size) const
{
  if (fFd < 0)
    return fStatus;
  if (size == nullptr)
    return B_BAD_VALUE;
  struct stat st;
  // Asking for the size this way leaves the position alone, unlike a seek to the end.
  if (fstat(fFd, &st) != 0)
    return status_from_errno(errno);
  *size = st.st_size;
  return B_OK;
}

status_t BFile::Sync()
{
  if (fFd < 0)
    return fStatus;
  // Returns once the system reports the data as written to the device, so it can be slow.
  return ::fsync(fFd) == 0 ? B_OK : status_from_errno(errno);
}
