#include "CrcSink.h"

#include "AtomicFile.h"
#include "HostError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

CrcSink::CrcSink(std::string file, FrameFormat format) : path(std::move(file)), wanted(format) {}

std::string CrcSink::line(int64_t index, uint32_t checksum)
{
  char text[48];
  std::snprintf(text, sizeof text, "%lld, 0x%08x\n", static_cast<long long>(index), static_cast<unsigned>(checksum));
  return text;
}

// A file that could not be written at the end is refused before the render begins.
void CrcSink::open(WorkerPool&)
{
  if (!path.empty())
    checkWritable(path);
}

void CrcSink::write(int64_t index, double, RenderedFrame& frame)
{
  const std::string text = line(index, frame.adler32);
  if (!path.empty()) {
    lines += text;
    return;
  }
  if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0)
    throw HostError(kExitIo, "cannot write the checksums to standard output");
}

void CrcSink::close()
{
  if (!path.empty())
    writeFileAtomically(path, lines, Durability::Renamed);
}

// A farm picks the checksum file up by its name: an interrupted render's lines go
// beside it, never under it.
std::string CrcSink::closePartial()
{
  if (path.empty() || writesDirectly(path)) {
    close();
    return "";
  }
  const std::string partial = freePartialFileName(path);
  writeFileAtomically(partial, lines, Durability::Renamed);
  return "their checksums are in " + partial + "; " + path + " is left as it was";
}
