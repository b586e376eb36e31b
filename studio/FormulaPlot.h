#ifndef TROVIX_FORMULA_PLOT_H
#define TROVIX_FORMULA_PLOT_H

#include <FL/Fl_Widget.H>

class FormulaContext;

#include <string>
#include <vector>

// A small plot of a formula's value over an event's span (local time 0 to the duration),
// its lowest and highest values written at the left, and the play head on it.
class FormulaPlot : public Fl_Widget {
public:
  FormulaPlot(int x, int y, int w, int h);

  // The formula to plot over `duration` seconds, reading the words of `context` (its
  // event's document; null: none), which is used here only; a text the evaluator rejects
  // plots nothing.
  void setFormula(const std::string& text, double duration, const FormulaContext* context);
  // The play head at local time `t` (outside the span: none).
  void setPlayHead(double t);

  void draw() override;

  // The values plotted, evenly over the span.
  const std::vector<double>& values() const { return fValues; }
  static constexpr int kSamples = 256;

private:
  double fDuration = 1;
  double fPlayHead = -1;
  std::vector<double> fValues;
  bool fValid = false;
};

#endif
