#ifndef TROVIX_PLATFORM_IMAGE_H
#define TROVIX_PLATFORM_IMAGE_H

#include "SupportDefs.h"

#include <string>

typedef int32 image_id;

enum {
  B_SYMBOL_TYPE_DATA = 1,
  B_SYMBOL_TYPE_TEXT = 2,
  B_SYMBOL_TYPE_ANY = 5,
};

// Checks, without loading it, that the file at path is a regular file holding a whole
// shared object for this machine: its ELF header, and every program header, segment
// and section header table that it points at, lie within the file. A truncated or
// damaged file would otherwise be mapped and fault (SIGBUS) when it is used, and a FIFO
// would block the loader. B_OK, else B_ENTRY_NOT_FOUND or B_BAD_IMAGE_ID with
// load_add_on_error() saying why ("not a shared object" when it is no ELF file at all).
status_t check_add_on_file(const char* path);

// Loads an add-on image (a shared object) that check_add_on_file accepts. Returns its
// id, or a negative status: B_ENTRY_NOT_FOUND for a missing file, B_BAD_IMAGE_ID for a
// file that is not a loadable shared object. load_add_on_error() tells why in words.
image_id load_add_on(const char* path);
status_t unload_add_on(image_id image);
// Looks up a symbol by name; B_MISSING_SYMBOL when the image has none of that name.
status_t get_image_symbol(image_id image, const char* name, int32 symbolType, void** location);

// The reason of the last failure of load_add_on or get_image_symbol on this thread.
const std::string& load_add_on_error();

#endif
