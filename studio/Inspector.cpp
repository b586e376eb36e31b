#include "Inspector.h"

#include "DemoScriptEvent.h"
#include "InspectorParts.h"
#include "InspectorRow.h"
#include "Parameters.h"
#include "StudioController.h"

#include <FL/Fl.H>

using namespace inspector;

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
    rows.push_back(makeSpanRow(x(), y(), width, studio, event));
    if (event.configured) {
      for (const std::string& field : parameterNames(event.configuration)) {
        if (InspectorRow* row = makeParameterRow(x(), y(), width, studio, event, field, fDocumentPath))
          rows.push_back(row);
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
