#ifndef TROVIX_FRAME_SINK_H
#define TROVIX_FRAME_SINK_H

#include <cstdint>
#include <vector>

class VisualLayer;
class WorkerPool;

// What a sink wants rendered.
struct FrameFormat {
  int width = 0;
  int height = 0;
  double framesPerSecond = 0;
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
  // A sink that takes the frame as 8-bit RGB (VisualLayer::toRGB24) says so: on three or
  // more render threads, they convert each band of rows as they finish it, in place of
  // the sink's thread converting every frame alone.
  virtual bool takesRGB24() const { return false; }
  // The frame is only borrowed for the call. rgb24 holds the frame's toRGB24 bytes when
  // the render threads converted it, else nothing; the sink may keep them (move them away).
  virtual void write(int64_t index, double time, VisualLayer& frame, std::vector<unsigned char>& rgb24) = 0;
  // After the last frame; reports failures of work still pending.
  virtual void close() = 0;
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
  void write(int64_t, double, VisualLayer&, std::vector<unsigned char>&) override {}
  void close() override {}

private:
  FrameFormat wanted;
};

#endif
