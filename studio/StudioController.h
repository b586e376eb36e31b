#ifndef TROVIX_STUDIO_CONTROLLER_H
#define TROVIX_STUDIO_CONTROLLER_H

#include "DocumentEditor.h"
#include "KeyTrack.h"
#include "EffectColours.h"
#include "TimelineScale.h"

#include <optional>
#include <string>
#include <vector>

class Waveform;

// A key of a track of the document: the track's index and the key's among its keys (in
// the order of their times).
struct KeyPlace {
  int track = 0;
  size_t key = 0;
  bool operator==(const KeyPlace&) const = default;
};

// What the studio's parts (timeline, palette, inspector, picture) ask of the studio and
// tell it, on the FLTK thread. Every change of the document goes through here: it is
// made by the document editor, is undoable, and shows in the picture and the timeline.
class StudioController {
public:
  virtual ~StudioController() = default;

  virtual const DocumentEditor& editor() const = 0;
  virtual const EffectColours& colours() const = 0;
  virtual const Waveform& waveform() const = 0;
  // The document's tempo, when it has one.
  virtual std::optional<Tempo> tempo() const = 0;
  virtual double fps() const = 0;
  // The document time of the frame on screen.
  virtual double playTime() const = 0;
  virtual const std::vector<EventPlace>& selection() const = 0;
  // The layer a key adds to: that of the last event or track clicked.
  virtual int currentLayer() const = 0;
  // The effect chosen in the palette, "" when none.
  virtual std::string chosenEffect() const = 0;

  virtual void select(const std::vector<EventPlace>& places) = 0;
  // The key selected instead of events, if any.
  virtual std::optional<KeyPlace> selectedKey() const = 0;
  virtual void selectKey(std::optional<KeyPlace> key) = 0;
  virtual void setCurrentLayer(int layer) = 0;
  virtual void seek(double t) = 0;
  virtual void move(const std::vector<EventPlace>& events, double seconds, int layers) = 0;
  virtual void setSpan(EventPlace event, double start, double end) = 0;
  virtual void addEffect(const std::string& effect, int layer, double at, double duration) = 0;
  // How long an event at `at` on the layer may last, up to `wanted`: up to the next
  // event; `wanted` where there is none or it is over an event (the add is then refused
  // with the reason).
  virtual double roomAt(int layer, double at, double wanted) const = 0;
  // False, and why, when the value is refused; the document is then as it was.
  virtual bool setParameter(EventPlace event, const std::string& field, const std::string& text,
                            std::string* why) = 0;
  // Tracks of keys: a key added at a time (the track's value there), moved, changed,
  // removed; a track added; the tempo set (none: removed). False, and why, when refused.
  virtual void addKey(int track, double seconds) = 0;
  virtual void moveKey(KeyPlace key, double seconds) = 0;
  virtual bool setKey(KeyPlace key, const TrackKey& changed, std::string* why) = 0;
  virtual bool addTrack(const std::string& name, std::string* why) = 0;
  virtual bool setTempo(const std::optional<Tempo>& tempo, std::string* why) = 0;
  // A key that no part used (the window's keys: playing, editing, saving); true when used.
  virtual bool keyPressed(int key, int state) = 0;
  // The keyboard back to the timeline, where the studio's keys work (after a question, or
  // when the field that had it goes).
  virtual void giveKeysBack() = 0;
  // A line in the status bar: what was done, or why it was refused.
  virtual void say(const std::string& text, bool refusal = false) = 0;
};

#endif
