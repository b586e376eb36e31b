/*
 * Edits one colour parameter of an event in the inspector. The text field holds the value being
 * worked on: typing changes it directly, the chooser and the slider write their channels into it,
 * and accept passes text on to the studio. In the other direction refresh takes a new copy of the
 * event and brings text, swatch and chooser into line with it, without overwriting an unfinished
 * entry. Chooser changes reach the studio through a timer, so the row's life and that timer are
 * tied together.
 */
#include "Color.h"
#include "Inspector.h"
#include "InspectorParts.h"
#include "InspectorRow.h"
#include "LabelText.h"
#include "Parameters.h"
#include "StudioController.h"
#include "TextParse.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Color_Chooser.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <cmath>

using namespace inspector;

namespace {

// A colour: its swatch, its channels as text ("r,g,b,t"), and, opened from the swatch, a
// chooser of hue, saturation and value with the transparency beside it.
class ColourRow : public InspectorRow {
public:
  // The positions given here are provisional, since layOut places the widgets. refresh has to come
  // last because it writes to the input, the chooser, the slider and the message.
  ColourRow(int x, int y, int w, StudioController& studio, const EventCopy& event, const std::string& field,
            const ParameterMetadata* described)
    : InspectorRow(x, y, w, 60, field), studio(studio)
  {
    heading.make(x, y, w, field, described, ParameterKind::Colour);
    swatch = new Fl_Button(x, y, 40, kFieldHeight);
    swatch->box(FL_BORDER_BOX);
    swatch->tooltip("Open the colour chooser");
    // FLTK takes a plain function pointer here, so the lambda captures nothing and gets the row
    // through the user data.
    swatch->callback([](Fl_Widget*, void* row) { static_cast<ColourRow*>(row)->toggleChooser(); }, this);
    input = new RowInput(x, y, w, kFieldHeight);
    input->changed = [this] { check(); };
    input->accepted = [this] { accept(input->value()); };
    input->reverted = [this] { refresh(last); };
    chooser = new Fl_Color_Chooser(x, y, w, kChooserHeight);
    chooser->callback([](Fl_Widget*, void* row) { static_cast<ColourRow*>(row)->chooserChanged(); }, this);
    chooser->hide();
    transparency = new Fl_Value_Slider(x, y, w, 20, "transparency");
    transparency->type(FL_HOR_NICE_SLIDER);
    transparency->bounds(0, 1);
    transparency->step(0.01);
    transparency->labelsize(11);
    transparency->labelcolor(kHint);
    transparency->align(FL_ALIGN_LEFT);
    transparency->callback([](Fl_Widget*, void* row) { static_cast<ColourRow*>(row)->chooserChanged(); }, this);
    transparency->hide();
    message = textBox(x, y, w, kLineHeight, "", FL_HELVETICA, 11, kRefused);
    end();
    refresh(event);
  }
  // The timer holds a bare pointer to this row; left pending, it would call into a deleted object.
  ~ColourRow() override { Fl::remove_timeout(commitChosen, this); }

  // Returns the height used, measured from y(). A hidden chooser and slider take no room, so the
  // height depends on whether they are open.
  int layOut(int width) override
  {
    int top = heading.layOut(x(), y(), width);
    swatch->resize(x() + kMargin, top, 40, kFieldHeight);
    input->resize(x() + kMargin + 46, top, width - 2 * kMargin - 46, kFieldHeight);
    top += kFieldHeight + 2;
    if (chooser->visible()) {
      chooser->resize(x() + kMargin, top, width - 2 * kMargin, kChooserHeight);
      top += kChooserHeight + 4;
      transparency->resize(x() + kMargin + 80, top, width - 2 * kMargin - 80, 20);
      top += 24;
    }
    message->resize(x() + kMargin, top, width - 2 * kMargin, kLineHeight);
    return top + kLineHeight - y() + 6;
  }
  void refresh(const EventCopy& event) override
  {
    last = event;
    stored = formatParameter(event.configuration, fField);
    // Typed text that differs from the stored value survives a refresh caused by some other
    // change. Once the two agree, the entry counts as finished.
    if (!dirty || input->value() == stored) {
      input->value(stored.c_str());
      dirty = false;
    }
    Color c;
    // A stored text that does not parse leaves swatch and chooser showing the last colour that
    // did.
    if (parseColour(stored, c)) {
      swatch->color(fl_rgb_color(channel(c.red), channel(c.green), channel(c.blue)));
      // Not while its fields are being typed into.
      if (Fl::focus() != nullptr && chooser->contains(Fl::focus()))
        return check();
      // While the flag is up chooserChanged returns at once, so showing a stored colour cannot
      // count as a choice by the user. The clamping is for display only: a red of 1.5 shows as 1,
      // and the text keeps 1.5.
      settingChooser = true;
      chooser->rgb(std::clamp(c.red, 0.0, 1.0), std::clamp(c.green, 0.0, 1.0), std::clamp(c.blue, 0.0, 1.0));
      transparency->value(std::clamp(c.transparency, 0.0, 1.0));
      settingChooser = false;
    }
    check();
  }
  std::string typed() const override { return input->value(); }
  std::string said() const override { return message->label() != nullptr ? message->label() : ""; }

private:
  // Clamping comes first so that the cast cannot wrap round; 0.5 gives 127.5, rounded to 128.
  static uchar channel(double v) { return static_cast<uchar>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
  void toggleChooser()
  {
    if (chooser->visible()) {
      chooser->hide();
      transparency->hide();
    } else {
      chooser->show();
      transparency->show();
    }
    // Opening or closing changes this row's height, so the inspector must place its rows anew. The
    // cast requires the parent to be an Inspector.
    if (parent() != nullptr)
      static_cast<Inspector*>(parent())->layOut();
  }
  void check()
  {
    const std::string text = input->value();
    dirty = text != stored;
    sayCheck(*message, checkValue(last, fField, text, formulaContextOf(studio.editor(), last.place())), dirty);
    redraw();
  }
  // The chooser moves as it is dragged; the colour is kept once it rests a moment, as one
  // step to undo.
  void chooserChanged()
  {
    if (settingChooser)
      return;
    const std::string text = formatNumber(chooser->r()) + "," + formatNumber(chooser->g()) + "," +
                             formatNumber(chooser->b()) + "," + formatNumber(transparency->value());
    input->value(text.c_str());
    check();
    // Removing before adding restarts the wait; otherwise each step of a drag would leave one more
    // timer pending.
    Fl::remove_timeout(commitChosen, this);
    Fl::add_timeout(0.25, commitChosen, this);
  }
  static void commitChosen(void* row)
  {
    auto* self = static_cast<ColourRow*>(row);
    // A pause with the button still held in this row is not the end of the choice, so look again a
    // tenth of a second later.
    if (Fl::pushed() != nullptr && self->contains(Fl::pushed())) {
      Fl::repeat_timeout(0.1, commitChosen, row); // still being dragged
      return;
    }
    self->accept(self->input->value());
  }
  void accept(const std::string& text)
  {
    std::string why;
    // On refusal the typed text stays in the field to be corrected, and the reason takes the place
    // of the check's message.
    if (!studio.setParameter(last.place(), fField, text, &why)) {
      showText(*message, why);
      message->labelcolor(kRefused);
      redraw();
    }
  }

  StudioController& studio;
  ParameterHeading heading;
  Fl_Button* swatch = nullptr;
  RowInput* input = nullptr;
  Fl_Color_Chooser* chooser = nullptr;
  Fl_Value_Slider* transparency = nullptr;
  Fl_Box* message = nullptr;
  EventCopy last;
  // The event's value as text at the last refresh; dirty means that the field differs from it.
  std::string stored;
  bool dirty = false;
  bool settingChooser = false;
};

} // namespace

InspectorRow* makeColourRow(int x, int y, int w, StudioController& studio, const EventCopy& event,
                            const std::string& field, const ParameterMetadata* described)
{
  return new ColourRow(x, y, w, studio, event, field, described);
}
