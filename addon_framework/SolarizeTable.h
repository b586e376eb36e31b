#ifndef TROVIX_SOLARIZE_TABLE_H
#define TROVIX_SOLARIZE_TABLE_H

#include "Color.h"

#include <cstring>
#include <limits>

// Color::solarize by table. Solarizing a channel truncates channel × levels to a whole
// number k and divides k by levels; the division is most of the work. The quotients of
// the k that channels from 0 to 1 give (up to 255 levels) are worked out once for each
// levels, by that division; other channels are solarized as Color::solarize does it.
class SolarizeTable {
public:
  // Colour c solarized to `levels`, as Color::solarize gives it.
  void solarize(Color& c, double levels)
  {
    prepare(levels);
    const double r = c.red * of, g = c.green * of, b = c.blue * of, t = c.transparency * of;
    if (inTable(r) && inTable(g) && inTable(b) && inTable(t)) {
      c.red = quotient[int(r)];
      c.green = quotient[int(g)];
      c.blue = quotient[int(b)];
      c.transparency = quotient[int(t)];
    } else {
      c.solarize(of);
    }
  }

private:
  static constexpr int kCount = 256;
  static bool inTable(double v) { return v >= 0.0 && v < kCount; } // NaN is not

  void prepare(double levels)
  {
    if (std::memcmp(&levels, &of, sizeof levels) == 0)
      return;
    of = levels;
    for (int k = 0; k < kCount; k++)
      quotient[k] = double(k) / levels;
  }

  // Prepared for no levels yet. A levels of NaN never reads the table (every product is
  // NaN), so one with these very bits cannot find it unprepared.
  double of = std::numeric_limits<double>::quiet_NaN();
  double quotient[kCount] = {};
};

#endif
