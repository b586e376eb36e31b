#ifndef TROVIX_STUDIO_CONTROLLER_H
#define TROVIX_STUDIO_CONTROLLER_H

#include "DocumentEditor.h"
#include "EffectColours.h"
#include "TimelineScale.h"

#include <optional>
#include <string>
#include <vector>

class Waveform;

// What the studio's parts (timeline, palette, inspector, picture) ask of the studio and
// tell it, on the FLTK thread. Every change of the document goes through here: it is
// made by the document editor, is undoable, and shows in the picture and the timeline.
class StudioController {
public:
  virtual ~StudioController() = default;

  virtual const DocumentEditor& editor() const = 0;
  virtual const EffectColours& colours() const = 0;
  virtual const Waveform& waveform() const = 0;
  virtual std::optional<TempoGrid> tempo() const = 0;
  virtual double fps() const = 0;
  // The document time of the frame on screen.
  virtual double playTime() const = 0;
  virtual const std::vector<EventPlace>& selection() const = 0;
  // The layer a key adds to: that of the last event or track clicked.
  virtual int currentLayer() const = 0;
  // The effect chosen in the palette, "" when none.
  virtual std::string chosenEffect() const = 0;

  virtual void select(const std::vector<EventPlace>& places) = 0;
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
  // A key that no part used (the window's keys: playing, editing, saving); true when used.
  virtual bool keyPressed(int key, int state) = 0;
  // A line in the status bar: what was done, or why it was refused.
  virtual void say(const std::string& text, bool refusal = false) = 0;
};

#endif
