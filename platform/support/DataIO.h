#ifndef TROVIX_PLATFORM_DATA_IO_H
#define TROVIX_PLATFORM_DATA_IO_H

#include "SupportDefs.h"

#include <cstdio> // SEEK_SET, SEEK_CUR, SEEK_END
#include <vector>

// A byte stream. Read and Write answer the number of bytes moved (0 at the end of a
// stream) or a negative status code; the base class supports neither (B_UNSUPPORTED).
class BDataIO {
public:
  BDataIO();
  virtual ~BDataIO();

  virtual ssize_t Read(void* buffer, size_t size);
  virtual ssize_t Write(const void* buffer, size_t size);
  virtual status_t Flush();

  // Loop until every byte has moved. A stream that ends early gives B_PARTIAL_READ /
  // B_PARTIAL_WRITE; an error of Read/Write is passed on. The count moved so far is
  // stored in *bytesRead / *bytesWritten when given.
  status_t ReadExactly(void* buffer, size_t size, size_t* bytesRead = nullptr);
  status_t WriteExactly(const void* buffer, size_t size, size_t* bytesWritten = nullptr);

private:
  BDataIO(const BDataIO&) = delete;
  BDataIO& operator=(const BDataIO&) = delete;
};

// A stream with a position. Read and Write work at Position() through ReadAt/WriteAt
// and advance it.
class BPositionIO : public BDataIO {
public:
  BPositionIO();
  ~BPositionIO() override;

  ssize_t Read(void* buffer, size_t size) override;
  ssize_t Write(const void* buffer, size_t size) override;

  virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
  virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;
  status_t ReadAtExactly(off_t position, void* buffer, size_t size, size_t* bytesRead = nullptr);
  status_t WriteAtExactly(off_t position, const void* buffer, size_t size,
                          size_t* bytesWritten = nullptr);

  // seekMode is SEEK_SET, SEEK_CUR or SEEK_END. Answers the new position or a negative
  // status code (B_BAD_VALUE for a negative result or an unknown mode).
  virtual off_t Seek(off_t position, uint32 seekMode) = 0;
  virtual off_t Position() const = 0;

  virtual status_t SetSize(off_t size); // B_UNSUPPORTED in the base
  virtual status_t GetSize(off_t* size) const;
};

// A growable stream in memory. Writing past the end enlarges it (a gap reads as zeros).
class BMallocIO : public BPositionIO {
public:
  BMallocIO();
  ~BMallocIO() override;

  ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
  ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
  off_t Seek(off_t position, uint32 seekMode) override;
  off_t Position() const override;
  status_t SetSize(off_t size) override;
  status_t GetSize(off_t* size) const override;

  void SetBlockSize(size_t blockSize); // allocation granularity (default 256)
  const void* Buffer() const;          // null while empty
  size_t BufferLength() const;

private:
  std::vector<char> fData;
  size_t fLength = 0;
  off_t fPosition = 0;
  size_t fBlockSize = 256;
};

// A view on a caller's buffer of fixed capacity. The const-buffer form is read-only
// (writes answer B_NOT_ALLOWED). SetSize may shrink the stream or grow it back up to the
// buffer's capacity; writes never go past the capacity.
class BMemoryIO : public BPositionIO {
public:
  BMemoryIO(void* buffer, size_t length);
  BMemoryIO(const void* buffer, size_t length);
  ~BMemoryIO() override;

  ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
  ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
  off_t Seek(off_t position, uint32 seekMode) override;
  off_t Position() const override;
  status_t SetSize(off_t size) override;
  status_t GetSize(off_t* size) const override;

private:
  char* fBuffer;
  size_t fCapacity;
  size_t fLength;
  off_t fPosition = 0;
  bool fReadOnly;
};

#endif
