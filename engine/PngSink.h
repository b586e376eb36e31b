#ifndef TROVIX_PNG_SINK_H
#define TROVIX_PNG_SINK_H

#include "FrameRange.h"
#include "FrameSink.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

// The PNG file of 8-bit RGB bytes (three per pixel, row order) in memory; throws
// std::bad_alloc when the encoder cannot have its memory.
std::string encodePng(const std::vector<unsigned char>& rgb, int width, int height);

// Writes the picture of 8-bit RGB bytes to `path` as a PNG (see writeFileAtomically).
void writePng(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height);

// The kind of picture file a name asks for, by its extension (any case): .png, or .jpg
// and .jpeg; standard output ("-") gets PNG. Throws HostError (bad input) naming the
// option for any other name.
enum class PictureType { png, jpeg };
PictureType pictureTypeFor(const std::string& path, const std::string& option);

// Writes the picture of 8-bit RGB bytes as pictureTypeFor says (JPEG at quality 90).
void writePicture(const std::string& path, const std::vector<unsigned char>& rgb, int width, int height);

// One PNG per frame, named by the pattern and the frame's index in the span
// (DIR/frame_000000.png onwards by default). Frames are encoded and written by the
// worker pool while later frames render.
class PngSink : public FrameSink {
public:
  PngSink(std::string directory, FrameFormat wanted, FramePattern names = FramePattern());
  ~PngSink() override;
  FrameFormat format() const override { return wanted; }
  void open(WorkerPool& pool) override;
  FrameContent takes() const override { return FrameContent::RGB24; }
  void write(int64_t index, double time, RenderedFrame& frame) override;
  void close() override;
  void abandon() noexcept override;

private:
  void waitForRoom(size_t limit);
  void rethrowFailure();

  std::string directory;
  FrameFormat wanted;
  FramePattern names;
  WorkerPool* pool = nullptr;
  size_t maxPending = 1;
  std::mutex mutex;
  std::condition_variable progress;
  size_t pending = 0;
  std::exception_ptr failure;
};

#endif
