#ifndef TROVIX_ATOMIC_FILE_H
#define TROVIX_ATOMIC_FILE_H

#include <string>
#include <vector>

enum class Durability {
  Synced,   // fsync the file and its directory: the new content survives a crash
  Renamed,  // rename only: readers never see a partly written file
};

// Replaces `path` with `bytes` through a temporary file in the same directory that is
// renamed over it, so the file holds either its old or its whole new content. A path
// that is a symbolic link keeps the link: its target is replaced. Throws HostError
// (input/output failure) naming the path; no temporary file is left behind.
void writeFileAtomically(const std::string& path, const std::string& bytes,
                         Durability durability = Durability::Synced);

// The whole content of a file; throws HostError (missing file: bad input, otherwise an
// input/output failure), also when the file is larger than maxBytes.
std::string readWholeFile(const std::string& path, size_t maxBytes);

bool fileExists(const std::string& path);

#endif
