#ifndef TROVIX_PLATFORM_PATH_H
#define TROVIX_PLATFORM_PATH_H

#include "SupportDefs.h"

#include <string>

struct entry_ref;

// An absolute path. Relative paths are taken from the working directory; "." and ".."
// components and repeated slashes are folded away lexically (links are not resolved).
// Path() and Leaf() are null while the object holds no path.
class BPath {
public:
  BPath();
  BPath(const char* dir, const char* leaf = nullptr, bool normalize = false);
  BPath(const entry_ref* ref);
  BPath(const BPath& other);
  BPath& operator=(const BPath& other);
  ~BPath();

  // `leaf` must be a relative path; normalize is accepted for compatibility (the path is
  // always folded lexically).
  status_t SetTo(const char* dir, const char* leaf = nullptr, bool normalize = false);
  status_t SetTo(const entry_ref* ref);
  void Unset();
  status_t InitCheck() const { return fStatus; }

  status_t Append(const char* path, bool normalize = false);
  status_t GetParent(BPath* parent) const;

  const char* Path() const;
  const char* Leaf() const;

  bool operator==(const BPath& other) const;
  bool operator==(const char* path) const;
  bool operator!=(const BPath& other) const { return !(*this == other); }

private:
  std::string fPath;
  status_t fStatus = B_NO_INIT;
};

#endif
