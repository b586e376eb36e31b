#ifndef TROVIX_PLATFORM_REGULAR_FILE_H
#define TROVIX_PLATFORM_REGULAR_FILE_H

#include "SupportDefs.h"

#include <sys/stat.h>

// Opens a regular file for reading, never blocking on what is not one (a FIFO that
// nobody writes, a device, a socket): the path is checked before opening, opened
// non-blocking, checked again on the open descriptor (the entry may have been replaced
// in between), and the descriptor is then made blocking. Answers the descriptor
// (close-on-exec; the caller closes it) or a negative status: B_ENTRY_NOT_FOUND,
// B_PERMISSION_DENIED, B_IS_A_DIRECTORY, B_NOT_A_REGULAR_FILE, ... When `info` is given
// it receives what fstat says of the open file (its device and inode identify it).
int open_regular_file(const char* path, struct stat* info = nullptr);

// The same check without opening: B_OK when `path` names a regular file now.
status_t check_regular_file(const char* path);

// What is at `path` (after symbolic links), for a message: "a FIFO", "a directory",
// "a character device", "a block device", "a socket", "a regular file", else "a
// special file" (also when nothing can be said of it).
const char* file_kind_at(const char* path);

#endif
