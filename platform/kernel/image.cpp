/*
 * Loads add-ons through the dynamic loader and hands out small integer ids in place of its
 * handles. A load first opens the file and checks its ELF headers against the file's size, and
 * only then lets dlopen map it; symbol lookup and unloading turn the id back into a handle. The
 * table of handles is shared by all threads under one lock, while the text of the last failure is
 * kept per thread.
 */
#include "image.h"

#include "RegularFile.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex imagesLock;
// Slots are not reused, so an old id cannot come to mean an image loaded later.
std::vector<void*> images; // index + 1 is the image id; null once unloaded

thread_local std::string lastError;

status_t refuse(const std::string& why)
{
  lastError = why;
  return B_BAD_IMAGE_ID;
}

// An ELF file of this process's class (32 or 64 bits) and byte order.
#if UINTPTR_MAX > 0xffffffffu
using ElfHeader = Elf64_Ehdr;
using ProgramHeader = Elf64_Phdr;
using SectionHeader = Elf64_Shdr;
constexpr unsigned char kElfClass = ELFCLASS64;
#else
using ElfHeader = Elf32_Ehdr;
using ProgramHeader = Elf32_Phdr;
using SectionHeader = Elf32_Shdr;
constexpr unsigned char kElfClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kElfData = ELFDATA2LSB;
#else
constexpr unsigned char kElfData = ELFDATA2MSB;
#endif

// Reads exactly size bytes at offset.
bool readAt(int fd, uint64_t offset, void* buffer, size_t size)
{
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = pread(fd, bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR)
      continue;
    // Zero means the file ended before size bytes were read, which fails just as an error does.
    if (n <= 0)
      return false;
    bytes += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The parts that the headers point at end within the file of `size` bytes.
status_t checkElf(int fd, uint64_t size)
{
  ElfHeader header;
  if (size < sizeof header || !readAt(fd, 0, &header, sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return refuse("not a shared object");
  if (header.e_ident[EI_CLASS] != kElfClass || header.e_ident[EI_DATA] != kElfData)
    return refuse("a shared object for another kind of machine");
  if (header.e_type != ET_DYN)
    return refuse("an ELF file but not a shared object");
  const auto damaged = [&] {
    return refuse("a damaged or truncated shared object: " + std::to_string(size) +
                  " bytes, less than its headers describe");
  };
  // offset + length lies within the file (without overflowing).
  const auto within = [&](uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; };
  // The range test subtracts instead of adding: with size 100, offset 90 and length 20, the length
  // exceeds the 10 bytes left, and a huge length cannot wrap round to a small sum. The entry size
  // must match because the loop below steps by sizeof segment.
  if (header.e_phnum == 0 || header.e_phentsize != sizeof(ProgramHeader) ||
      !within(header.e_phoff, uint64_t(header.e_phnum) * sizeof(ProgramHeader)))
    return damaged();
  for (unsigned i = 0; i < header.e_phnum; i++) {
    ProgramHeader segment;
    if (!readAt(fd, header.e_phoff + uint64_t(i) * sizeof segment, &segment, sizeof segment))
      return damaged();
    // Only the bytes stored in the file are checked; a segment may take more memory than that, as
    // zero-initialised data does.
    if ((segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC) && !within(segment.p_offset, segment.p_filesz))
      return damaged();
  }
  // The section table is optional: an offset of zero means there is none.
  if (header.e_shoff != 0 && (header.e_shentsize != sizeof(SectionHeader) ||
                              !within(header.e_shoff, uint64_t(header.e_shnum) * sizeof(SectionHeader))))
    return damaged();
  return B_OK;
}

void* handleOf(image_id image)
{
  std::lock_guard<std::mutex> lock(imagesLock);
  if (image < 1 || static_cast<size_t>(image) > images.size())
    return nullptr;
  return images[image - 1];
}

} // namespace

status_t check_add_on_file(const char* path)
{
  if (path == nullptr || *path == '\0') {
    lastError = "no file name given";
    return B_BAD_VALUE;
  }
  const int fd = open_regular_file(path);
  if (fd < 0) {
    if (fd == B_NOT_A_REGULAR_FILE || fd == B_IS_A_DIRECTORY)
      return refuse(std::string(file_kind_at(path)) + ", not a regular file");
    // A missing file keeps its own status; other failures to open become B_BAD_IMAGE_ID, with the
    // detail only in the text.
    lastError = std::string("cannot open: ") + strstatus(fd);
    return fd == B_ENTRY_NOT_FOUND ? B_ENTRY_NOT_FOUND : B_BAD_IMAGE_ID;
  }
  struct stat info;
  const status_t status = fstat(fd, &info) != 0 ? refuse(std::string("cannot read: ") + std::strerror(errno))
                                                 : checkElf(fd, static_cast<uint64_t>(info.st_size));
  close(fd);
  return status;
}

image_id load_add_on(const char* path)
{
  const status_t checked = check_add_on_file(path);
  if (checked != B_OK)
    return checked;
  // RTLD_NOW makes an unresolved function fail the load here instead of at its first call;
  // RTLD_LOCAL keeps the add-on's symbols from resolving references in libraries loaded later.
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    lastError = why ? why : "cannot be loaded";
    return B_BAD_IMAGE_ID;
  }
  std::lock_guard<std::mutex> lock(imagesLock);
  images.push_back(handle);
  // The size after the push is the new id, so the first image gets 1 and ids never clash with the
  // negative statuses.
  return static_cast<image_id>(images.size());
}

status_t unload_add_on(image_id image)
{
  void* handle = nullptr;
  {
    std::lock_guard<std::mutex> lock(imagesLock);
    if (image < 1 || static_cast<size_t>(image) > images.size() || images[image - 1] == nullptr)
      return B_BAD_IMAGE_ID;
    handle = images[image - 1];
    // Clearing the slot under the lock lets just one caller close the handle. The close itself
    // comes after the lock is released, since the add-on's destructors may run in it and call back
    // into these functions.
    images[image - 1] = nullptr;
  }
  return dlclose(handle) == 0 ? B_OK : B_ERROR;
}

status_t get_image_symbol(image_id image, const char* name, int32, void** location)
{
  void* handle = handleOf(image);
  // Null stands both for an id out of range and for an image already unloaded.
  if (handle == nullptr) {
    lastError = "no such image";
    return B_BAD_IMAGE_ID;
  }
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    lastError = std::string("no symbol ") + name;
    return B_MISSING_SYMBOL;
  }
  *location = symbol;
  return B_OK;
}

const std::string& load_add_on_error() { return lastError; }
