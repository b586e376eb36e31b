#ifndef TROVIX_DOCUMENT_EDITOR_H
#define TROVIX_DOCUMENT_EDITOR_H

#include "Message.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DemoLayer;
class DemoProject;
class DemoScriptEvent;

// Where an event is: its layer and its start. Starts are compared to within a
// microsecond (kPlaceTolerance), since an event's start is a sum along its layer that
// may differ from the time it was placed at in the last bits.
struct EventPlace {
  int layer = 0;
  double start = 0;
  bool operator==(const EventPlace&) const = default;
};
inline constexpr double kPlaceTolerance = 1e-6;

// All of an event: for undoing, copying and pasting.
struct EventCopy {
  int layer = 0;
  double start = 0;
  double duration = 0;
  std::string effect;    // its renderer's name, as the document keeps it
  bool configured = false;
  BMessage configuration; // the fields of its configuration
  EventPlace place() const { return EventPlace{layer, start}; }
};

// Places a new event of `duration` seconds at `at` on the layer, as `trovix add` places
// one (in a gap, or before or after the others); throws HostError (bad input) with the
// reason when an event is there already or the next one leaves less room, the layer
// unchanged then: "layer 2 already has an event at 3 s (event 5, 2 to 4 s)" (the event in
// the way as `nameOf` names it), "an event of 2 s at 3 s would overlap the next event on
// layer 2 (at most 1 s fit)".
DemoScriptEvent& placeEvent(DemoLayer& layer, double at, double duration,
                            const std::function<std::string(const DemoScriptEvent&)>& nameOf);

// A document being edited by hand: every change is made with the document's own
// operations (so overlaps are refused as `trovix add` refuses them) and is one step that
// can be undone and redone for as long as the editor lives. A change that cannot be made
// throws HostError (bad input) with the reason and leaves the document as it was.
//
// Events are named by their places; an edit answers the places of the events it made.
class DocumentEditor {
public:
  explicit DocumentEditor(std::unique_ptr<DemoProject> document);
  ~DocumentEditor();
  DocumentEditor(const DocumentEditor&) = delete;
  DocumentEditor& operator=(const DocumentEditor&) = delete;

  const DemoProject& document() const { return *fDocument; }
  DemoScriptEvent* find(EventPlace place) const; // null when no event starts there
  EventCopy copyOf(EventPlace place) const;      // throws HostError when there is none

  // A new event of the effect (by name, as `--effect` takes it) with its default
  // parameters.
  EventPlace add(int layer, double at, double duration, const std::string& effect);
  void remove(const std::vector<EventPlace>& events);
  // Moves the events together by `seconds` and `layers` (upwards).
  std::vector<EventPlace> move(const std::vector<EventPlace>& events, double seconds, int layers);
  // The event from `start` to `end` instead (an edge dragged).
  EventPlace setSpan(EventPlace event, double start, double end);
  // Two events in place of one, parting at `at`, both with its parameters.
  std::pair<EventPlace, EventPlace> split(EventPlace event, double at);
  // Copies placed so that the earliest starts at `at`, each on its own layer plus
  // `layers`.
  std::vector<EventPlace> paste(const std::vector<EventCopy>& copies, double at, int layers = 0);
  // Copies of the events right after the last of them ends.
  std::vector<EventPlace> duplicate(const std::vector<EventPlace>& events);
  // FIELD=text by the field's kind, checked as `trovix set` checks it.
  void setParameter(EventPlace event, const std::string& field, const std::string& text);
  // Any other change of the document (its soundtrack, its tempo): made by `change` on the
  // document; undone by putting the whole document back as it was. `what` names it.
  void changeDocument(const std::string& what, const std::function<void(DemoProject&)>& change);
  // The document as read anew from its file: one step too, so it can be undone.
  void replaceDocument(std::unique_ptr<DemoProject> document, const std::string& what);

  bool canUndo() const { return fDone > 0; }
  bool canRedo() const { return fDone < fHistory.size(); }
  // What the next undo or redo would change ("move 2 events"), "" when none.
  std::string undoName() const;
  std::string redoName() const;
  // Undoes or redoes the last step; answers its name ("" when there was none).
  std::string undo();
  std::string redo();
  // The places of the events the last change, undo or redo made (for a selection).
  const std::vector<EventPlace>& touched() const { return fTouched; }

  // Counts every change, undo and redo.
  uint64_t revision() const { return fRevision; }
  // The document as it is now is the one in its file; modified() until it changes.
  void markSaved();
  bool modified() const;

  // The document as its file holds it (flattened); for copies (the player's) and saving.
  std::string bytes() const;

private:
  struct Step {
    std::string what;
    std::vector<EventCopy> before, after; // events taken away and put in
    std::string documentBefore, documentAfter; // a whole-document step
    uint64_t id = 0;
  };

  // Takes `before` away and puts `after` in; on a failure, puts everything back and
  // throws. Answers the places `after` got.
  std::vector<EventPlace> exchange(const std::vector<EventCopy>& before, std::vector<EventCopy>& after);
  std::vector<EventPlace> record(const std::string& what, std::vector<EventCopy> before, std::vector<EventCopy> after);
  // Puts a step made on top of the history (the steps undone before it go).
  void push(Step step);
  void replay(Step& step, bool forward);
  void takeAway(const EventCopy& copy);
  EventPlace putIn(EventCopy& copy);
  void restoreDocument(const std::string& bytes);
  DemoLayer& layerAt(int layer) const;
  std::vector<EventCopy> copiesOf(const std::vector<EventPlace>& events) const;

  std::unique_ptr<DemoProject> fDocument;
  std::vector<Step> fHistory;
  size_t fDone = 0; // steps of the history applied
  uint64_t fNextId = 1;
  uint64_t fSavedId = 0; // the id of the last applied step when saved (0: none)
  uint64_t fRevision = 0;
  std::vector<EventPlace> fTouched;
};

#endif
