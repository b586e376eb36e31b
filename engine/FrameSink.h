#ifndef TROVIX_FRAME_SINK_H
#define TROVIX_FRAME_SINK_H

#include <cstdint>
#include <string>
#include <vector>

class VisualLayer;
class WorkerPool;

// What a sink wants rendered.
struct FrameFormat {
  int width = 0;
  int height = 0;
  double framesPerSecond = 0;
};

// What a sink takes of each frame: its colours, its 8-bit RGB bytes
// (VisualLayer::toRGB24), the Adler-32 of those bytes only, a picture of its own that
// its converter fills from those bytes, or nothing. The render threads convert and sum
// band by band as they render; a sink that does not take the colours spares the render
// the frame of colours (32 bytes a point), each band's colours staying in the
// processor's cache.
enum class FrameContent { Colours, RGB24, Adler32, Picture, Nothing };

// How a sink that takes pictures (a movie encoder's pixel format) has them made.
class PictureConverter {
public:
  // A picture for the next frame, on the rendering thread before the frame's tasks
  // start; null when the sink has failed (its write says why).
  virtual void* newPicture() = 0;
  // Rows firstRow to firstRow + rowCount - 1 from their RGB bytes, on the render threads:
  // each band begins at an even row and holds at least four rows, unless it is the whole
  // frame.
  virtual void convertRows(void* picture, const unsigned char* rgb, int firstRow, int rowCount) = 0;

protected:
  ~PictureConverter() = default;
};

// A rendered frame as a sink is given it: only what the sink takes is filled in.
struct RenderedFrame {
  VisualLayer& colours;             // the frame, only borrowed for the call; else empty
  std::vector<unsigned char>& rgb24; // the bytes; the sink may keep them (move them away)
  uint32_t adler32 = 1;             // the checksum of the RGB bytes
  void* picture = nullptr;          // the converted picture, handed over to the sink
};

// The destination of a render: frames arrive in order on the rendering thread.
// Failures are thrown as HostError.
class FrameSink {
public:
  virtual ~FrameSink() = default;
  virtual FrameFormat format() const = 0;
  // Before the first frame. The pool may run work of the sink (encoding) while the next
  // frames are rendered.
  virtual void open(WorkerPool& pool) = 0;
  virtual FrameContent takes() const { return FrameContent::Colours; }
  // For FrameContent::Picture.
  virtual PictureConverter* converter() { return nullptr; }
  // Frame `index` of the span, at `time`, with what the sink takes of it.
  virtual void write(int64_t index, double time, RenderedFrame& frame) = 0;
  // After the last frame; reports failures of work still pending.
  virtual void close() = 0;
  // After an interruption, in place of close: finishes what was written. A sink whose
  // finished file would replace its target keeps it under a partial name instead and
  // answers where ("they are in show.mp4.partial; show.mp4 is left as it was"); "" when
  // what was written stands as it is.
  virtual std::string closePartial()
  {
    close();
    return "";
  }
  // After a failure or an interruption: closes what is open and removes what is only
  // partly written. Never throws.
  virtual void abandon() noexcept {}
};

// Renders without keeping anything: for measuring.
class NullSink : public FrameSink {
public:
  explicit NullSink(FrameFormat wanted) : wanted(wanted) {}
  FrameFormat format() const override { return wanted; }
  void open(WorkerPool&) override {}
  FrameContent takes() const override { return FrameContent::Nothing; }
  void write(int64_t, double, RenderedFrame&) override {}
  void close() override {}

private:
  FrameFormat wanted;
};

#endif
