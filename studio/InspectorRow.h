#ifndef TROVIX_INSPECTOR_ROW_H
#define TROVIX_INSPECTOR_ROW_H

// Inside the studio's inspector only: its rows.
#include "AddOnMetadata.h"
#include "DocumentEditor.h"

#include <FL/Fl_Group.H>

#include <string>

class StudioController;

// One row of the inspector.
class InspectorRow : public Fl_Group {
public:
  InspectorRow(int x, int y, int w, int h, std::string field);
  const std::string& field() const { return fField; }
  // The height the row needs at that width; lays its widgets out for it.
  virtual int layOut(int width) = 0;
  // The stored values are these now; a field being typed into keeps its text.
  virtual void refresh(const EventCopy&) {}
  // The same for the rows of the document's own values (a key, the tempo).
  virtual void refreshDocument() {}
  virtual void playHead(double) {}
  // The text typed into the row's field ("" when it has none), and what is said under it.
  virtual std::string typed() const { return ""; }
  virtual std::string said() const { return ""; }

protected:
  std::string fField;
};

// The row of the event's span and layer.
InspectorRow* makeSpanRow(int x, int y, int w, StudioController& studio, const EventCopy& event);
// The row of a parameter, by its kind: a text field (formulas with their plot, numbers,
// files), a choice, a colour. Null for a kind the inspector does not edit.
InspectorRow* makeParameterRow(int x, int y, int w, StudioController& studio, const EventCopy& event,
                               const std::string& field, const std::string& documentPath);
InspectorRow* makeColourRow(int x, int y, int w, StudioController& studio, const EventCopy& event,
                            const std::string& field, const ParameterMetadata* described);
// The rows of the document's own values: the selected key of a track (its time, value and
// way to the next key), the tempo, a new track.
InspectorRow* makeKeyRow(int x, int y, int w, StudioController& studio);
InspectorRow* makeTempoRow(int x, int y, int w, StudioController& studio);
InspectorRow* makeNewTrackRow(int x, int y, int w, StudioController& studio);

#endif
