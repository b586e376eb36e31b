/*
 * Decides from the studio's selection what the panel shows and keeps a column of rows to match.
 * showSelection and documentChanged hand over to each other: the first rebuilds the rows when
 * other ones are needed, the second gives the existing rows new values. fShowing, fShown and
 * fShownEffect record what the rows were built for, and comparing them with the selection picks
 * between the two. Either way layOut then stacks the rows and playHeadMoved gives them the event's
 * local time.
 */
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
  // Closes the group that Fl_Group's constructor opened, so widgets made later elsewhere do not
  // land in this scroll; rebuild opens it again for its own.
  end();
  rebuild();
}

void Inspector::resize(int x, int y, int w, int h)
{
  Fl_Scroll::resize(x, y, w, h);
  // Fl_Scroll moves its children without widening them, and a new width can change how many lines
  // a text wraps to.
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

Inspector::Showing Inspector::showing() const
{
  if (studio.selectedKey())
    return Showing::Key;
  const std::vector<EventPlace>& selection = studio.selection();
  if (selection.size() == 1 && studio.editor().find(selection[0]) != nullptr)
    return Showing::Event;
  return selection.empty() ? Showing::Document : Showing::Events;
}

void Inspector::showSelection()
{
  const std::vector<EventPlace>& selection = studio.selection();
  const Showing now = showing();
  if ((now == Showing::Key || now == Showing::Document) && fShowing == now && !rows.empty()) {
    documentChanged(); // the same rows, with the document's values now
    return;
  }
  // showing() answers Event only when find succeeds for selection[0], so the pointer needs no
  // check here.
  if (now == Showing::Event && fShown && studio.editor().find(selection[0])->getRendererName() == fShownEffect) {
    // The same kind of event (it may have moved): the rows stay, with its values.
    fShown = selection[0];
    documentChanged();
    return;
  }
  fShown.reset();
  if (now == Showing::Event)
    fShown = selection[0];
  fShowing = now;
  rebuild();
}

void Inspector::rebuild()
{
  // The keyboard, when it was in a row that goes, goes back to the timeline, not to the
  // first field FLTK would give it to.
  if (Fl::focus() != nullptr && contains(Fl::focus()))
    studio.giveKeysBack();
  for (InspectorRow* r : rows) {
    remove(r);
    // Deletion waits for FLTK's event loop, so a row whose own callback led here is not freed
    // while that callback still runs.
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
  if (fShowing == Showing::Key) {
    rows.push_back(makeKeyRow(x(), y(), width, studio));
    fShownEffect.clear();
  } else if (!fShown) {
    const std::string text = selection.empty()
                                 ? "Select an event to see its parameters. Add one from the palette: drag an "
                                   "effect onto a track, or choose it and press Enter. Below: the document's tempo "
                                   "and tracks of keys."
                                 : std::to_string(selection.size()) + " events selected.";
    heading = textBox(x(), y(), width, 80, text, FL_HELVETICA, 12, kHint);
    if (selection.empty()) {
      rows.push_back(makeTempoRow(x(), y(), width, studio));
      rows.push_back(makeNewTrackRow(x(), y(), width, studio));
    }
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
  // Back to the top before layOut, which starts from yposition().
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
    // The row goes to its place first because its layOut works from x() and y(). It is laid out
    // again after taking its height, since Fl_Group's resize shifts and scales the children just
    // placed.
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
  if (showing() != fShowing) {
    showSelection();
    return;
  }
  if (!fShown) {
    for (InspectorRow* r : rows)
      r->refreshDocument();
  } else {
    DemoScriptEvent* e = studio.editor().find(*fShown);
    // The place may now hold nothing, or another effect whose parameters need other rows.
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
  // Rows count time from the event's start: with the play head at 5 s and the event at 3 s, local
  // time is 2.
  const double local = studio.playTime() - fShown->start;
  for (InspectorRow* r : rows)
    r->playHead(local);
}
