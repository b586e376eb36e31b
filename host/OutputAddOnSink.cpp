/*
 * Drives an output add-on, turning its false answers into HostErrors and cleaning up after a
 * failed render. The constructor installs a configuration this object owns, and the destructor
 * takes it back. open() records the state of the target file, and abandon() compares against that
 * to decide whether to delete what is there.
 */
#include "OutputAddOnSink.h"

#include "HostError.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixOutputAddOn.h"

#include <unistd.h>

OutputAddOnSink::OutputAddOnSink(TrovixOutputAddOn& addOn) : output(addOn)
{
  config.reset(output.newConfigurationInstance());
  if (!config)
    throw HostError(kExitAddOn, std::string("output \"") + output.getName() + "\" gave no configuration");
  output.setCurrentConfiguration(config.get());
}

OutputAddOnSink::~OutputAddOnSink()
{
  // The add-on outlives this sink: it must not keep reading a released configuration.
  output.setCurrentConfiguration(nullptr);
}

const char* OutputAddOnSink::name() const { return output.getName(); }

FrameFormat OutputAddOnSink::format() const
{
  return FrameFormat{output.getWidth(), output.getHeight(), output.getFramesPerSecond()};
}

std::string OutputAddOnSink::outputFile() const
{
  type_code type = 0;
  if (config->GetInfo("FILENAME", &type) != B_OK || type != B_STRING_TYPE)
    return "";
  const char* file = config->FindString("FILENAME");
  return file ? file : "";
}

void OutputAddOnSink::open(WorkerPool&)
{
  const std::string file = outputFile();
  // Must come before output.open(), which may create or alter the file.
  fileExisted = !file.empty() && stat(file.c_str(), &before) == 0;
  // Set before the attempt, so that abandon() also closes and cleans up after a failed open.
  opened = true;
  if (!output.open())
    throw HostError(kExitIo, std::string("output \"") + name() + "\" could not open" +
                                 (file.empty() ? "" : " " + file));
}

void OutputAddOnSink::write(int64_t index, double, RenderedFrame& frame)
{
  if (!output.outputThis(&frame.colours))
    throw HostError(kExitIo, std::string("output \"") + name() + "\" failed at frame " + std::to_string(index));
}

void OutputAddOnSink::close()
{
  // Set first, so that abandon() after a failed close removes the file without closing twice.
  closed = true;
  if (!output.close())
    throw HostError(kExitIo, std::string("output \"") + name() + "\" could not finish its output");
}

void OutputAddOnSink::abandon() noexcept
{
  if (opened && !closed) {
    closed = true;
    output.close();
  }
  if (opened)
    removePartialOutput();
}

void OutputAddOnSink::removePartialOutput() noexcept
{
  const std::string file = outputFile();
  struct stat now;
  if (file.empty() || stat(file.c_str(), &now) != 0 || !S_ISREG(now.st_mode))
    return;
  // Replacing the file changes its inode, and a rewrite of equal length still shows in the
  // modification time.
  const bool untouched = fileExisted && now.st_ino == before.st_ino && now.st_size == before.st_size &&
                         now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                         now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
  if (!untouched)
    unlink(file.c_str());
}
