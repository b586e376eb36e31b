/*
 * Turns system error numbers into the kit's status codes, and status codes into short English
 * text. The two functions are independent switches that keep no state, so a failed system call can
 * pass through both: ENOENT becomes B_ENTRY_NOT_FOUND, which reads "entry not found".
 */
#include "Errors.h"

#include <cerrno>

// Takes the error number as an argument and never reads errno itself, so callers must save errno
// before another call overwrites it. Several numbers share one status, so the original cannot be
// recovered from the result. Unlisted numbers, including negated ones such as -ENOENT, give
// B_ERROR.
int status_from_errno(int err)
{
  switch (err) {
  case 0: return B_OK;
  case ENOMEM: return B_NO_MEMORY;
  case EIO: return B_IO_ERROR;
  case EACCES:
  case EPERM: return B_PERMISSION_DENIED;
  case EINVAL:
  case EBADF:
  case EFAULT:
  case ENAMETOOLONG: return B_BAD_VALUE;
  case ETIMEDOUT: return B_TIMED_OUT;
  case EINTR: return B_INTERRUPTED;
#if EWOULDBLOCK != EAGAIN
  // Where both names have the same value, as on Linux, a second label would be a duplicate case
  // and fail to compile.
  case EWOULDBLOCK:
#endif
  case EAGAIN: return B_WOULD_BLOCK;
  case ECANCELED: return B_CANCELED;
  case EBUSY: return B_BUSY;
  case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
  // Guarded for the same reason: Linux gives both names one value.
  case EOPNOTSUPP:
#endif
  case ENOSYS: return B_UNSUPPORTED;
  case ENOENT: return B_ENTRY_NOT_FOUND;
  case EEXIST: return B_FILE_EXISTS;
  case ENOTDIR: return B_NOT_A_DIRECTORY;
  case EISDIR: return B_IS_A_DIRECTORY;
  case ENOSPC:
  case EDQUOT: return B_DEVICE_FULL;
  case EROFS: return B_READ_ONLY_DEVICE;
  case ESPIPE:
  case EMFILE:
  case ENFILE:
  case ETXTBSY:
  case EFBIG: return B_FILE_ERROR;
  case ELOOP: return B_LINK_LIMIT;
  case ENOTEMPTY: return B_NOT_ALLOWED;
  default: return B_ERROR;
  }
}

// Never null; the text is a string literal, so callers must not free it. A status added without a
// case here reads "unknown error".
const char* strstatus(int status)
{
  switch (status) {
  case B_OK: return "no error";
  case B_ERROR: return "general error";
  case B_NO_MEMORY: return "out of memory";
  case B_IO_ERROR: return "input/output error";
  case B_PERMISSION_DENIED: return "permission denied";
  case B_BAD_INDEX: return "index out of range";
  case B_BAD_TYPE: return "bad type";
  case B_BAD_VALUE: return "invalid argument";
  case B_MISMATCHED_VALUES: return "mismatched values";
  case B_NAME_NOT_FOUND: return "name not found";
  case B_NAME_IN_USE: return "name in use";
  case B_TIMED_OUT: return "operation timed out";
  case B_INTERRUPTED: return "interrupted";
  case B_WOULD_BLOCK: return "operation would block";
  case B_CANCELED: return "operation canceled";
  case B_NO_INIT: return "not initialized";
  case B_BUSY: return "device or resource busy";
  case B_NOT_ALLOWED: return "operation not allowed";
  case B_BAD_DATA: return "bad data";
  case B_DONT_DO_THAT: return "operation not permitted in this state";
  case B_UNSUPPORTED: return "operation not supported";
  case B_ENTRY_NOT_FOUND: return "entry not found";
  case B_FILE_ERROR: return "file error";
  case B_FILE_EXISTS: return "file exists";
  case B_NOT_A_DIRECTORY: return "not a directory";
  case B_IS_A_DIRECTORY: return "is a directory";
  case B_DEVICE_FULL: return "no space left on device";
  case B_READ_ONLY_DEVICE: return "read-only device";
  case B_NOT_A_MESSAGE: return "not a flattened message";
  case B_BAD_IMAGE_ID: return "bad image";
  case B_MISSING_SYMBOL: return "missing symbol";
  case B_PARTIAL_READ: return "partial read";
  case B_PARTIAL_WRITE: return "partial write";
  case B_NOT_A_REGULAR_FILE: return "not a regular file";
  case B_LINK_LIMIT: return "too many levels of links";
  default: return "unknown error";
  }
}
