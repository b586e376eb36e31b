#ifndef TROVIX_PLATFORM_ENTRY_H
#define TROVIX_PLATFORM_ENTRY_H

#include "StorageDefs.h"

#include <string>

class BPath;

// A reference to a directory entry: the device and inode of the directory that holds it
// and its name. On Linux the absolute path is kept too (`path`, the parent resolved with
// realpath, then "/" and the name), which is what BFile/BEntry open.
struct entry_ref {
  entry_ref();
  entry_ref(dev_t device, ino_t directory, const char* name);

  status_t set_name(const char* name); // also changes the last component of `path`

  bool operator==(const entry_ref& other) const;
  bool operator!=(const entry_ref& other) const { return !(*this == other); }

  dev_t device;
  ino_t directory;
  std::string name;
  std::string path;
};

// Fills *ref for the entry at path (relative paths start at the working directory).
// B_BAD_VALUE for a null or empty path or null ref; the directory that would hold the
// entry must exist (B_ENTRY_NOT_FOUND, or B_NOT_A_DIRECTORY when it is a file); the entry
// itself need not exist.
status_t get_ref_for_path(const char* path, entry_ref* ref);

// A named entry (file, directory, ...) that may or may not exist.
class BEntry {
public:
  BEntry();
  explicit BEntry(const char* path);
  explicit BEntry(const entry_ref* ref);
  ~BEntry();

  status_t SetTo(const char* path);
  status_t SetTo(const entry_ref* ref);
  void Unset();
  status_t InitCheck() const { return fStatus; }

  bool Exists() const;
  bool IsFile() const;
  bool IsDirectory() const;
  status_t GetRef(entry_ref* ref) const;
  status_t GetPath(BPath* path) const;
  status_t GetName(char* buffer) const; // buffer of at least B_FILE_NAME_LENGTH bytes
  status_t Remove(); // unlinks a file or removes an empty directory

private:
  entry_ref fRef;
  status_t fStatus = B_NO_INIT;
};

#endif
