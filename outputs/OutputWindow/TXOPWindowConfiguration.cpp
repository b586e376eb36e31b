/*
 * Gives the window output its default fields and maps the "PREFER" index to a frame size. Width
 * and height both come from the one table behind sizeFor(), so they always belong to the same
 * entry.
 */
#include "TXOPWindowConfiguration.h"

#include <iterator>

namespace {

struct FrameSize {
  int width;
  int height;
};

constexpr FrameSize kSizes[] = {{160, 100}, {320, 200}, {352, 288},
                                {640, 480}, {800, 600}, {1024, 768}};
constexpr FrameSize kOtherSize = {800, 600};

FrameSize sizeFor(int32 prefer)
{
  // Negative and too large indices share the fallback: 3 gives 640x480, while -1 and 6 give
  // 800x600.
  if (prefer < 0 || prefer >= static_cast<int32>(std::size(kSizes)))
    return kOtherSize;
  return kSizes[prefer];
}

} // namespace

TXOPWindowConfiguration::TXOPWindowConfiguration(const char* addOnName)
  : TrovixAddOnConfiguration(addOnName)
{
  AddInt32("PREFER", 0);
  AddDouble("FRAMESPERSECOND", 1.0);
}

int TXOPWindowConfiguration::widthFor(int32 prefer) { return sizeFor(prefer).width; }
int TXOPWindowConfiguration::heightFor(int32 prefer) { return sizeFor(prefer).height; }
int TXOPWindowConfiguration::getWidth() const { return widthFor(FindInt32("PREFER", 0)); }
int TXOPWindowConfiguration::getHeight() const { return heightFor(FindInt32("PREFER", 0)); }
