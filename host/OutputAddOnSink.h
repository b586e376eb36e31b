#ifndef TROVIX_OUTPUT_ADDON_SINK_H
#define TROVIX_OUTPUT_ADDON_SINK_H

#include "FrameSink.h"

#include <memory>
#include <string>
#include <sys/stat.h>

class TrovixAddOnConfiguration;
class TrovixOutputAddOn;

// Drives an output add-on in the order it expects: its own new configuration, handed
// over with setCurrentConfiguration before any other call; then size and rate from it;
// open, outputThis per frame, close. A false answer is a failure; a "FILENAME" the
// add-on was writing when it failed is removed (unless it was there before and is
// untouched).
class OutputAddOnSink : public FrameSink {
public:
  // Takes a new configuration from the add-on and sets it current.
  explicit OutputAddOnSink(TrovixOutputAddOn& output);
  ~OutputAddOnSink() override;

  // Editing the configuration before open().
  TrovixAddOnConfiguration& configuration() { return *config; }
  const char* name() const;

  FrameFormat format() const override;
  void open(WorkerPool& pool) override;
  void write(int64_t index, double time, RenderedFrame& frame) override;
  void close() override;
  void abandon() noexcept override;

private:
  std::string outputFile() const;
  void removePartialOutput() noexcept;

  TrovixOutputAddOn& output;
  std::unique_ptr<TrovixAddOnConfiguration> config;
  bool opened = false;
  bool closed = false;
  bool fileExisted = false;
  struct stat before {};
};

#endif
