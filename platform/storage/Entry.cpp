/*
 * Turns paths into references made of a parent directory's identity and a name, and answers
 * questions about the entries they denote. The path helpers work on text alone, while
 * get_ref_for_path also resolves the parent with realpath. BEntry stores such a reference with a
 * status, and its queries go to the file system anew through the reference's path. The last
 * component is not resolved, so a link remains an entry of its own.
 */
#include "Entry.h"

#include "Path.h"
#include "StoragePrivate.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace trovix_storage {

// An empty base means the working directory, or the root if that cannot be read. Folding does not
// look at links: "/a/./b/../c/" becomes "/a/c" even if b is a link to somewhere else.
std::string absolutePath(const std::string& path, const std::string& base)
{
  std::filesystem::path p(path);
  if (p.is_relative()) {
    std::string start = base;
    if (start.empty()) {
      std::error_code ec;
      start = std::filesystem::current_path(ec).string();
      if (ec)
        start = std::string("/");
    }
    p = std::filesystem::path(start) / p;
  }
  std::string folded = p.lexically_normal().string();
  // Normalising keeps a trailing slash, which would make leafOf return an empty name. The size
  // test spares the root.
  while (folded.size() > 1 && folded.back() == '/')
    folded.pop_back();
  return folded;
}

std::string leafOf(const std::string& absolute)
{
  if (absolute == "/")
    return absolute;
  size_t slash = absolute.rfind('/');
  return slash == std::string::npos ? absolute : absolute.substr(slash + 1);
}

std::string parentOf(const std::string& absolute)
{
  // "/a/b" gives "/a"; both "/a" and "/" give "/".
  size_t slash = absolute.rfind('/');
  if (slash == std::string::npos || slash == 0)
    return "/";
  return absolute.substr(0, slash);
}

} // namespace trovix_storage

using namespace trovix_storage;

// --- entry_ref -------------------------------------------------------------------------

entry_ref::entry_ref() : device(0), directory(0) {}

// The path stays empty, so the SetTo methods that take a reference refuse this one with
// B_BAD_VALUE.
entry_ref::entry_ref(dev_t device, ino_t directory, const char* name)
  : device(device), directory(directory), name(name ? name : "")
{
}

status_t entry_ref::set_name(const char* newName)
{
  // A slash would move the entry to another directory, and the stored device and inode would no
  // longer match.
  if (newName == nullptr || strchr(newName, '/') != nullptr)
    return B_BAD_VALUE;
  name = newName;
  // The root is treated apart so that the result does not start with two slashes.
  if (!path.empty())
    path = parentOf(path) == "/" ? "/" + name : parentOf(path) + "/" + name;
  return B_OK;
}

bool entry_ref::operator==(const entry_ref& other) const
{
  // The path is left out: the parent's identity and the name decide.
  return device == other.device && directory == other.directory && name == other.name;
}

status_t get_ref_for_path(const char* path, entry_ref* ref)
{
  if (path == nullptr || *path == '\0' || ref == nullptr)
    return B_BAD_VALUE;
  std::string absolute = absolutePath(path);
  std::string parent = parentOf(absolute);
  std::string leaf = leafOf(absolute);
  // The root has no parent to name it in, so it is recorded as "." inside itself.
  if (absolute == "/") {
    parent = std::string("/");
    leaf = std::string(".");
  }
  char resolved[PATH_MAX];
  // Failures other than ENOTDIR are all reported as a missing entry, a refused permission
  // included.
  if (realpath(parent.c_str(), resolved) == nullptr)
    return errno == ENOTDIR ? B_NOT_A_DIRECTORY : B_ENTRY_NOT_FOUND;
  struct stat st;
  if (stat(resolved, &st) != 0)
    return status_from_errno(errno);
  if (!S_ISDIR(st.st_mode))
    return B_NOT_A_DIRECTORY;
  ref->device = st.st_dev;
  ref->directory = st.st_ino;
  ref->name = leaf;
  std::string dir = resolved;
  // If "/link" leads to "/data", then "/link/x" is stored as "/data/x". For "." the directory
  // itself is the path.
  ref->path = leaf == "." ? dir : (dir == "/" ? "/" + leaf : dir + "/" + leaf);
  return B_OK;
}

// --- BEntry ----------------------------------------------------------------------------

BEntry::BEntry() = default;
BEntry::BEntry(const char* path) { SetTo(path); }
BEntry::BEntry(const entry_ref* ref) { SetTo(ref); }
BEntry::~BEntry() = default;

status_t BEntry::SetTo(const char* path)
{
  entry_ref ref;
  fStatus = get_ref_for_path(path, &ref);
  // A failed call clears the old reference instead of keeping it beside an error status.
  fRef = fStatus == B_OK ? ref : entry_ref();
  return fStatus;
}

status_t BEntry::SetTo(const entry_ref* ref)
{
  if (ref == nullptr || ref->path.empty()) {
    fRef = entry_ref();
    return fStatus = B_BAD_VALUE;
  }
  // Copied without asking the file system, so B_OK does not mean that the entry exists.
  fRef = *ref;
  return fStatus = B_OK;
}

void BEntry::Unset()
{
  fRef = entry_ref();
  fStatus = B_NO_INIT;
}

bool BEntry::Exists() const
{
  struct stat st;
  // lstat makes a dangling link exist, while IsFile and IsDirectory follow links and answer false
  // for it.
  return fStatus == B_OK && lstat(fRef.path.c_str(), &st) == 0;
}

bool BEntry::IsFile() const
{
  struct stat st;
  return fStatus == B_OK && stat(fRef.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool BEntry::IsDirectory() const
{
  struct stat st;
  return fStatus == B_OK && stat(fRef.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

status_t BEntry::GetRef(entry_ref* ref) const
{
  if (fStatus != B_OK)
    return fStatus;
  if (ref == nullptr)
    return B_BAD_VALUE;
  *ref = fRef;
  return B_OK;
}

status_t BEntry::GetPath(BPath* path) const
{
  if (fStatus != B_OK)
    return fStatus;
  if (path == nullptr)
    return B_BAD_VALUE;
  return path->SetTo(fRef.path.c_str());
}

status_t BEntry::GetName(char* buffer) const
{
  if (fStatus != B_OK)
    return fStatus;
  if (buffer == nullptr)
    return B_BAD_VALUE;
  // A longer name is cut without an error, leaving room for the terminator.
  size_t n = std::min(fRef.name.size(), size_t(B_FILE_NAME_LENGTH - 1));
  memcpy(buffer, fRef.name.data(), n);
  buffer[n] = '\0';
  return B_OK;
}

status_t BEntry::Remove()
{
  if (fStatus != B_OK)
    return fStatus;
  struct stat st;
  if (lstat(fRef.path.c_str(), &st) != 0)
    return status_from_errno(errno);
  // Since lstat was used, a link to a directory is unlinked and its target stays. The reference is
  // kept after removal.
  int r = S_ISDIR(st.st_mode) ? rmdir(fRef.path.c_str()) : unlink(fRef.path.c_str());
  return r == 0 ? B_OK : status_from_errno(errno);
}
