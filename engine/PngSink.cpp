/*
 * Encodes 8-bit RGB pictures through stb_image_write and puts them on disk, one at a time or as a
 * run of numbered frames encoded by a worker pool. PngSink::write queues a task and returns; the
 * task encodes and writes its file, then lowers the pending count under the mutex. open has to
 * come before write, because it sets the pool and the limit on pending frames. The first failure
 * of a task is kept and thrown on the thread that next calls write or close.
 */
#include "PngSink.h"

#include "AtomicFile.h"
#include "HostError.h"
#include "VisualLayer.h"
#include "WorkerPool.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

void appendBytes(void* context, void* data, int size)
{
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Bytes of pending encodes kept in memory at most.
constexpr size_t kPendingBytes = size_t(256) << 20;

} // namespace

std::string encodePng(const std::vector<unsigned char>& rgb, int width, int height)
{
  std::string png;
  // The encoder fails only when its memory cannot be had.
  if (!stbi_write_png_to_func(appendBytes, &png, width, height, 3, rgb.data(), width * 3))
    throw std::bad_alloc();
  return png;
}

void writePng(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height)
{
  writeFileAtomically(path, encodePng(rgb, width, height), Durability::Renamed);
}

PictureType pictureTypeFor(const std::string& path, const std::string& option)
{
  if (isStandardOutput(path))
    return PictureType::png;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: "out.d/frame" has no extension,
  // "out.d/frame.PNG" gives ".png" once lowered.
  std::string extension = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A name without an extension that is a pipe or a device (not a file to keep) gets PNG.
  struct stat info;
  if (extension == ".png" || (extension.empty() && stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
                              !S_ISDIR(info.st_mode)))
    return PictureType::png;
  if (extension == ".jpg" || extension == ".jpeg")
    return PictureType::jpeg;
  throw HostError(kExitBadInput, option + ": " + path + ": give a picture file ending in .png, .jpg or .jpeg");
}

void writePicture(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height)
{
  if (pictureTypeFor(path, "-o") == PictureType::png)
    return writePng(path, rgb, width, height);
  constexpr int kJpegQuality = 90;
  std::string jpeg;
  if (!stbi_write_jpg_to_func(appendBytes, &jpeg, width, height, 3, rgb.data(), kJpegQuality))
    throw std::bad_alloc();
  writeFileAtomically(path, jpeg, Durability::Renamed);
}

PngSink::PngSink(std::string dir, FrameFormat format, FramePattern pattern)
    : directory(std::move(dir)), wanted(format), names(std::move(pattern))
{
}

// Queued tasks use this object, so it must stay until the last one has counted itself out.
PngSink::~PngSink() { waitForRoom(0); }

void PngSink::open(WorkerPool& workers)
{
  struct stat info;
  if (stat(directory.c_str(), &info) != 0) {
    // Several renders of one farm may create the directory at the same moment.
    if (mkdir(directory.c_str(), 0777) != 0 &&
        !(errno == EEXIST && stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
      throw HostError(kExitIo, aboutFile(directory, std::string("cannot create the directory: ") + std::strerror(errno)));
  } else if (!S_ISDIR(info.st_mode)) {
    throw HostError(kExitBadInput, aboutFile(directory, "is not a directory (png output writes frames into a directory)"));
  }
  pool = &workers;
  const size_t frameBytes = size_t(wanted.width) * size_t(wanted.height) * 3 + 1;
  // At 1920x1080 a frame counts 6220801 bytes, so 43 fit the budget, and with 8 threads the clamp
  // gives 16. The lower bound of 1 admits a frame bigger than the budget and keeps maxPending - 1
  // in write from wrapping.
  maxPending = std::clamp(kPendingBytes / frameBytes, size_t(1), size_t(2 * workers.threadCount()));
}

void PngSink::waitForRoom(size_t limit)
{
  std::unique_lock lock(mutex);
  progress.wait(lock, [&] { return pending <= limit; });
}

void PngSink::rethrowFailure()
{
  std::lock_guard lock(mutex);
  if (failure)
    std::rethrow_exception(failure);
}

void PngSink::write(int64_t index, double, RenderedFrame& frame)
{
  rethrowFailure();
  waitForRoom(maxPending - 1);
  {
    std::lock_guard lock(mutex);
    // Counted before the task is submitted, so that waitForRoom(0) cannot miss a task still in the
    // queue.
    pending++;
  }
  const std::string path = directory + "/" + names.name(index);
  pool->submit([this, path, rgb = std::move(frame.rgb24), width = wanted.width, height = wanted.height] {
    // A failure (a full disk, not enough memory) is thrown by the rendering thread.
    std::exception_ptr problem;
    try {
      writePng(path, rgb, width, height);
    } catch (...) {
      problem = std::current_exception();
    }
    std::lock_guard lock(mutex);
    if (problem && !failure)
      failure = problem;
    pending--;
    // Notified with the mutex held: a destructor waiting in waitForRoom cannot go on and destroy
    // the condition variable during this call.
    progress.notify_all();
  });
}

void PngSink::close()
{
  // Waits first, since the last tasks may fail after the last write has returned.
  waitForRoom(0);
  rethrowFailure();
}

void PngSink::abandon() noexcept { waitForRoom(0); }
