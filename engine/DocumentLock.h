#ifndef TROVIX_DOCUMENT_LOCK_H
#define TROVIX_DOCUMENT_LOCK_H

#include <string>

// The exclusive lock of a command that changes a document, held from before it reads
// the document until after the new content is renamed into place: commands changing
// the same document at once take turns, and none of their changes is lost.
//
// It is a flock(2) on the document file itself, so nothing is left beside the document.
// A save renames a new file over the document, so a waiter that gets the lock of the
// file it opened checks that the path still names that file, and else locks the new one.
// Commands that only read a document take no lock: a save replaces it whole.
class DocumentLock {
public:
  // Seconds a command waits for another to finish with the document.
  static constexpr double kDefaultWaitSeconds = 30;

  // Locks the document at `path`, waiting at most `waitSeconds` (then HostError,
  // input/output failure: "<path>: document is being changed by another trovix"). A
  // path with no file yet is not locked: there is nothing to lose. A path that is no
  // regular file is refused as reading it would be. On a file system without locks the
  // command goes on unlocked, with a warning.
  explicit DocumentLock(const std::string& path, double waitSeconds = defaultWait());
  ~DocumentLock();
  DocumentLock(const DocumentLock&) = delete;
  DocumentLock& operator=(const DocumentLock&) = delete;

  bool holds() const { return fd >= 0; }

  // The wait of locks made without one (the command line's --wait).
  static double defaultWait();
  static void setDefaultWait(double seconds);

private:
  int fd = -1;
};

#endif
