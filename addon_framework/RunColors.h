#ifndef TROVIX_RUN_COLORS_H
#define TROVIX_RUN_COLORS_H

#include "Color.h"
#include "TrovixLayerRendererAddOn.h"

#include <new>

// Colours for the points of a run in a run form: what fresh colours hold, (0, 0, 0, 0),
// until a request or the effect writes them (a request may leave a colour as it was: Draw
// bitmap without a picture does). Room for kMaxRunPoints; only the points of the run are
// cleared.
class RunColors {
public:
  explicit RunColors(int count) { clear(data(), count); }
  RunColors(const RunColors&) = delete;
  RunColors& operator=(const RunColors&) = delete;

  Color* data() { return std::launder(reinterpret_cast<Color*>(bytes)); }
  Color& operator[](int i) { return data()[i]; }

  // The first `count` colours become (0, 0, 0, 0).
  static void clear(Color* colours, int count)
  {
#pragma GCC unroll 4
    for (int i = 0; i < count; i++)
      colours[i] = Color();
  }

  // colours[1 .. count) become colours[0]: a run of one colour (see
  // DemoScriptEvent::getUnderlyingRunOrColor) spread to its points.
  static void spread(Color* colours, int count)
  {
    const Color one = colours[0]; // read once: the stores cannot change it
#pragma GCC unroll 4
    for (int i = 1; i < count; i++)
      colours[i] = one;
  }

private:
  alignas(Color) unsigned char bytes[sizeof(Color) * kMaxRunPoints];
};

#endif
