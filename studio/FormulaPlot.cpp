/*
 * Samples a formula across an event's local time and draws the values as a line, with the lowest
 * and highest at the left and the play head on top. setFormula evaluates once and keeps the
 * results, so draw works from stored numbers and a moving play head costs a repaint, not a new
 * evaluation. A sample that fails or is not finite is kept as NAN, which draw leaves as a gap.
 */
#include "FormulaPlot.h"

#include "CompiledFormula.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kLabelWidth = 44;

std::string shortNumber(double v)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", v);
  return text;
}

} // namespace

FormulaPlot::FormulaPlot(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}

void FormulaPlot::setFormula(const std::string& text, double duration, const FormulaContext* context)
{
  fDuration = duration > 0 ? duration : 1;
  fValues.clear();
  const trovix_formula::CompiledFormula formula(text.c_str(), context);
  fValid = formula.accepted();
  for (int i = 0; fValid && i < kSamples; i++) {
    // Dividing by kSamples - 1 puts the last sample on the end itself: over 2 seconds, i = 255
    // gives t = 2.
    const double t = fDuration * i / (kSamples - 1);
    FormulaTerm term{};
    const double value = formula.evaluate(t, context, &term) == 0 ? formula.valueAt(t, context) : NAN;
    fValues.push_back(std::isfinite(value) ? value : NAN);
  }
  redraw();
}

void FormulaPlot::setPlayHead(double t)
{
  if (t != fPlayHead) {
    fPlayHead = t;
    redraw();
  }
}

void FormulaPlot::draw()
{
  fl_rectf(x(), y(), w(), h(), fl_rgb_color(30, 30, 34));
  const int left = x() + kLabelWidth;
  const int width = w() - kLabelWidth;
  if (!fValid || fValues.empty()) {
    fl_color(fl_rgb_color(120, 120, 120));
    fl_font(FL_HELVETICA, 10);
    fl_draw("(no plot)", x() + 4, y() + h() / 2 + 4);
    return;
  }
  double low = INFINITY, high = -INFINITY;
  for (double v : fValues) {
    if (std::isfinite(v)) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  if (!std::isfinite(low)) {
    low = 0;
    high = 1;
  }
  // A constant formula would make yOf divide by zero. Widened by half each way, a constant 3 runs
  // mid-height between 2.5 and 3.5.
  if (high - low < 1e-12) {
    low -= 0.5;
    high += 0.5;
  }
  fl_font(FL_HELVETICA, 10);
  fl_color(fl_rgb_color(170, 170, 170));
  fl_draw(shortNumber(high).c_str(), x() + 2, y() + 10);
  fl_draw(shortNumber(low).c_str(), x() + 2, y() + h() - 3);
  // y grows downwards, so values are measured up from the bottom with 3 pixels spare at each end:
  // at height 44, low lands at y() + 41 and high at y() + 3.
  const auto yOf = [&](double v) { return y() + h() - 3 - static_cast<int>(std::lround((v - low) / (high - low) * (h() - 6))); };
  fl_color(fl_rgb_color(80, 80, 90));
  fl_line(left, y() + h() / 2, left + width, y() + h() / 2);
  fl_color(fl_rgb_color(250, 200, 80));
  const auto xOf = [&](size_t i) { return left + static_cast<int>(std::lround(double(i) * (width - 1) / (fValues.size() - 1))); };
  for (size_t i = 1; i < fValues.size(); i++) {
    if (std::isfinite(fValues[i - 1]) && std::isfinite(fValues[i]))
      fl_line(xOf(i - 1), yOf(fValues[i - 1]), xOf(i), yOf(fValues[i]));
  }
  if (fPlayHead >= 0 && fPlayHead <= fDuration) {
    const int px = left + static_cast<int>(std::lround(fPlayHead / fDuration * (width - 1)));
    fl_color(fl_rgb_color(255, 70, 60));
    fl_line(px, y(), px, y() + h() - 1);
  }
}
