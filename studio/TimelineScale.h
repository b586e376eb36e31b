#ifndef TROVIX_TIMELINE_SCALE_H
#define TROVIX_TIMELINE_SCALE_H

#include "Tempo.h"

#include <optional>
#include <string>
#include <vector>

// A tick of the ruler: a time, whether it is labelled, and its label.
struct RulerTick {
  double time = 0;
  bool major = false;
  std::string label;
};

// The timeline's horizontal scale: document time against pixels of the track area, zoomed
// and scrolled. Pure arithmetic, so that it can be tested without a window.
class TimelineScale {
public:
  static constexpr double kMinPixelsPerSecond = 2;
  static constexpr double kMaxPixelsPerSecond = 4000;

  double pixelsPerSecond() const { return fPixelsPerSecond; }
  double leftTime() const { return fLeftTime; } // the time at x 0
  void setWidth(int width) { fWidth = width; }
  int width() const { return fWidth; }

  double timeAt(double x) const { return fLeftTime + x / fPixelsPerSecond; }
  double xOf(double t) const { return (t - fLeftTime) * fPixelsPerSecond; }
  double rightTime() const { return timeAt(fWidth); }

  // Zooms by `factor` keeping the time at pixel x where it is; never left of time 0 less
  // a little room.
  void zoomAt(double x, double factor);
  // Shows from `from` to `to` across the width.
  void fit(double from, double to);
  void scrollBy(double pixels);
  // Scrolls as little as needed for t to be in view (with a margin).
  void keepInView(double t);

  // The ruler's ticks in view: seconds (labelled "12 s", "12.5 s") and, zoomed in, every
  // frame at `fps`; with the document's tempo, bars ("5") and beats ("5.3") in a list of
  // their own.
  std::vector<RulerTick> secondTicks(double fps) const;
  std::vector<RulerTick> beatTicks(const Tempo& tempo) const;

private:
  double fPixelsPerSecond = 40;
  double fLeftTime = -0.25;
  int fWidth = 800;
};

// What a dragged time may snap to, and how near (in pixels) it must come.
struct SnapTargets {
  double fps = 25;                   // the frame grid: always, when nothing nearer
  std::optional<Tempo> tempo;        // beats
  std::vector<double> edges;         // other events' starts and ends, the play head
  double tolerancePixels = 8;
};
// The time `t` snaps to at this scale: the nearest edge or beat within the tolerance,
// else the nearest frame time.
double snapTime(double t, const SnapTargets& targets, const TimelineScale& scale);

// "12 s", "1.5 s", "0.04 s": a time as the ruler labels it.
std::string secondsLabel(double t);

#endif
