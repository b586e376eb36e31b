#ifndef TROVIX_OUTPUT_ADDON_SINK_H
#define TROVIX_OUTPUT_ADDON_SINK_H

#include "AtomicFile.h"
#include "FrameSink.h"

#include <memory>
#include <string>

class TrovixAddOnConfiguration;
class TrovixBandOutput;
class TrovixOutputAddOn;

// Drives an output add-on in the order it expects: its own new configuration, handed
// over with setCurrentConfiguration before any other call; then size and rate from it;
// open, outputThis per frame, close. A false answer is a failure. An add-on that offers
// a TrovixBandOutput (the movie file) is given pictures converted on the render threads
// instead of frames of colours, and says why it failed.
//
// The file the add-on writes ("FILENAME", see writeTo) replaces what is there only when
// it is finished: the add-on writes a temporary file beside it, renamed at close; after
// an interruption it is kept under a partial name, after a failure removed.
class OutputAddOnSink : public FrameSink {
public:
  // Takes a new configuration from the add-on and sets it current.
  explicit OutputAddOnSink(TrovixOutputAddOn& output);
  ~OutputAddOnSink() override;

  // Editing the configuration before open().
  TrovixAddOnConfiguration& configuration() { return *config; }
  const char* name() const;
  // The file the add-on is to write, as its "FILENAME" (replaced at the end).
  void writeTo(const std::string& file) { target = file; }
  const std::string& file() const { return target; }
  // What the add-on made, for people (a band output's description); "" when it says nothing.
  std::string description() const;

  FrameFormat format() const override;
  void open(WorkerPool& pool) override;
  FrameContent takes() const override;
  PictureConverter* converter() override;
  void write(int64_t index, double time, RenderedFrame& frame) override;
  void close() override;
  std::string closePartial() override;
  void abandon() noexcept override;

private:
  class Converter;
  // The failure the add-on answered, with its reason when it gives one.
  [[noreturn]] void fail(const std::string& what);
  void finish();

  TrovixOutputAddOn& output;
  TrovixBandOutput* band = nullptr;
  std::unique_ptr<Converter> pictures;
  std::unique_ptr<TrovixAddOnConfiguration> config;
  std::string target;
  std::unique_ptr<FileReplacement> replacement;
  bool opened = false;
  bool closed = false;
};

#endif
