#ifndef TROVIX_PLATFORM_STORAGE_PRIVATE_H
#define TROVIX_PLATFORM_STORAGE_PRIVATE_H

// Helpers shared by the storage kit's sources; not installed for users.

#include <string>

namespace trovix_storage {

// The absolute, lexically folded form of path (relative to base when given and path is
// relative, else to the working directory). No trailing slash except for "/".
std::string absolutePath(const std::string& path, const std::string& base = std::string());

// The last component ("/" for the root).
std::string leafOf(const std::string& absolute);
// Everything before the last component ("/" for a child of the root and for the root).
std::string parentOf(const std::string& absolute);

} // namespace trovix_storage

#endif
