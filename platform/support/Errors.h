#ifndef TROVIX_PLATFORM_ERRORS_H
#define TROVIX_PLATFORM_ERRORS_H

#include <cerrno>

// Status codes. Errors are negative; the POSIX-backed ones carry the negated errno
// so that a failed system call keeps its reason.
enum {
  B_OK = 0,
  B_NO_ERROR = 0,
  B_ERROR = -1,
  B_GENERAL_ERROR_BASE = -0x7fff0000,
  B_NO_MEMORY = B_GENERAL_ERROR_BASE,
  B_IO_ERROR,
  B_PERMISSION_DENIED,
  B_BAD_INDEX,
  B_BAD_TYPE,
  B_BAD_VALUE,
  B_MISMATCHED_VALUES,
  B_NAME_NOT_FOUND,
  B_NAME_IN_USE,
  B_TIMED_OUT,
  B_INTERRUPTED,
  B_WOULD_BLOCK,
  B_CANCELED,
  B_NO_INIT,
  B_BUSY,
  B_NOT_ALLOWED,
  B_BAD_DATA,
  B_DONT_DO_THAT,
  B_UNSUPPORTED,
  B_ENTRY_NOT_FOUND,
  B_FILE_ERROR,
  B_FILE_EXISTS,
  B_NOT_A_DIRECTORY,
  B_IS_A_DIRECTORY,
  B_DEVICE_FULL,
  B_READ_ONLY_DEVICE,
  B_NOT_A_MESSAGE,
  B_BAD_IMAGE_ID,
  B_MISSING_SYMBOL,
  B_PARTIAL_READ,  // a stream ended before the requested bytes arrived
  B_PARTIAL_WRITE, // a stream accepted fewer bytes than requested
  B_NOT_A_REGULAR_FILE, // a FIFO, device or socket where a file's content was wanted
  B_LINK_LIMIT,         // symbolic links that lead round in a loop, or too many of them
  B_LAST_STATUS_CODE
};

// Maps an errno value to the closest status code above.
int status_from_errno(int err);

// A short human-readable text for a status code ("entry not found", ...).
const char* strstatus(int status);

#endif
