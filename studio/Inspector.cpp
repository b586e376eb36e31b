#include "Inspector.h"

#include "AddOnMetadata.h"
#include "Color.h"
#include "ColorMessage.h"
#include "DemoScriptEvent.h"
#include "FormulaPlot.h"
#include "HostError.h"
#include "Parameters.h"
#include "StudioController.h"
#include "TextParse.h"
#include "TrovixAddOnConfiguration.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Color_Chooser.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

constexpr int kMargin = 6;
constexpr int kTitleHeight = 18;
constexpr int kFieldHeight = 24;
constexpr int kLineHeight = 15;
constexpr int kPlotHeight = 44;
constexpr int kChooserHeight = 110;

const Fl_Color kPanel = fl_rgb_color(48, 48, 54);
const Fl_Color kRefused = fl_rgb_color(255, 120, 110);
const Fl_Color kWarned = fl_rgb_color(240, 200, 90);
const Fl_Color kHint = fl_rgb_color(170, 170, 175);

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

Fl_Box* textBox(int x, int y, int w, int h, const std::string& text, Fl_Font font, int size, Fl_Color colour)
{
  auto* box = new Fl_Box(x, y, w, h);
  box->copy_label(text.c_str());
  box->labelfont(font);
  box->labelsize(size);
  box->labelcolor(colour);
  box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
  return box;
}

// Lines a wrapped text takes at that width.
int linesOf(const std::string& text, int width, int size)
{
  if (text.empty())
    return 0;
  fl_font(FL_HELVETICA, size);
  int w = width, h = 0;
  fl_measure(text.c_str(), w, h, 0);
  return std::max(1, (h + kLineHeight - 1) / kLineHeight);
}

std::string kindLine(const ParameterMetadata* described, ParameterKind kind)
{
  std::string line = kind.name();
  if (described == nullptr)
    return line;
  if (!described->unit.empty() && described->unit != line)
    line += " · " + described->unit;
  if (described->range)
    line += " · " + described->range->text();
  return line;
}

} // namespace

// One row of the inspector.
class InspectorRow : public Fl_Group {
public:
  InspectorRow(int x, int y, int w, int h, std::string field) : Fl_Group(x, y, w, h), fField(std::move(field))
  {
    box(FL_FLAT_BOX);
    color(kPanel);
  }
  const std::string& field() const { return fField; }
  // The height the row needs at that width; lays its widgets out for it.
  virtual int layOut(int width) = 0;
  // The stored values are these now; a field being typed into keeps its text.
  virtual void refresh(const EventCopy& event) = 0;
  virtual void playHead(double) {}
  // The text typed into the row's field ("" when it has none), and what is said under it.
  virtual std::string typed() const { return ""; }
  virtual std::string said() const { return ""; }

protected:
  std::string fField;
};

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
      inputs[i]->changed = [this] { message->copy_label("Enter keeps the span"); message->labelcolor(kHint); redraw(); };
    }
    message = textBox(x, y, w, kLineHeight, "", FL_HELVETICA, 11, kHint);
    end();
    refresh(event);
  }
  int layOut(int width) override
  {
    title->resize(x() + kMargin, y() + 2, width - 2 * kMargin, kTitleHeight);
    const int fieldsTop = y() + kTitleHeight + 4;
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
    last = event;
    place = event.place();
    title->copy_label((event.effect + " on layer " + std::to_string(event.layer) + ", " + formatNumber(event.start) +
                       " to " + formatNumber(event.start + event.duration) + " s")
                          .c_str());
    inputs[0]->value(formatNumber(event.start).c_str());
    inputs[1]->value(formatNumber(event.start + event.duration).c_str());
    inputs[2]->value(std::to_string(event.layer).c_str());
    message->copy_label("");
    redraw();
  }

private:
  void accept()
  {
    const std::optional<double> start = parseNumber(inputs[0]->value());
    const std::optional<double> end = parseNumber(inputs[1]->value());
    const std::optional<int64_t> layer = parseInteger(inputs[2]->value());
    if (!start || !end || !layer) {
      message->copy_label("start and end are seconds, the layer a whole number");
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
Check checkValue(const EventCopy& event, const std::string& field, const std::string& text)
{
  Check check;
  BMessage scratch = event.configuration;
  try {
    ::setParameter(scratch, field, text);
    for (const std::string& w : valueWarnings(scratch, field))
      check.warnings.push_back(w);
  } catch (const HostError& e) {
    check.refusal = e.what();
  }
  return check;
}

// What the line under a field says of a check: the refusal (red), the warnings (yellow),
// or, for a text not yet kept, how to keep it.
void sayCheck(Fl_Box& line, const Check& check, bool typed)
{
  std::string text = check.refusal;
  line.labelcolor(kRefused);
  if (text.empty()) {
    for (const std::string& w : check.warnings)
      text += (text.empty() ? "" : "; ") + w;
    line.labelcolor(kWarned);
  }
  if (text.empty() && typed) {
    text = "Enter keeps it, Escape puts the stored value back";
    line.labelcolor(kHint);
  }
  line.copy_label(text.c_str());
}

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
    refresh(event);
  }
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
  void check()
  {
    const std::string text = input->value();
    dirty = text != stored;
    const Check c = checkValue(last, fField, text);
    const std::string before = said();
    sayCheck(*message, c, dirty);
    const bool grew = linesOf(said(), w() - 2 * kMargin, 11) != linesOf(before, w() - 2 * kMargin, 11);
    if (plot != nullptr)
      plot->setFormula(c.refusal.empty() ? text : stored, duration);
    redraw();
    if (grew && parent() != nullptr)
      static_cast<Inspector*>(parent())->layOut();
  }
  void accept()
  {
    std::string why;
    const std::string text = input->value();
    if (!studio.setParameter(last.place(), fField, text, &why)) {
      message->copy_label(why.c_str());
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
    const std::filesystem::path relative = picture.lexically_relative(directory.lexically_normal());
    const std::string name = relative.empty() ? picture.string() : relative.string();
    input->value(name.c_str());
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
  ChoiceRow(int x, int y, int w, StudioController& studio, const EventCopy& event, const std::string& field,
            const ParameterMetadata* described)
    : InspectorRow(x, y, w, 60, field), studio(studio)
  {
    heading.make(x, y, w, field, described, ParameterKind::Enum);
    choice = new Fl_Choice(x, y, w, kFieldHeight);
    choice->textsize(13);
    for (const ParameterChoice& c : described->choices) {
      values.push_back(c.value);
      const std::string item = std::to_string(c.value) + ": " + c.label;
      // A menu item's text: '/' and '&' mean something there.
      std::string escaped;
      for (char ch : item) {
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
    const auto at = std::find(values.begin(), values.end(), value);
    choice->value(at != values.end() ? static_cast<int>(at - values.begin()) : -1);
    message->copy_label(at != values.end() ? "" : ("holds " + std::to_string(value) + ", none of the choices").c_str());
    redraw();
  }

private:
  void chosen()
  {
    const int index = choice->value();
    if (index < 0 || index >= static_cast<int>(values.size()))
      return;
    std::string why;
    if (!studio.setParameter(last.place(), fField, std::to_string(values[index]), &why)) {
      message->copy_label(why.c_str());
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

// A colour: its swatch, its channels as text ("r,g,b,t"), and, opened from the swatch, a
// chooser of hue, saturation and value with the transparency beside it.
class ColourRow : public InspectorRow {
public:
  ColourRow(int x, int y, int w, StudioController& studio, const EventCopy& event, const std::string& field,
            const ParameterMetadata* described)
    : InspectorRow(x, y, w, 60, field), studio(studio)
  {
    heading.make(x, y, w, field, described, ParameterKind::Colour);
    swatch = new Fl_Button(x, y, 40, kFieldHeight);
    swatch->box(FL_BORDER_BOX);
    swatch->tooltip("Open the colour chooser");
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
  ~ColourRow() override { Fl::remove_timeout(commitChosen, this); }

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
    if (!dirty || input->value() == stored) {
      input->value(stored.c_str());
      dirty = false;
    }
    Color c;
    if (parseColour(stored, c)) {
      swatch->color(fl_rgb_color(channel(c.red), channel(c.green), channel(c.blue)));
      // Not while its fields are being typed into.
      if (Fl::focus() != nullptr && chooser->contains(Fl::focus()))
        return check();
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
    if (parent() != nullptr)
      static_cast<Inspector*>(parent())->layOut();
  }
  void check()
  {
    const std::string text = input->value();
    dirty = text != stored;
    sayCheck(*message, checkValue(last, fField, text), dirty);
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
    Fl::remove_timeout(commitChosen, this);
    Fl::add_timeout(0.25, commitChosen, this);
  }
  static void commitChosen(void* row)
  {
    auto* self = static_cast<ColourRow*>(row);
    if (Fl::pushed() != nullptr && self->contains(Fl::pushed())) {
      Fl::repeat_timeout(0.1, commitChosen, row); // still being dragged
      return;
    }
    self->accept(self->input->value());
  }
  void accept(const std::string& text)
  {
    std::string why;
    if (!studio.setParameter(last.place(), fField, text, &why)) {
      message->copy_label(why.c_str());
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
  std::string stored;
  bool dirty = false;
  bool settingChooser = false;
};

} // namespace

Inspector::Inspector(int x, int y, int w, int h, StudioController& studio, std::string documentPath)
  : Fl_Scroll(x, y, w, h), studio(studio), fDocumentPath(std::move(documentPath))
{
  type(Fl_Scroll::VERTICAL);
  box(FL_FLAT_BOX);
  color(kPanel);
  end();
  rebuild();
}

void Inspector::resize(int x, int y, int w, int h)
{
  Fl_Scroll::resize(x, y, w, h);
  layOut();
}

InspectorRow* Inspector::row(const std::string& field) const
{
  for (InspectorRow* r : rows) {
    if (r->field() == field)
      return r;
  }
  return nullptr;
}

void Inspector::showSelection()
{
  const std::vector<EventPlace>& selection = studio.selection();
  if (selection.size() == 1 && fShown && studio.editor().find(selection[0]) != nullptr &&
      studio.editor().find(selection[0])->getRendererName() == fShownEffect) {
    // The same kind of event (it may have moved): the rows stay, with its values.
    fShown = selection[0];
    documentChanged();
    return;
  }
  fShown.reset();
  if (selection.size() == 1 && studio.editor().find(selection[0]) != nullptr)
    fShown = selection[0];
  rebuild();
}

void Inspector::rebuild()
{
  for (InspectorRow* r : rows) {
    remove(r);
    Fl::delete_widget(r);
  }
  rows.clear();
  if (heading != nullptr) {
    remove(heading);
    Fl::delete_widget(heading);
    heading = nullptr;
  }
  begin();
  const int width = w() - scrollbar_size() - 2;
  const std::vector<EventPlace>& selection = studio.selection();
  if (!fShown) {
    const std::string text = selection.empty()
                                 ? "Select an event to see its parameters.\n\nAdd one from the palette: drag an "
                                   "effect onto a track, or choose it and press Enter."
                                 : std::to_string(selection.size()) + " events selected.";
    heading = textBox(x(), y(), width, 80, text, FL_HELVETICA, 12, kHint);
    fShownEffect.clear();
  } else {
    const EventCopy event = studio.editor().copyOf(*fShown);
    fShownEffect = event.effect;
    rows.push_back(new SpanRow(x(), y(), width, studio, event));
    if (event.configured) {
      for (const std::string& field : parameterNames(event.configuration)) {
        const ParameterMetadata* described = parameterMetadata(event.configuration, field);
        const ParameterKind kind = parameterKind(event.configuration, field, described);
        if (kind == ParameterKind::Colour)
          rows.push_back(new ColourRow(x(), y(), width, studio, event, field, described));
        else if (kind == ParameterKind::Enum && described != nullptr && !described->choices.empty())
          rows.push_back(new ChoiceRow(x(), y(), width, studio, event, field, described));
        else if (kind != ParameterKind::Other)
          rows.push_back(new TextRow(x(), y(), width, studio, event, field, kind, described, fDocumentPath));
      }
    }
  }
  end();
  scroll_to(0, 0);
  layOut();
  playHeadMoved();
  redraw();
}

void Inspector::layOut()
{
  const int width = w() - scrollbar_size() - 2;
  int top = y() - yposition();
  if (heading != nullptr) {
    heading->resize(x() + kMargin, top + kMargin, width - 2 * kMargin, 100);
    top += 100;
  }
  for (InspectorRow* r : rows) {
    r->resize(x(), top, width, r->h());
    const int height = r->layOut(width);
    r->resize(x(), top, width, height);
    r->layOut(width);
    top += height + 2;
  }
  init_sizes();
  redraw();
}

void Inspector::documentChanged()
{
  if (fShown) {
    DemoScriptEvent* e = studio.editor().find(*fShown);
    if (e == nullptr || e->getRendererName() != fShownEffect) {
      showSelection();
      return;
    }
    const EventCopy event = studio.editor().copyOf(*fShown);
    for (InspectorRow* r : rows)
      r->refresh(event);
  }
  layOut();
  playHeadMoved();
}

void Inspector::playHeadMoved()
{
  if (!fShown)
    return;
  const double local = studio.playTime() - fShown->start;
  for (InspectorRow* r : rows)
    r->playHead(local);
}
