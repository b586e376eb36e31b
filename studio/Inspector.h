#ifndef TROVIX_INSPECTOR_H
#define TROVIX_INSPECTOR_H

#include "DocumentEditor.h"

#include <FL/Fl_Scroll.H>

#include <optional>
#include <string>
#include <vector>

class InspectorRow;
class StudioController;

// The parameters of the selected event: its span and layer, then each parameter with its
// meaning, unit and range from the add-on's metadata and an editor of its kind: a text
// field as wide as the panel for formulas (checked as it is typed, with the reason and
// the advice `trovix set` gives, and a plot of its value over the event), a colour
// chooser for colours, a file chooser for pictures (named relative to the document), a
// list for choices. Nothing is stored until a value is accepted (Enter, or the choice
// made); Escape puts the stored value back. On the FLTK thread.
class Inspector : public Fl_Scroll {
public:
  Inspector(int x, int y, int w, int h, StudioController& studio, std::string documentPath);

  // Shows the event at `place`, or what the selection is when it is not one event.
  void showSelection();
  // The document changed (an edit, an undo, a reload): the rows show its values, those
  // being typed into stay as typed.
  void documentChanged();
  void playHeadMoved();
  // Places the rows again (a row grew or shrank).
  void layOut();
  void resize(int x, int y, int w, int h) override;

  // The row of a parameter (for tests); null when it is not shown.
  InspectorRow* row(const std::string& field) const;
  std::optional<EventPlace> shownEvent() const { return fShown; }
  const std::string& documentPath() const { return fDocumentPath; }

private:
  void rebuild();

  StudioController& studio;
  const std::string fDocumentPath;
  // What the rows show: one event, several, a key of a track, or (nothing selected) the
  // document's own values.
  enum class Showing { Document, Event, Events, Key };
  Showing showing() const;
  Showing fShowing = Showing::Document;
  std::optional<EventPlace> fShown;
  std::string fShownEffect;
  std::vector<InspectorRow*> rows; // children of the scroll
  Fl_Widget* heading = nullptr;
};

#endif
