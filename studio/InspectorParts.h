#ifndef TROVIX_INSPECTOR_PARTS_H
#define TROVIX_INSPECTOR_PARTS_H

// Inside the studio's inspector only: what its rows are made of.
#include "AddOnMetadata.h"
#include "DocumentEditor.h"
#include "FormulaContext.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Input.H>

#include <functional>
#include <string>
#include <vector>

namespace inspector {

inline constexpr int kMargin = 6;
inline constexpr int kTitleHeight = 18;
inline constexpr int kFieldHeight = 24;
inline constexpr int kLineHeight = 15;
inline constexpr int kPlotHeight = 44;
inline constexpr int kChooserHeight = 110;

inline const Fl_Color kPanel = fl_rgb_color(48, 48, 54);
inline const Fl_Color kRefused = fl_rgb_color(255, 120, 110);
inline const Fl_Color kWarned = fl_rgb_color(240, 200, 90);
inline const Fl_Color kHint = fl_rgb_color(170, 170, 175);

// A text field that tells its row of every change, of Enter and of Escape.
class RowInput : public Fl_Input {
public:
  RowInput(int x, int y, int w, int h) : Fl_Input(x, y, w, h)
  {
    when(FL_WHEN_CHANGED);
    textsize(13);
  }
  std::function<void()> changed, accepted, reverted;
  int handle(int event) override
  {
    if (event == FL_KEYBOARD) {
      const int key = Fl::event_key();
      if ((key == FL_Enter || key == FL_KP_Enter) && accepted) {
        accepted();
        return 1;
      }
      if (key == FL_Escape && reverted) {
        reverted();
        return 1;
      }
    }
    const std::string before = value();
    const int used = Fl_Input::handle(event);
    if (changed && before != value())
      changed();
    return used;
  }
};

// A label of the inspector: wrapped and clipped text at the top left of its box.
Fl_Box* textBox(int x, int y, int w, int h, const std::string& text, Fl_Font font, int size, Fl_Color colour);
// Lines a wrapped text takes at that width.
int linesOf(const std::string& text, int width, int size);
// "formula · 0-1 of the frame · 0 to 1": a parameter's kind, unit and range.
std::string kindLine(const ParameterMetadata* described, ParameterKind kind);

// The header of a parameter: its name, kind, unit and range, and its meaning.
struct ParameterHeading {
  Fl_Box* name = nullptr;
  Fl_Box* kind = nullptr;
  Fl_Box* meaning = nullptr;
  std::string meaningText;

  void make(int x, int y, int w, const std::string& field, const ParameterMetadata* described, ParameterKind k)
  {
    name = textBox(x, y, w, kTitleHeight, field, FL_HELVETICA_BOLD, 12, FL_WHITE);
    kind = textBox(x, y, w, kTitleHeight, kindLine(described, k), FL_HELVETICA, 11, kHint);
    kind->align(FL_ALIGN_INSIDE | FL_ALIGN_RIGHT | FL_ALIGN_TOP | FL_ALIGN_CLIP);
    meaningText = described != nullptr ? described->meaning : "";
    meaning = textBox(x, y, w, kLineHeight, meaningText, FL_HELVETICA, 11, kHint);
  }
  // Answers the y below it.
  int layOut(int x, int y, int width)
  {
    name->resize(x + kMargin, y + 2, width - 2 * kMargin, kTitleHeight);
    kind->resize(x + kMargin, y + 2, width - 2 * kMargin, kTitleHeight);
    const int lines = linesOf(meaningText, width - 2 * kMargin, 11);
    meaning->resize(x + kMargin, y + 2 + kTitleHeight, width - 2 * kMargin, lines * kLineHeight);
    return y + 2 + kTitleHeight + lines * kLineHeight + 2;
  }
};

// What a value would be refused for, as `trovix set` would refuse it, and what it warns
// about when it is kept; "" and none when it is fine.
struct Check {
  std::string refusal;
  std::vector<std::string> warnings;
};
// `context`: the words of the event's document its formulas read (null: none).
Check checkValue(const EventCopy& event, const std::string& field, const std::string& text,
                 const FormulaContext* context);
// The words of the document the event's formulas read; null when there is no such event.
const FormulaContext* formulaContextOf(const DocumentEditor& editor, EventPlace event);
// What the line under a field says of a check: the refusal (red), the warnings (yellow),
// or, for a text not yet kept, how to keep it.
void sayCheck(Fl_Box& line, const Check& check, bool typed);

} // namespace inspector

#endif
