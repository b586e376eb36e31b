#ifndef TROVIX_FORMULA_PLOT_H
#define TROVIX_FORMULA_PLOT_H

#include <FL/Fl_Widget.H>

#include <string>
#include <vector>

// A small plot of a formula's value over an event's span (local time 0 to the duration),
// its lowest and highest values written at the left, and the play head on it.
class FormulaPlot : public Fl_Widget {
public:
  FormulaPlot(int x, int y, int w, int h);

  // The formula to plot over `duration` seconds; a text the evaluator rejects plots nothing.
  void setFormula(const std::string& text, double duration);
  // The play head at local time `t` (outside the span: none).
  void setPlayHead(double t);

  void draw() override;
  void resize(int x, int y, int w, int h) override;

  // The values plotted, one a pixel column (for tests).
  const std::vector<double>& values() const { return fValues; }

private:
  void sample();

  std::string fText;
  double fDuration = 1;
  double fPlayHead = -1;
  std::vector<double> fValues;
  bool fValid = false;
};

#endif
