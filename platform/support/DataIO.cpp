/*
 * Provides byte streams in layers: plain reading and writing, a stream with a position, and two
 * streams in memory. Read and Write of BPositionIO take the position, call the subclass's ReadAt
 * or WriteAt there, and then Seek past the bytes moved; the Exactly methods loop over such calls
 * until all bytes are through. BMallocIO owns a vector that it grows, while BMemoryIO works inside
 * a buffer the caller must keep alive. Counts, positions and errors share one signed return value,
 * so a negative result is a status.
 */
#include "DataIO.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

BDataIO::BDataIO() = default;
BDataIO::~BDataIO() = default;

ssize_t BDataIO::Read(void*, size_t) { return B_UNSUPPORTED; }
ssize_t BDataIO::Write(const void*, size_t) { return B_UNSUPPORTED; }
status_t BDataIO::Flush() { return B_OK; }

status_t BDataIO::ReadExactly(void* buffer, size_t size, size_t* bytesRead)
{
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
  status_t status = B_OK;
  while (done < size) {
    ssize_t n = Read(out + done, size - done);
    if (n < 0) {
      status = status_t(n);
      break;
    }
    // Zero means nothing more will come, and without this exit the loop would never end.
    if (n == 0) {
      status = B_PARTIAL_READ;
      break;
    }
    done += size_t(n);
  }
  if (bytesRead)
    *bytesRead = done;
  return status;
}

status_t BDataIO::WriteExactly(const void* buffer, size_t size, size_t* bytesWritten)
{
  const char* in = static_cast<const char*>(buffer);
  size_t done = 0;
  status_t status = B_OK;
  while (done < size) {
    ssize_t n = Write(in + done, size - done);
    if (n < 0) {
      status = status_t(n);
      break;
    }
    if (n == 0) {
      status = B_PARTIAL_WRITE;
      break;
    }
    done += size_t(n);
  }
  if (bytesWritten)
    *bytesWritten = done;
  return status;
}

// --- BPositionIO ---------------------------------------------------------------------

BPositionIO::BPositionIO() = default;
BPositionIO::~BPositionIO() = default;

ssize_t BPositionIO::Read(void* buffer, size_t size)
{
  off_t position = Position();
  if (position < 0)
    return ssize_t(position);
  ssize_t n = ReadAt(position, buffer, size);
  // ReadAt takes its position as an argument, so the stream is moved here, by the bytes really
  // read. After an error or at the end no Seek is made.
  if (n > 0)
    Seek(n, SEEK_CUR);
  return n;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size)
{
  off_t position = Position();
  if (position < 0)
    return ssize_t(position);
  ssize_t n = WriteAt(position, buffer, size);
  if (n > 0)
    Seek(n, SEEK_CUR);
  return n;
}

status_t BPositionIO::ReadAtExactly(off_t position, void* buffer, size_t size, size_t* bytesRead)
{
  char* out = static_cast<char*>(buffer);
  size_t done = 0;
  status_t status = B_OK;
  while (done < size) {
    ssize_t n = ReadAt(position + off_t(done), out + done, size - done);
    if (n <= 0) {
      status = n < 0 ? status_t(n) : B_PARTIAL_READ;
      break;
    }
    done += size_t(n);
  }
  if (bytesRead)
    *bytesRead = done;
  return status;
}

status_t BPositionIO::WriteAtExactly(off_t position, const void* buffer, size_t size,
                                     size_t* bytesWritten)
{
  const char* in = static_cast<const char*>(buffer);
  size_t done = 0;
  status_t status = B_OK;
  while (done < size) {
    ssize_t n = WriteAt(position + off_t(done), in + done, size - done);
    if (n <= 0) {
      status = n < 0 ? status_t(n) : B_PARTIAL_WRITE;
      break;
    }
    done += size_t(n);
  }
  if (bytesWritten)
    *bytesWritten = done;
  return status;
}

status_t BPositionIO::SetSize(off_t) { return B_UNSUPPORTED; }

status_t BPositionIO::GetSize(off_t* size) const
{
  if (size == nullptr)
    return B_BAD_VALUE;
  // Seeking changes the position, which is logically not part of the size query.
  BPositionIO* self = const_cast<BPositionIO*>(this);
  off_t current = Position();
  if (current < 0)
    return status_t(current);
  off_t end = self->Seek(0, SEEK_END);
  // The old position is restored before end is checked, so a failed seek to the end does not skip
  // it.
  self->Seek(current, SEEK_SET);
  if (end < 0)
    return status_t(end);
  *size = end;
  return B_OK;
}

namespace {

// New position for a seek on a stream of `length` bytes currently at `current`.
off_t seekTarget(off_t position, uint32 seekMode, off_t current, off_t length)
{
  off_t base;
  switch (seekMode) {
  case SEEK_SET: base = 0; break;
  case SEEK_CUR: base = current; break;
  case SEEK_END: base = length; break;
  default: return B_BAD_VALUE;
  }
  // The first test keeps the sum from overflowing off_t; the second refuses a target before the
  // start: position -4 at current 3 gives -1. A target beyond the end is allowed, so SEEK_END with
  // 5 on 10 bytes gives 15.
  if ((position > 0 && base > std::numeric_limits<off_t>::max() - position) || base + position < 0)
    return B_BAD_VALUE;
  return base + position;
}

} // namespace

// --- BMallocIO -----------------------------------------------------------------------

BMallocIO::BMallocIO() = default;
BMallocIO::~BMallocIO() = default;

ssize_t BMallocIO::ReadAt(off_t position, void* buffer, size_t size)
{
  if (buffer == nullptr || position < 0)
    return B_BAD_VALUE;
  if (uint64(position) >= fLength)
    return 0;
  size_t n = std::min(size, fLength - size_t(position));
  memcpy(buffer, fData.data() + position, n);
  return ssize_t(n);
}

ssize_t BMallocIO::WriteAt(off_t position, const void* buffer, size_t size)
{
  if (buffer == nullptr || position < 0)
    return B_BAD_VALUE;
  if (size == 0)
    return 0;
  if (uint64(position) > std::numeric_limits<size_t>::max() / 2 - size)
    return B_NO_MEMORY;
  size_t end = size_t(position) + size;
  // SetSize zeroes everything from the old length to end, so a gap before position is filled
  // before the data is copied in.
  if (end > fLength) {
    status_t status = SetSize(off_t(end));
    if (status != B_OK)
      return status;
  }
  memcpy(fData.data() + position, buffer, size);
  return ssize_t(size);
}

off_t BMallocIO::Seek(off_t position, uint32 seekMode)
{
  off_t target = seekTarget(position, seekMode, fPosition, off_t(fLength));
  if (target >= 0)
    fPosition = target;
  return target;
}

off_t BMallocIO::Position() const { return fPosition; }

status_t BMallocIO::SetSize(off_t size)
{
  if (size < 0)
    return B_BAD_VALUE;
  size_t newLength = size_t(size);
  // fData.size() is the room held, fLength the part that counts as the stream; shrinking only
  // lowers fLength and keeps the room.
  if (newLength > fData.size()) {
    // Growing by at least half keeps repeated small writes from copying the data each time. With
    // 256-byte blocks, 300 bytes on an empty stream round up to 512; asking for 600 then takes
    // max(600, 768), which is 768.
    size_t capacity = std::max(newLength, fData.size() + fData.size() / 2);
    capacity = (capacity + fBlockSize - 1) / fBlockSize * fBlockSize;
    try {
      fData.resize(capacity, 0);
    } catch (const std::bad_alloc&) {
      return B_NO_MEMORY;
    } catch (const std::length_error&) {
      return B_NO_MEMORY;
    }
  }
  // Bytes cut off by an earlier shrink are still in fData: after going from 10 to 4, growing to 8
  // must clear bytes 4 to 7.
  if (newLength > fLength)
    std::fill(fData.begin() + ptrdiff_t(fLength), fData.begin() + ptrdiff_t(newLength), 0);
  fLength = newLength;
  return B_OK;
}

status_t BMallocIO::GetSize(off_t* size) const
{
  if (size == nullptr)
    return B_BAD_VALUE;
  *size = off_t(fLength);
  return B_OK;
}

// The rounding in SetSize divides by this value, so 0 becomes 1.
void BMallocIO::SetBlockSize(size_t blockSize) { fBlockSize = blockSize ? blockSize : 1; }
// The pointer goes stale once the stream grows, as the vector may move its bytes.
const void* BMallocIO::Buffer() const { return fLength ? fData.data() : nullptr; }
size_t BMallocIO::BufferLength() const { return fLength; }

// --- BMemoryIO -----------------------------------------------------------------------

BMemoryIO::BMemoryIO(void* buffer, size_t length)
  : fBuffer(static_cast<char*>(buffer)), fCapacity(buffer ? length : 0),
    fLength(fCapacity), fReadOnly(false)
{
}

// The const is cast away only to share the field; fReadOnly makes WriteAt and SetSize, which alone
// change the bytes, refuse.
BMemoryIO::BMemoryIO(const void* buffer, size_t length)
  : fBuffer(const_cast<char*>(static_cast<const char*>(buffer))), fCapacity(buffer ? length : 0),
    fLength(fCapacity), fReadOnly(true)
{
}

BMemoryIO::~BMemoryIO() = default;

ssize_t BMemoryIO::ReadAt(off_t position, void* buffer, size_t size)
{
  if (buffer == nullptr || position < 0)
    return B_BAD_VALUE;
  if (uint64(position) >= fLength)
    return 0;
  size_t n = std::min(size, fLength - size_t(position));
  memcpy(buffer, fBuffer + position, n);
  return ssize_t(n);
}

ssize_t BMemoryIO::WriteAt(off_t position, const void* buffer, size_t size)
{
  if (fReadOnly)
    return B_NOT_ALLOWED;
  if (buffer == nullptr || position < 0)
    return B_BAD_VALUE;
  // At full capacity this answers 0, which WriteExactly reports as B_PARTIAL_WRITE.
  if (uint64(position) >= fCapacity)
    return 0;
  size_t n = std::min(size, fCapacity - size_t(position));
  // Seek may have gone past fLength, and the bytes between may hold old data, so they are zeroed
  // before they become part of the stream.
  if (size_t(position) > fLength)
    memset(fBuffer + fLength, 0, size_t(position) - fLength);
  memcpy(fBuffer + position, buffer, n);
  fLength = std::max(fLength, size_t(position) + n);
  return ssize_t(n);
}

off_t BMemoryIO::Seek(off_t position, uint32 seekMode)
{
  off_t target = seekTarget(position, seekMode, fPosition, off_t(fLength));
  if (target >= 0)
    fPosition = target;
  return target;
}

off_t BMemoryIO::Position() const { return fPosition; }

status_t BMemoryIO::SetSize(off_t size)
{
  if (fReadOnly)
    return B_NOT_ALLOWED;
  if (size < 0 || uint64(size) > fCapacity)
    return B_BAD_VALUE;
  if (size_t(size) > fLength)
    memset(fBuffer + fLength, 0, size_t(size) - fLength);
  fLength = size_t(size);
  return B_OK;
}

status_t BMemoryIO::GetSize(off_t* size) const
{
  if (size == nullptr)
    return B_BAD_VALUE;
  *size = off_t(fLength);
  return B_OK;
}
