#ifndef TROVIX_PLATFORM_REGULAR_FILE_H
#define TROVIX_PLATFORM_REGULAR_FILE_H

#include <sys/types.h>

// Opening files that must be regular files: documents, scenes, pictures, add-ons. A
// FIFO, a device or a socket put where such a file is expected could block an open or
// a read for ever, or do something on being opened; they are refused.
//
// open_regular_file checks the path before opening it (stat: symbolic links are
// followed), opens it without blocking, checks the open file again (something else may
// have been put there in between) and answers a descriptor in blocking mode, closed on
// exec. On failure it answers -1 with errno set; a path that exists but is no regular
// file gives EISDIR for a directory and EINVAL otherwise, and *foundType (when given)
// then holds its type (the S_IFMT bits of st_mode).
int open_regular_file(const char* path, int flags, mode_t* foundType = nullptr);

// What a file type (S_IFMT bits) is, for messages: "a directory", "a FIFO",
// "a character device", "a block device", "a socket", "a symbolic link",
// "a regular file", else "a special file".
const char* file_type_name(mode_t type);

#endif
