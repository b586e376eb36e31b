/*
 * Keeps a path as a string plus a status, and hands the string out only while the status is B_OK.
 * The constructors that take a path, the entry_ref form and Append all lead to the two-part SetTo,
 * which joins the parts, has absolutePath fold them and stores the result.
 */
#include "Path.h"

#include "Entry.h"
#include "StoragePrivate.h"

using namespace trovix_storage;

BPath::BPath() = default;
BPath::BPath(const char* dir, const char* leaf, bool normalize) { SetTo(dir, leaf, normalize); }
BPath::BPath(const entry_ref* ref) { SetTo(ref); }
BPath::BPath(const BPath& other) = default;
BPath& BPath::operator=(const BPath& other) = default;
BPath::~BPath() = default;

status_t BPath::SetTo(const char* dir, const char* leaf, bool)
{
  if (dir == nullptr || *dir == '\0') {
    Unset();
    // Unset leaves B_NO_INIT behind, so the real reason is stored after it.
    return fStatus = B_BAD_VALUE;
  }
  if (leaf != nullptr && leaf[0] == '/') {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  std::string path = dir;
  if (leaf != nullptr && *leaf != '\0')
    path.append(1, '/').append(leaf);
  fPath = absolutePath(path);
  return fStatus = B_OK;
}

status_t BPath::SetTo(const entry_ref* ref)
{
  if (ref == nullptr || ref->path.empty()) {
    Unset();
    return fStatus = B_BAD_VALUE;
  }
  return SetTo(ref->path.c_str());
}

void BPath::Unset()
{
  fPath.clear();
  fStatus = B_NO_INIT;
}

status_t BPath::Append(const char* path, bool normalize)
{
  if (fStatus != B_OK)
    return fStatus;
  // A bad argument here keeps the current path, whereas SetTo would drop it.
  if (path == nullptr || path[0] == '/')
    return B_BAD_VALUE;
  std::string dir = fPath;
  return SetTo(dir.c_str(), path, normalize);
}

status_t BPath::GetParent(BPath* parent) const
{
  if (fStatus != B_OK)
    return fStatus;
  if (parent == nullptr)
    return B_BAD_VALUE;
  if (fPath == "/")
    return B_ENTRY_NOT_FOUND;
  // The temporary string lives until SetTo returns, so parent may be this very object.
  return parent->SetTo(parentOf(fPath).c_str());
}

const char* BPath::Path() const { return fStatus == B_OK ? fPath.c_str() : nullptr; }

const char* BPath::Leaf() const
{
  if (fStatus != B_OK)
    return nullptr;
  if (fPath == "/")
    return fPath.c_str() + 1; // the root has an empty leaf
  // For "/a/b" rfind gives 2, so the leaf starts at index 3.
  return fPath.c_str() + fPath.rfind('/') + 1;
}

bool BPath::operator==(const BPath& other) const
{
  return fStatus == other.fStatus && fPath == other.fPath;
}

bool BPath::operator==(const char* path) const
{
  if (path == nullptr)
    return fStatus != B_OK;
  return fStatus == B_OK && fPath == path;
}
