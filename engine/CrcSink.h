#ifndef TROVIX_CRC_SINK_H
#define TROVIX_CRC_SINK_H

#include "FrameSink.h"

#include <cstdint>
#include <string>

// One line per frame, "INDEX, 0xXXXXXXXX": the frame's index in the span and the
// Adler-32 of its 8-bit RGB picture (VisualLayer::toRGB24: three bytes per pixel, rows
// top to bottom). The lines of consecutive parts of a span, put one after the other,
// are the lines of the whole span.
//
// To standard output, a line per frame as it is rendered; to a file, written whole at
// close (replacing the file atomically), nothing when the render fails, and the lines
// so far into the partial file beside it (show.crc.partial) when it is interrupted.
class CrcSink : public FrameSink {
public:
  // An empty path is standard output.
  CrcSink(std::string path, FrameFormat wanted);
  FrameFormat format() const override { return wanted; }
  void open(WorkerPool& pool) override;
  FrameContent takes() const override { return FrameContent::Adler32; }
  void write(int64_t index, double time, RenderedFrame& frame) override;
  void close() override;
  std::string closePartial() override;

  static std::string line(int64_t index, uint32_t checksum);

private:
  std::string path;
  FrameFormat wanted;
  std::string lines;
};

#endif
