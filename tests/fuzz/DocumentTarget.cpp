#include "FuzzTargets.h"

#include "Color.h"
#include "DataIO.h"
#include "DemoProject.h"
#include "Message.h"

#include <cmath>
#include <limits>

// Input: the bytes of a document file (one flattened message). Whatever reads as a
// document is rendered: an 8x6 frame at its start and in its middle, plus points at
// coordinates that are not finite. The property: the document written after reading,
// read again and written again, gives the same message, and rendering changes nothing
// of what is written. Then the same bytes go the host's way (HostDocumentPath.cpp).

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 6;

void renderFrame(DemoProject& document, double time)
{
  document.initializeForRendering(time, time + 1.0 / 25);
  const int top = document.getNumberOfLayers() - 1;
  Color colour;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      document.getPixel(x, y, time, top, colour);
  const double inf = std::numeric_limits<double>::infinity();
  document.getPixel(std::nan(""), -inf, time, top, colour);
  document.getPixel(inf, 1e300, time, top, colour);
  document.deinitializeRendering();
}

} // namespace

std::string fuzzDocument(const uint8_t* data, size_t size)
{
  DemoProject document;
  document.setRendererLookup(findFuzzRenderer);
  BMemoryIO file(data, size);
  if (!document.readFrom(&file))
    return "";

  BMessage written;
  if (!document.writeTo(&written))
    return "a document that was read cannot be written";
  DemoProject reread;
  reread.setRendererLookup(findFuzzRenderer);
  if (!reread.readFrom(&written))
    return "a document does not read what it wrote";
  BMessage rewritten;
  if (!reread.writeTo(&rewritten) || !(rewritten == written))
    return "a document read back from what it wrote writes something else";

  renderFrame(document, 0.0);
  renderFrame(document, document.duration() / 2);

  BMessage afterRendering;
  if (!document.writeTo(&afterRendering) || !(afterRendering == written))
    return "rendering changed what the document writes";
#ifdef TROVIX_FUZZ_SCENE
  return fuzzDocumentThroughHost(data, size);
#else
  return "";
#endif
}
