#ifndef TROVIX_PLATFORM_STORAGE_DEFS_H
#define TROVIX_PLATFORM_STORAGE_DEFS_H

#include "SupportDefs.h"

// Open modes of BFile: one access mode, or-ed with any of the flags.
enum : uint32 {
  B_READ_ONLY = 0x0000, // "open mode 0" reads
  B_WRITE_ONLY = 0x0001,
  B_READ_WRITE = 0x0002,
  B_ACCESS_MODE_MASK = 0x0003,

  B_FAIL_IF_EXISTS = 0x0100, // create the file, failing with B_FILE_EXISTS if it exists
  B_CREATE_FILE = 0x0200,    // create the file if it does not exist
  B_ERASE_FILE = 0x0400,     // truncate to 0 bytes on opening
  B_OPEN_AT_END = 0x0800,    // every write appends at the end
  // Reading only: open only a regular file, never blocking on a FIFO or a device
  // (open_regular_file); anything else fails with B_NOT_A_REGULAR_FILE.
  B_REGULAR_FILE_ONLY = 0x1000,
};

enum {
  B_FILE_NAME_LENGTH = 256,
  B_PATH_NAME_LENGTH = 1024,
};

#endif
