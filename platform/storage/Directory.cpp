/*
 * Keeps a directory as an absolute path with a status, and runs POSIX calls on paths built from
 * it. No descriptor is held, so a directory that is moved or removed later shows up only when an
 * operation fails. The SetTo overloads lead to the one that takes a path, which checks the
 * directory and sets both fields. Operations on entries test the status first, and resolve joins
 * relative arguments to the stored path. create_directory stands apart and needs no object.
 */
#include "Directory.h"

#include "Entry.h"
#include "File.h"
#include "StoragePrivate.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace trovix_storage;

BDirectory::BDirectory() = default;
// The constructors drop SetTo's result; InitCheck() tells it afterwards.
BDirectory::BDirectory(const char* path) { SetTo(path); }
BDirectory::BDirectory(const entry_ref* ref) { SetTo(ref); }
BDirectory::BDirectory(const BDirectory* dir, const char* path) { SetTo(dir, path); }
BDirectory::BDirectory(const BDirectory& other) = default;
BDirectory& BDirectory::operator=(const BDirectory& other) = default;
BDirectory::~BDirectory() = default;

status_t BDirectory::SetTo(const char* path)
{
  Unset();
  if (path == nullptr || *path == '\0')
    return fStatus = B_BAD_VALUE;
  std::string absolute = absolutePath(path);
  struct stat st;
  if (stat(absolute.c_str(), &st) != 0)
    return fStatus = status_from_errno(errno);
  // stat follows links, so a link to a directory is accepted.
  if (!S_ISDIR(st.st_mode))
    return fStatus = B_NOT_A_DIRECTORY;
  // X_OK on a directory is the right to reach entries in it. The right to list it is not tested.
  if (access(absolute.c_str(), X_OK) != 0)
    return fStatus = status_from_errno(errno);
  // Stored only after the checks, so a failed SetTo leaves the path empty.
  fPath = absolute;
  return fStatus = B_OK;
}

status_t BDirectory::SetTo(const entry_ref* ref)
{
  if (ref == nullptr || ref->path.empty()) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  return SetTo(ref->path.c_str());
}

status_t BDirectory::SetTo(const BDirectory* dir, const char* path)
{
  if (dir == nullptr || dir->InitCheck() != B_OK || path == nullptr) {
    Unset();
    return fStatus = dir && dir->InitCheck() != B_OK ? dir->InitCheck() : B_BAD_VALUE;
  }
  // Resolved into its own string before SetTo clears anything, so dir may be this very object.
  std::string target = dir->resolve(path);
  return SetTo(target.c_str());
}

void BDirectory::Unset()
{
  fPath.clear();
  fStatus = B_NO_INIT;
}

const char* BDirectory::Path() const { return fStatus == B_OK ? fPath.c_str() : nullptr; }

std::string BDirectory::resolve(const char* path) const { return absolutePath(path, fPath); }

status_t BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists)
{
  if (fStatus != B_OK)
    return fStatus;
  if (path == nullptr || *path == '\0')
    return B_BAD_VALUE;
  std::string target = resolve(path);
  // With failIfExists an existing file makes the open fail before anything is erased.
  uint32 mode = B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE | (failIfExists ? uint32(B_FAIL_IF_EXISTS) : 0u);
  // Stands in when the caller passes no file; it closes on return and leaves the created file
  // behind.
  BFile local;
  BFile* into = file ? file : &local;
  return into->SetTo(target.c_str(), mode);
}

status_t BDirectory::CreateDirectory(const char* path, BDirectory* dir)
{
  if (fStatus != B_OK)
    return fStatus;
  if (path == nullptr || *path == '\0')
    return B_BAD_VALUE;
  std::string target = resolve(path);
  // Makes one level only, so the parent has to exist.
  if (mkdir(target.c_str(), 0755) != 0)
    return status_from_errno(errno);
  return dir ? dir->SetTo(target.c_str()) : B_OK;
}

bool BDirectory::Contains(const char* path) const
{
  if (fStatus != B_OK || path == nullptr || *path == '\0')
    return false;
  std::string target = resolve(path);
  struct stat st;
  // lstat does not follow a final link, so a dangling link still counts as an entry.
  if (lstat(target.c_str(), &st) != 0)
    return false;
  // Compare resolved locations so that links and ".." cannot fool the test.
  char self[PATH_MAX], parent[PATH_MAX];
  // The parent is resolved, not the entry, so a link lying inside the directory counts as inside
  // wherever it points.
  if (realpath(fPath.c_str(), self) == nullptr ||
      realpath(parentOf(target).c_str(), parent) == nullptr)
    return false;
  std::string base = self, where = parent;
  if (target == fPath)
    return false;
  // The root needs its own case, as appending a slash would give "//", which no resolved path
  // starts with.
  if (base == "/")
    return true;
  // The added slash stops false matches: for base "/a/b", the parent "/a/b/c" matches but "/a/bc"
  // does not.
  return where == base || where.compare(0, base.size() + 1, base + "/") == 0;
}

status_t BDirectory::GetEntry(BEntry* entry) const
{
  if (fStatus != B_OK)
    return fStatus;
  if (entry == nullptr)
    return B_BAD_VALUE;
  return entry->SetTo(fPath.c_str());
}

status_t BDirectory::FindEntry(const char* path, BEntry* entry) const
{
  if (fStatus != B_OK)
    return fStatus;
  if (path == nullptr || entry == nullptr)
    return B_BAD_VALUE;
  std::string target = resolve(path);
  struct stat st;
  // The entry must exist here, whereas BEntry::SetTo alone accepts a missing one.
  if (lstat(target.c_str(), &st) != 0)
    return status_from_errno(errno);
  return entry->SetTo(target.c_str());
}

status_t create_directory(const char* path, mode_t mode)
{
  if (path == nullptr || *path == '\0')
    return B_BAD_VALUE;
  std::string absolute = absolutePath(path);
  // Walk down from the root, making each missing component.
  size_t at = 0;
  while (at != std::string::npos) {
    // For "/a/b" the prefixes are "/a" and then, when no slash is left, the whole path; that also
    // ends the loop.
    at = absolute.find('/', at + 1);
    std::string prefix = absolute.substr(0, at);
    struct stat st;
    if (stat(prefix.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode))
        return B_NOT_A_DIRECTORY;
      continue;
    }
    if (errno != ENOENT)
      return status_from_errno(errno);
    // EEXIST is accepted because someone else may create the directory between the stat and this
    // call.
    if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
      return status_from_errno(errno);
  }
  return B_OK;
}
