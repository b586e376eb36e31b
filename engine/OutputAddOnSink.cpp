#include "OutputAddOnSink.h"

#include "AddOnRegistry.h"
#include "HostError.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixBandOutput.h"
#include "TrovixOutputAddOn.h"
#include "WorkerPool.h"

namespace {

// How much lower than the process the render threads run beside an encoder's threads:
// five steps of nice: where a render thread and an encoder thread wait for one core, the
// render thread gets a quarter of it.
constexpr int kRenderNicenessBesideEncoder = 5;

} // namespace

class OutputAddOnSink::Converter final : public PictureConverter {
public:
  explicit Converter(TrovixBandOutput& band) : band(band) {}
  void* newPicture() override { return band.newPicture(); }
  void convertRows(void* picture, const unsigned char* rgb, int firstRow, int rowCount) override
  {
    band.convertRows(picture, rgb, firstRow, rowCount);
  }

private:
  TrovixBandOutput& band;
};

OutputAddOnSink::OutputAddOnSink(TrovixOutputAddOn& addOn) : output(addOn)
{
  config.reset(output.newConfigurationInstance());
  if (!config)
    throw HostError(kExitAddOn, std::string("output \"") + output.getName() + "\" gave no configuration");
  output.setCurrentConfiguration(config.get());
  const LoadedAddOn* entry = AddOnRegistry::instance().entryOf(&output);
  void* symbol = nullptr;
  if (entry != nullptr && get_image_symbol(entry->image, "getBandOutput", B_SYMBOL_TYPE_TEXT, &symbol) == B_OK)
    band = reinterpret_cast<TrovixBandOutputEntry>(symbol)(&output);
  if (band != nullptr)
    pictures = std::make_unique<Converter>(*band);
}

OutputAddOnSink::~OutputAddOnSink()
{
  // The add-on outlives this sink: it must not keep reading a released configuration.
  output.setCurrentConfiguration(nullptr);
}

const char* OutputAddOnSink::name() const { return output.getName(); }

std::string OutputAddOnSink::description() const
{
  return band != nullptr && band->description() != nullptr ? band->description() : "";
}

FrameFormat OutputAddOnSink::format() const
{
  return FrameFormat{output.getWidth(), output.getHeight(), output.getFramesPerSecond()};
}

FrameContent OutputAddOnSink::takes() const { return band != nullptr ? FrameContent::Picture : FrameContent::Colours; }

PictureConverter* OutputAddOnSink::converter() { return pictures.get(); }

void OutputAddOnSink::fail(const std::string& what)
{
  const char* reason = band != nullptr ? band->failureText() : nullptr;
  if (reason == nullptr || reason[0] == '\0')
    throw HostError(kExitIo, std::string("output \"") + name() + "\" " + what);
  const int code = band->failure() == TrovixBandOutput::kBadSettings ? kExitBadInput : kExitIo;
  const std::string about = target.empty()               ? std::string("output \"") + name() + "\""
                            : isStandardOutput(target) ? "-o " + target
                                                       : target;
  throw HostError(code, aboutFile(about, reason));
}

void OutputAddOnSink::open(WorkerPool& pool)
{
  if (!target.empty()) {
    replacement = std::make_unique<FileReplacement>(target);
    config->ReplaceString("FILENAME", replacement->writePath().c_str());
  }
  opened = true;
  if (!output.open())
    fail("could not open" + (target.empty() ? "" : " " + target));
  // Where render and encoder both have work, the encoder's goes first: a render ahead
  // costs nothing (its frames wait in the encoder's queue), an encoder behind keeps the
  // movie from ending after the render has (and x264 alone keeps few cores busy).
  if (band != nullptr && band->encodesOnThreadsOfItsOwn())
    pool.yieldTo(kRenderNicenessBesideEncoder);
}

void OutputAddOnSink::write(int64_t index, double, RenderedFrame& frame)
{
  const bool written = band != nullptr ? frame.picture != nullptr && band->writePicture(frame.picture)
                                       : output.outputThis(&frame.colours);
  if (!written)
    fail("failed at frame " + std::to_string(index));
}

void OutputAddOnSink::finish()
{
  closed = true;
  if (!output.close())
    fail("could not finish its output");
}

void OutputAddOnSink::close()
{
  finish();
  if (replacement)
    replacement->commit();
}

std::string OutputAddOnSink::closePartial()
{
  finish();
  const std::string partial = replacement ? replacement->keepPartial() : "";
  if (partial.empty())
    return "";
  return "they are in " + partial + "; " + target + " is left as it was";
}

void OutputAddOnSink::abandon() noexcept
{
  if (opened && !closed) {
    closed = true;
    output.close();
  }
  if (replacement)
    replacement->discard();
}
