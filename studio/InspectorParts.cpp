/*
 * Supplies what the inspector's rows share: text boxes, the count of wrapped lines they size
 * themselves by, and the trial of a typed value. A row passes its text through checkValue, with
 * the formula words from formulaContextOf, and gives the result to sayCheck for the line under the
 * field.
 */
#include "InspectorParts.h"

#include "DemoScriptEvent.h"
#include "HostError.h"
#include "LabelText.h"
#include "Parameters.h"
#include "TrovixAddOnConfiguration.h"

#include <FL/fl_draw.H>

#include <algorithm>

namespace inspector {

Fl_Box* textBox(int x, int y, int w, int h, const std::string& text, Fl_Font font, int size, Fl_Color colour)
{
  auto* box = new Fl_Box(x, y, w, h);
  showText(*box, text);
  box->labelfont(font);
  box->labelsize(size);
  box->labelcolor(colour);
  box->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
  return box;
}

int linesOf(const std::string& text, int width, int size)
{
  if (text.empty())
    return 0;
  // fl_measure uses the current font, so it has to be set first, to the one the text is drawn in.
  fl_font(FL_HELVETICA, size);
  int w = width, h = 0;
  fl_measure(text.c_str(), w, h, 0);
  // Rounds up to whole lines: 20 pixels give 2, 15 give 1.
  return std::max(1, (h + kLineHeight - 1) / kLineHeight);
}

std::string kindLine(const ParameterMetadata* described, ParameterKind kind)
{
  std::string line = kind.name();
  if (described == nullptr)
    return line;
  // A unit that only repeats the kind's name is left out.
  if (!described->unit.empty() && described->unit != line)
    line += " · " + described->unit;
  if (described->range)
    line += " · " + described->range->text();
  return line;
}

Check checkValue(const EventCopy& event, const std::string& field, const std::string& text,
                 const FormulaContext* context)
{
  Check check;
  // The value is set on a copy, so a trial leaves the event's configuration as it was.
  BMessage scratch = event.configuration;
  try {
    ::setParameter(scratch, field, text, context);
    for (const std::string& w : valueWarnings(scratch, field))
      check.warnings.push_back(w);
  } catch (const HostError& e) {
    check.refusal = e.what();
  }
  return check;
}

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
  showText(line, text);
}

const FormulaContext* formulaContextOf(const DocumentEditor& editor, EventPlace event)
{
  const DemoScriptEvent* e = editor.find(event);
  return e != nullptr && e->getConfiguration() != nullptr ? e->getConfiguration()->getFormulaContext() : nullptr;
}

} // namespace inspector
