/*
 * Builds the rows for one event: its span and layer, then a text field or a list of choices for a
 * parameter, picked by kind in makeParameterRow. A row keeps the last EventCopy it was given, and
 * an accepted value goes to the studio under that copy's place. What the document holds comes back
 * through refresh, which sets the row's idea of the stored value. In TextRow, stored, dirty and
 * the field's text together decide whether a refresh may replace what is typed.
 */
#include "InspectorRow.h"

#include "FormulaPlot.h"
#include "Inspector.h"
#include "InspectorParts.h"
#include "LabelText.h"
#include "Parameters.h"
#include "StudioController.h"
#include "TextParse.h"
#include "TrovixAddOnConfiguration.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Chooser.H>

#include <algorithm>
#include <filesystem>

using namespace inspector;

InspectorRow::InspectorRow(int x, int y, int w, int h, std::string field) : Fl_Group(x, y, w, h), fField(std::move(field))
{
  box(FL_FLAT_BOX);
  color(kPanel);
}

namespace {

// The span and layer of the event.
class SpanRow : public InspectorRow {
public:
  SpanRow(int x, int y, int w, StudioController& studio, const EventCopy& event)
    : InspectorRow(x, y, w, 60, "span"), studio(studio), place(event.place())
  {
    title = textBox(x, y, w, kTitleHeight, "", FL_HELVETICA_BOLD, 13, FL_WHITE);
    for (int i = 0; i < 3; i++) {
      names[i] = textBox(0, 0, 10, kFieldHeight, i == 0 ? "start" : i == 1 ? "end" : "layer", FL_HELVETICA, 11, kHint);
      names[i]->align(FL_ALIGN_INSIDE | FL_ALIGN_RIGHT);
      inputs[i] = new RowInput(0, 0, 10, kFieldHeight);
      inputs[i]->accepted = [this] { accept(); };
      inputs[i]->reverted = [this] { refresh(last); };
      inputs[i]->changed = [this] { showText(*message, "Enter keeps the span"); message->labelcolor(kHint); redraw(); };
    }
    message = textBox(x, y, w, kLineHeight, "", FL_HELVETICA, 11, kHint);
    end();
    refresh(event);
  }
  int layOut(int width) override
  {
    title->resize(x() + kMargin, y() + 2, width - 2 * kMargin, kTitleHeight);
    const int fieldsTop = y() + kTitleHeight + 4;
    // Three equal parts: at width 312 each is 100 wide, with 34 for the label and 60 for the
    // field.
    const int each = (width - 2 * kMargin) / 3;
    for (int i = 0; i < 3; i++) {
      names[i]->resize(x() + kMargin + i * each, fieldsTop, 34, kFieldHeight);
      inputs[i]->resize(x() + kMargin + i * each + 36, fieldsTop, each - 40, kFieldHeight);
    }
    message->resize(x() + kMargin, fieldsTop + kFieldHeight + 2, width - 2 * kMargin, kLineHeight);
    return kTitleHeight + kFieldHeight + kLineHeight + 12;
  }
  void refresh(const EventCopy& event) override
  {
    // The copy is kept for Escape and the place for accept: after a move the event has to be
    // addressed where it is now.
    last = event;
    place = event.place();
    showText(*title, event.effect + " on layer " + std::to_string(event.layer) + ", " + formatNumber(event.start) +
                         " to " + formatNumber(event.start + event.duration) + " s");
    inputs[0]->value(formatNumber(event.start).c_str());
    inputs[1]->value(formatNumber(event.start + event.duration).c_str());
    inputs[2]->value(std::to_string(event.layer).c_str());
    showText(*message, "");
    redraw();
  }

private:
  void accept()
  {
    const std::optional<double> start = parseNumber(inputs[0]->value());
    const std::optional<double> end = parseNumber(inputs[1]->value());
    const std::optional<int64_t> layer = parseInteger(inputs[2]->value());
    // All three must parse before the studio is called, so a mistake in one field changes nothing
    // in the document.
    if (!start || !end || !layer) {
      showText(*message, "start and end are seconds, the layer a whole number");
      message->labelcolor(kRefused);
      redraw();
      return;
    }
    if (*layer != place.layer)
      studio.move({place}, *start - place.start, static_cast<int>(*layer - place.layer));
    else
      studio.setSpan(place, *start, *end);
  }

  StudioController& studio;
  EventPlace place;
  EventCopy last;
  Fl_Box* title;
  Fl_Box* names[3];
  RowInput* inputs[3];
  Fl_Box* message;
};

// A text field: formulas (with their plot), numbers, whole numbers, layers, texts and files.
class TextRow : public InspectorRow {
public:
  TextRow(int x, int y, int w, StudioController& studio, const EventCopy& event, const std::string& field,
          ParameterKind kind, const ParameterMetadata* described, const std::string& documentPath)
    : InspectorRow(x, y, w, 60, field), studio(studio), kind(kind), documentPath(documentPath)
  {
    heading.make(x, y, w, field, described, kind);
    input = new RowInput(x, y, w, kFieldHeight);
    input->changed = [this] { check(); };
    input->accepted = [this] { accept(); };
    input->reverted = [this] {
      // Setting value() from code does not run changed, which RowInput calls from handle, so check
      // is called by hand.
      input->value(stored.c_str());
      check();
    };
    if (kind == ParameterKind::PictureFile) {
      choose = new Fl_Button(x, y, 30, kFieldHeight, "...");
      choose->tooltip("Choose a picture file; it is named relative to the document");
      choose->callback([](Fl_Widget*, void* row) { static_cast<TextRow*>(row)->choosePicture(); }, this);
    }
    message = textBox(x, y, w, kLineHeight, "", FL_HELVETICA, 11, kRefused);
    if (kind == ParameterKind::Formula)
      plot = new FormulaPlot(x, y, w, kPlotHeight);
    end();
    // Comes last because refresh runs check, which writes to message and plot.
    refresh(event);
  }
  // The file chooser is a window of its own and not a child of the group, so FLTK does not delete
  // it with the row.
  ~TextRow() override { delete chooser; }

  int layOut(int width) override
  {
    int top = heading.layOut(x(), y(), width);
    const int buttonWidth = choose != nullptr ? 34 : 0;
    input->resize(x() + kMargin, top, width - 2 * kMargin - buttonWidth, kFieldHeight);
    if (choose != nullptr)
      choose->resize(x() + width - kMargin - 30, top, 30, kFieldHeight);
    top += kFieldHeight + 2;
    const int lines = std::max(1, linesOf(message->label() != nullptr ? message->label() : "", width - 2 * kMargin, 11));
    message->resize(x() + kMargin, top, width - 2 * kMargin, lines * kLineHeight);
    top += lines * kLineHeight;
    if (plot != nullptr) {
      plot->resize(x() + kMargin, top + 2, width - 2 * kMargin, kPlotHeight);
      top += kPlotHeight + 4;
    }
    return top - y() + 6;
  }
  void refresh(const EventCopy& event) override
  {
    last = event;
    const std::string now = formatParameter(event.configuration, fField);
    // The stored value in the form it is typed: a text without its quotes.
    stored = kind.isText() ? textParameter(event.configuration, fField) : now;
    // Replaces the text when nothing is being typed, or when the stored value has caught up with
    // it: stored 1, typed 2, Enter, and the refresh that brings 2 clears dirty. If a refresh
    // brings 0 instead, the typed 2 stays and counts as not yet kept.
    if (!dirty || input->value() == stored) {
      input->value(stored.c_str());
      dirty = false;
    }
    duration = event.duration;
    check();
  }
  void playHead(double t) override
  {
    if (plot != nullptr)
      plot->setPlayHead(t);
  }
  std::string typed() const override { return input->value(); }
  std::string said() const override { return message->label() != nullptr ? message->label() : ""; }

private:
  // Runs when the text is typed, put back or picked, and at each refresh. It tries the text on the
  // copy of the event, says the outcome under the field and updates the plot; nothing is stored in
  // the document.
  void check()
  {
    const std::string text = input->value();
    dirty = text != stored;
    const FormulaContext* context = formulaContextOf(studio.editor(), last.place());
    const Check c = checkValue(last, fField, text, context);
    const std::string before = said();
    sayCheck(*message, c, dirty);
    const bool grew = linesOf(said(), w() - 2 * kMargin, 11) != linesOf(before, w() - 2 * kMargin, 11);
    // While the typed text is refused the plot shows the stored formula, so a half-typed one need
    // not blank it.
    if (plot != nullptr)
      plot->setFormula(c.refusal.empty() ? text : stored, duration, context);
    redraw();
    // grew is also true when the message takes fewer lines. The rows below then have to move,
    // which is the Inspector's work. The cast relies on the parent being the Inspector; a row put
    // in another group would break it.
    if (grew && parent() != nullptr)
      static_cast<Inspector*>(parent())->layOut();
  }
  // On success the row changes nothing itself; refresh clears dirty once the stored text equals
  // the field's.
  void accept()
  {
    std::string why;
    const std::string text = input->value();
    if (!studio.setParameter(last.place(), fField, text, &why)) {
      showText(*message, why);
      message->labelcolor(kRefused);
      redraw();
    }
  }
  void choosePicture()
  {
    const std::filesystem::path document = std::filesystem::absolute(documentPath);
    const std::string start = document.parent_path().string();
    if (chooser == nullptr) {
      chooser = new Fl_File_Chooser(start.c_str(), "Pictures (*.{png,jpg,jpeg,bmp,tga,gif,tif,tiff,ppm,pgm,webp})",
                                    Fl_File_Chooser::SINGLE, "Choose a picture");
      chooser->callback([](Fl_File_Chooser* c, void* row) {
        // FLTK also calls this as files are clicked in the open window; once the window is hidden
        // the choice is final.
        if (!c->shown() && c->value() != nullptr && c->value()[0] != '\0')
          static_cast<TextRow*>(row)->pictureChosen(c->value());
      }, this);
    }
    chooser->show();
  }
  void pictureChosen(const std::string& chosen)
  {
    // Named relative to the document's directory, as the document keeps its pictures.
    const std::filesystem::path directory = std::filesystem::absolute(documentPath).parent_path();
    const std::filesystem::path picture = std::filesystem::absolute(chosen).lexically_normal();
    // Both paths are absolute and normalised because lexically_relative compares them name by name
    // without looking at the disk. With the document in /show, /show/img/a.png gives img/a.png and
    // /pics/a.png gives ../pics/a.png.
    const std::filesystem::path relative = picture.lexically_relative(directory.lexically_normal());
    // An empty result means there is no relative path, as between two drives, and the full path is
    // kept.
    const std::string name = relative.empty() ? picture.string() : relative.string();
    input->value(name.c_str());
    // check goes first because it rewrites the message line; a refusal from accept has to be what
    // stays there.
    check();
    accept();
  }

  StudioController& studio;
  const ParameterKind kind;
  const std::string documentPath;
  ParameterHeading heading;
  RowInput* input = nullptr;
  Fl_Button* choose = nullptr;
  Fl_File_Chooser* chooser = nullptr;
  Fl_Box* message = nullptr;
  FormulaPlot* plot = nullptr;
  EventCopy last;
  std::string stored;
  double duration = 1;
  bool dirty = false;
};

// A choice among an enum's values.
class ChoiceRow : public InspectorRow {
public:
  // described must not be null, which makeParameterRow sees to before it makes this row.
  ChoiceRow(int x, int y, int w, StudioController& studio, const EventCopy& event, const std::string& field,
            const ParameterMetadata* described)
    : InspectorRow(x, y, w, 60, field), studio(studio)
  {
    heading.make(x, y, w, field, described, ParameterKind::Enum);
    choice = new Fl_Choice(x, y, w, kFieldHeight);
    choice->textsize(13);
    for (const ParameterChoice& c : described->choices) {
      // Kept in step with the menu: the number at index i belongs to item i.
      values.push_back(c.value);
      const std::string item = std::to_string(c.value) + ": " + c.label;
      // A menu item's text: '/' and '&' mean something there.
      std::string escaped;
      for (char ch : item) {
        // A backslash keeps these characters literal: 1: in/out is added as 1: in\/out, where a
        // bare slash would open a submenu.
        if (ch == '/' || ch == '&' || ch == '\\' || ch == '_')
          escaped += '\\';
        escaped += ch;
      }
      choice->add(escaped.c_str());
    }
    choice->callback([](Fl_Widget*, void* row) { static_cast<ChoiceRow*>(row)->chosen(); }, this);
    message = textBox(x, y, w, kLineHeight, "", FL_HELVETICA, 11, kRefused);
    end();
    refresh(event);
  }
  int layOut(int width) override
  {
    int top = heading.layOut(x(), y(), width);
    choice->resize(x() + kMargin, top, width - 2 * kMargin, kFieldHeight);
    top += kFieldHeight + 2;
    message->resize(x() + kMargin, top, width - 2 * kMargin, kLineHeight);
    return top + kLineHeight - y() + 6;
  }
  void refresh(const EventCopy& event) override
  {
    last = event;
    const int32 value = wholeParameter(event.configuration, fField);
    // From the stored number to the menu index: with choices 0, 1 and 4, a stored 4 is item 2. A
    // number not among them selects nothing and is named in the message.
    const auto at = std::find(values.begin(), values.end(), value);
    choice->value(at != values.end() ? static_cast<int>(at - values.begin()) : -1);
    showText(*message, at != values.end() ? std::string() : "holds " + std::to_string(value) + ", none of the choices");
    redraw();
  }

private:
  void chosen()
  {
    const int index = choice->value();
    if (index < 0 || index >= static_cast<int>(values.size()))
      return;
    std::string why;
    // The choice's number is stored, not its index: item 2 of 0, 1 and 4 is stored as 4.
    if (!studio.setParameter(last.place(), fField, std::to_string(values[index]), &why)) {
      showText(*message, why);
      redraw();
    }
  }

  StudioController& studio;
  ParameterHeading heading;
  Fl_Choice* choice = nullptr;
  Fl_Box* message = nullptr;
  std::vector<int32> values;
  EventCopy last;
};

} // namespace

InspectorRow* makeSpanRow(int x, int y, int w, StudioController& studio, const EventCopy& event)
{
  return new SpanRow(x, y, w, studio, event);
}

InspectorRow* makeParameterRow(int x, int y, int w, StudioController& studio, const EventCopy& event,
                               const std::string& field, const std::string& documentPath)
{
  const ParameterMetadata* described = parameterMetadata(event.configuration, field);
  const ParameterKind kind = parameterKind(event.configuration, field, described);
  if (kind == ParameterKind::Colour)
    return makeColourRow(x, y, w, studio, event, field, described);
  // An enum without listed choices has nothing to put in a menu and falls through to the text
  // field.
  if (kind == ParameterKind::Enum && described != nullptr && !described->choices.empty())
    return new ChoiceRow(x, y, w, studio, event, field, described);
  // rebuild skips a null row, so the parameter is left out of the panel.
  if (kind == ParameterKind::Other)
    return nullptr;
  return new TextRow(x, y, w, studio, event, field, kind, described, documentPath);
}
