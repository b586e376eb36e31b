#ifndef TROVIX_PLATFORM_DIRECTORY_H
#define TROVIX_PLATFORM_DIRECTORY_H

#include "SupportDefs.h"

#include <string>
#include <sys/stat.h>

class BEntry;
class BFile;
struct entry_ref;

// A directory, known by its absolute path. InitCheck() is B_NO_INIT before SetTo and
// B_ENTRY_NOT_FOUND / B_NOT_A_DIRECTORY / B_PERMISSION_DENIED when the path is not a
// usable directory. Relative paths given to its operations are inside the directory.
class BDirectory {
public:
  BDirectory();
  explicit BDirectory(const char* path);
  explicit BDirectory(const entry_ref* ref);
  BDirectory(const BDirectory* dir, const char* path);
  BDirectory(const BDirectory& other);
  BDirectory& operator=(const BDirectory& other);
  virtual ~BDirectory();

  status_t SetTo(const char* path);
  status_t SetTo(const entry_ref* ref);
  status_t SetTo(const BDirectory* dir, const char* path);
  void Unset();
  status_t InitCheck() const { return fStatus; }

  // The directory's absolute path (null while not initialised).
  const char* Path() const;

  // Creates (read-write, erasing an existing file unless failIfExists, then
  // B_FILE_EXISTS) the file at path and opens it into *file; file may be null.
  status_t CreateFile(const char* path, BFile* file, bool failIfExists = false);
  // Creates the directory at path (mode 0755 minus umask) and opens it into *dir (may
  // be null). B_FILE_EXISTS when something exists there.
  status_t CreateDirectory(const char* path, BDirectory* dir);

  // Whether the entry at path exists inside this directory (a relative path: below
  // it; an absolute path: anywhere in the tree below it).
  bool Contains(const char* path) const;
  status_t GetEntry(BEntry* entry) const;
  status_t FindEntry(const char* path, BEntry* entry) const;

private:
  std::string resolve(const char* path) const;

  std::string fPath;
  status_t fStatus = B_NO_INIT;
};

// Creates the directory at path and any missing parents (like mkdir -p). B_OK when it
// already exists as a directory; B_NOT_A_DIRECTORY when a component is a file.
status_t create_directory(const char* path, mode_t mode);

#endif
