#ifndef TROVIX_PLATFORM_FILE_H
#define TROVIX_PLATFORM_FILE_H

#include "DataIO.h"
#include "StorageDefs.h"

struct entry_ref;

// A file opened through POSIX. InitCheck() is B_NO_INIT before SetTo, B_OK when open, and
// the errno-derived status (B_ENTRY_NOT_FOUND, B_PERMISSION_DENIED, B_FILE_EXISTS,
// B_IS_A_DIRECTORY, ...) after a failed open; then every operation answers that status.
// New files get mode 0644 minus the umask. The destructor closes the file.
class BFile : public BPositionIO {
public:
  BFile();
  BFile(const char* path, uint32 openMode);
  BFile(const entry_ref* ref, uint32 openMode);
  ~BFile() override;

  status_t SetTo(const char* path, uint32 openMode);
  status_t SetTo(const entry_ref* ref, uint32 openMode);
  void Unset();
  status_t InitCheck() const { return fStatus; }

  bool IsReadable() const;
  bool IsWritable() const;

  ssize_t Read(void* buffer, size_t size) override;
  ssize_t Write(const void* buffer, size_t size) override;
  ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
  ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
  off_t Seek(off_t position, uint32 seekMode) override;
  off_t Position() const override;
  status_t SetSize(off_t size) override;
  status_t GetSize(off_t* size) const override;
  status_t Sync();

  int FileDescriptor() const { return fFd; } // -1 when not open

private:
  BFile(const BFile&) = delete;
  BFile& operator=(const BFile&) = delete;

  int fFd = -1;
  uint32 fMode = 0;
  status_t fStatus = B_NO_INIT;
};

#endif
