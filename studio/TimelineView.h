#ifndef TROVIX_TIMELINE_VIEW_H
#define TROVIX_TIMELINE_VIEW_H

#include "DocumentEditor.h"
#include "StudioController.h"
#include "TimelineScale.h"

#include <FL/Fl_Widget.H>

#include <optional>
#include <utility>
#include <string>
#include <vector>

// The studio's timeline: a ruler of seconds and frames (and bars and beats with a tempo),
// the soundtrack's waveform under it, a track per layer, the top layer at the top, with a
// block for each event in its effect's colour, and under the layers a row for each track
// of keys with its keys and the curve of its value (double-click adds a key, a drag moves
// one). Click or drag in the ruler or the
// waveform to seek; click, shift-click or draw a rubber band to select; drag blocks to
// move them (also onto another layer) and their edges to change their spans, snapping to
// frames, beats, other events' edges and the play head (Shift: freely). The wheel scrolls,
// Ctrl+wheel zooms, Shift+wheel scrolls the tracks. On the FLTK thread.
class TimelineView : public Fl_Widget {
public:
  static constexpr int kHeaderWidth = 52;
  static constexpr int kRulerHeight = 34;
  static constexpr int kBeatHeight = 16; // the bars and beats, with a tempo
  static constexpr int kWaveHeight = 30;
  static constexpr int kMinRowHeight = 16; // tracks share the height down to this, then scroll
  static constexpr int kMaxRowHeight = 26;
  static constexpr int kEdgeGrip = 6; // pixels at a block's ends that take its edge
  static constexpr int kKeyGrip = 5;  // pixels either side of a key that take it

  TimelineView(int x, int y, int w, int h, StudioController& studio);

  void draw() override;
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

  TimelineScale& scale() { return fScale; }
  // Zoom in (factor > 1) or out about the play head; show the whole document.
  void zoom(double factor);
  void fitDocument();
  // The play head moved: keeps it in view while it plays on.
  void playHeadMoved();

  // An effect dragged from the palette, the pointer at (screenX, screenY): where it would
  // land is shown; drop() adds it there and answers whether the pointer was over a track.
  void dragEffect(const std::string& effect, int screenX, int screenY);
  bool dropEffect(const std::string& effect, int screenX, int screenY);
  void endEffectDrag();

  // The screen position of time t on layer `layer`'s track (for tests and help).
  int trackTop() const;
  int xOfTime(double t) const;
  int yOfLayer(int layer) const;
  int yOfKeyTrack(int track) const;
  int rowHeight() const;
  // Scrolls the tracks by rows; scrolls as little as needed for a layer to show.
  void scrollRows(int rows);
  void showLayer(int layer);

private:
  enum class Drag { Idle, Seek, Move, StartEdge, EndEdge, Band, Key };
  struct Hit {
    EventPlace place;
    double start = 0, end = 0;
    enum { Body, StartEdge, EndEdge } part = Body;
  };

  int layers() const;
  int keyTracks() const;
  int rows() const; // the layers' and then the tracks of keys
  int visibleRows() const;
  std::optional<int> keyTrackAtY(int y) const;
  std::optional<KeyPlace> keyAt(int x, int y) const;
  // Where a key being dragged would land.
  double draggedKeyTime() const;
  int trackAreaLeft() const { return x() + kHeaderWidth; }
  int rulerBottom() const;
  int waveBottom() const;
  // The layer whose track is at window y; nullopt above the tracks or below the last.
  std::optional<int> layerAtY(int y) const;
  std::optional<Hit> hitAt(int x, int y) const;
  double timeAtX(int x) const;
  SnapTargets snapTargets(bool withSelection) const;
  double snapped(double t, bool free, bool withSelection) const;
  // The blocks as a drag in progress would leave them.
  struct Ghost {
    int layer;
    double start, end;
    std::string effect;
  };
  std::vector<Ghost> ghosts() const;
  // The time and layers a move drag in progress moves by.
  std::pair<double, int> moveOffset() const;
  void finishDrag();

  void drawRuler();
  void drawWave();
  void drawTracks();
  void drawKeyTracks();
  void drawPlayHead();

  StudioController& studio;
  TimelineScale fScale;
  int firstRow = 0; // tracks scrolled off the top

  Drag drag = Drag::Idle;
  int pushX = 0, pushY = 0;
  int dragX = 0, dragY = 0;
  bool dragFree = false; // Shift held: no snapping
  bool dragMoved = false;
  std::optional<Hit> grabbed;
  std::optional<KeyPlace> grabbedKey;
  double grabbedKeyTime = 0;
  std::vector<EventPlace> bandBefore; // the selection a shift-band adds to

  // An effect being dragged in from the palette.
  std::string incoming;
  std::optional<Ghost> incomingGhost;
  double lastPlayHead = 0;
};

#endif
