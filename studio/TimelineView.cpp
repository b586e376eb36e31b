/*
 * Draws the document's layers and key tracks against time and turns mouse gestures into calls on
 * the studio controller. A press decides what is dragged, moves only record the pointer, and the
 * release makes the edit; seeking alone acts at once. Until then ghosts() works out where blocks
 * would land, both for the outlines and for the final edit, so the two agree. Positions pass
 * through the shared scale, which counts pixels from the right edge of the header column.
 * Document, selection and play time are read from the controller at each use.
 */
#include "TimelineView.h"

#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "StudioController.h"
#include "Waveform.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A drop lasts this long, or up to the next event when that is nearer.
constexpr double kDropSeconds = 2;

Fl_Color rgb(const BlockColour& c) { return fl_rgb_color(c.red, c.green, c.blue); }

// A block is known by its layer and start time, not by a pointer, and the start is compared with a
// tolerance because it is a floating-point number.
bool selected(const std::vector<EventPlace>& selection, int layer, double start)
{
  return std::any_of(selection.begin(), selection.end(), [&](const EventPlace& p) {
    return p.layer == layer && std::fabs(p.start - start) <= kPlaceTolerance;
  });
}

const Fl_Color kBackground = fl_rgb_color(34, 34, 38);
const Fl_Color kRowEven = fl_rgb_color(44, 44, 50);
const Fl_Color kRowOdd = fl_rgb_color(40, 40, 46);
const Fl_Color kRulerColour = fl_rgb_color(58, 58, 64);
const Fl_Color kText = fl_rgb_color(220, 220, 220);
const Fl_Color kPlayHead = fl_rgb_color(255, 70, 60);

} // namespace

TimelineView::TimelineView(int x, int y, int w, int h, StudioController& studio)
  : Fl_Widget(x, y, w, h), studio(studio)
{
  // The scale covers the track area alone, without the header column.
  fScale.setWidth(w - kHeaderWidth);
}

void TimelineView::resize(int x, int y, int w, int h)
{
  Fl_Widget::resize(x, y, w, h);
  // Fitting, paging and the right edge depend on this width, so it must follow each resize; zoom
  // and left time stay as they are.
  fScale.setWidth(w - kHeaderWidth);
}

int TimelineView::layers() const { return studio.editor().document().getNumberOfLayers(); }

int TimelineView::keyTracks() const { return static_cast<int>(studio.editor().document().getTracks().size()); }

// Layers and key tracks share one list of rows: the highest layer is row 0, layer 0 is the last of
// the layers, and the key tracks follow below.
int TimelineView::rows() const { return layers() + keyTracks(); }

// Shares the room evenly among the rows, within the least and greatest height. When even the least
// height does not fit them, the rest is reached by scrolling. An empty document counts as one row,
// which avoids a division by zero.
int TimelineView::rowHeight() const
{
  const int room = y() + h() - trackTop();
  return std::clamp(room / std::max(1, rows()), kMinRowHeight, kMaxRowHeight);
}

int TimelineView::visibleRows() const { return std::max(1, (y() + h() - trackTop()) / rowHeight()); }

void TimelineView::scrollRows(int rows)
{
  // The inner max keeps the upper limit from falling below 0 when the rows fit with room to spare.
  // With 12 rows and 8 visible, firstRow runs from 0 to 4.
  firstRow = std::clamp(firstRow + rows, 0, std::max(0, this->rows() - visibleRows()));
  redraw();
}

// Scrolls no further than needed. With 10 layers and 6 visible rows from row 0, layer 0 is row 9,
// so the view moves by 9 - 0 - 6 + 1 = 4 and shows rows 4 to 9.
void TimelineView::showLayer(int layer)
{
  const int row = layers() - 1 - layer;
  if (row < firstRow)
    scrollRows(row - firstRow);
  else if (row >= firstRow + visibleRows())
    scrollRows(row - firstRow - visibleRows() + 1);
}

// The beat strip takes room only when there is a tempo, so the sound strip and the tracks move
// down when one is set.
int TimelineView::rulerBottom() const { return y() + kRulerHeight + (studio.tempo() ? kBeatHeight : 0); }

int TimelineView::waveBottom() const { return rulerBottom() + kWaveHeight; }

int TimelineView::trackTop() const { return waveBottom(); }

// The result may lie outside the track area for times out of view; callers clip or test it.
int TimelineView::xOfTime(double t) const { return trackAreaLeft() + static_cast<int>(std::lround(fScale.xOf(t))); }

// A layer scrolled off the top gets a y above trackTop(), which callers must test for or clip.
int TimelineView::yOfLayer(int layer) const { return trackTop() + (layers() - 1 - layer - firstRow) * rowHeight(); }

int TimelineView::yOfKeyTrack(int track) const { return trackTop() + (layers() + track - firstRow) * rowHeight(); }

std::optional<int> TimelineView::keyTrackAtY(int y) const
{
  // Tested before the division, which rounds towards zero and would count pixels just above the
  // tracks as the first row.
  if (y < trackTop())
    return std::nullopt;
  const int track = (y - trackTop()) / rowHeight() + firstRow - layers();
  if (track < 0 || track >= keyTracks())
    return std::nullopt;
  return track;
}

// Finds the key nearest to x in the track at y; the height within the row does not matter.
// Starting at kKeyGrip + 1 makes a key exactly kKeyGrip pixels away count, and of two equally near
// the earlier in the list is kept.
std::optional<KeyPlace> TimelineView::keyAt(int x, int y) const
{
  const std::optional<int> track = keyTrackAtY(y);
  if (!track)
    return std::nullopt;
  const DemoProject& document = studio.editor().document();
  const KeyTrack& keys = document.getTracks()[*track];
  const Tempo tempo = document.tempoOrDefault();
  std::optional<KeyPlace> nearest;
  int nearestDistance = kKeyGrip + 1;
  for (size_t i = 0; i < keys.keys().size(); i++) {
    const int distance = std::abs(xOfTime(keys.keys()[i].seconds(tempo)) - x);
    if (distance < nearestDistance) {
      nearest = KeyPlace{*track, i};
      nearestDistance = distance;
    }
  }
  return nearest;
}

double TimelineView::timeAtX(int x) const { return fScale.timeAt(x - trackAreaLeft()); }

std::optional<int> TimelineView::layerAtY(int y) const
{
  if (y < trackTop())
    return std::nullopt;
  const int row = (y - trackTop()) / rowHeight() + firstRow;
  // Turns the row back into a layer, as yOfLayer() does the other way. Rows of key tracks give a
  // negative number and so no layer.
  const int layer = layers() - 1 - row;
  if (layer < 0 || layer >= layers())
    return std::nullopt;
  return layer;
}

// Finds the block under a point and which part of it was met. The first match in the layer's list
// is taken, so where the grips of two wide blocks meet, the one earlier in the list is hit.
std::optional<TimelineView::Hit> TimelineView::hitAt(int x, int y) const
{
  const std::optional<int> layer = layerAtY(y);
  if (!layer || x < trackAreaLeft())
    return std::nullopt;
  const double t = timeAtX(x);
  // The grip is a width in pixels, so its length in seconds shrinks as one zooms in.
  const double grip = kEdgeGrip / fScale.pixelsPerSecond();
  const DemoLayer* l = studio.editor().document().getLayer(*layer);
  for (const DemoScriptEvent* e = l->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
    const double start = e->startTime(), end = e->endTime();
    if (t < start - grip || t >= end + grip)
      continue;
    Hit hit{EventPlace{*layer, start}, start, end, Hit::Body};
    const double width = (end - start) * fScale.pixelsPerSecond();
    // A block narrower than three grips has no edges to hold, or there would be no body left to
    // move it by. It is hit only between its start and end; outside them the search goes on, as a
    // neighbour may be there.
    if (width >= 3 * kEdgeGrip) {
      if (t < start + grip)
        hit.part = Hit::StartEdge;
      else if (t >= end - grip)
        hit.part = Hit::EndEdge;
    } else if (t < start || t >= end) {
      continue;
    }
    return hit;
  }
  return std::nullopt;
}

// Collects what a time may snap to: the play head, time 0, beats, and both ends of the events that
// are at least partly in view. `withSelection` is false while blocks are dragged, true for keys
// and for effects from the palette.
SnapTargets TimelineView::snapTargets(bool withSelection) const
{
  SnapTargets targets;
  targets.fps = studio.fps();
  targets.tempo = studio.tempo();
  targets.edges.push_back(studio.playTime());
  targets.edges.push_back(0);
  const std::vector<EventPlace>& selection = studio.selection();
  const DemoProject& document = studio.editor().document();
  const double from = fScale.leftTime(), to = fScale.rightTime();
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      if (e->endTime() < from || e->startTime() > to)
        continue;
      // The events being dragged are no targets of their own.
      if (!withSelection && selected(selection, i, e->startTime()))
        continue;
      targets.edges.push_back(e->startTime());
      targets.edges.push_back(e->endTime());
    }
  }
  return targets;
}

// `free` leaves the time as it is, without even the frame grid.
double TimelineView::snapped(double t, bool free, bool withSelection) const
{
  return free ? t : snapTime(t, snapTargets(withSelection), fScale);
}

// How far a Move drag shifts the selection, in seconds and layers. `grabbed` must be set. One
// offset serves the whole group, so the distances between its blocks stay the same.
std::pair<double, int> TimelineView::moveOffset() const
{
  const double pointer = timeAtX(dragX) - timeAtX(pushX);
  // The grabbed block's start (or its end, whichever snaps nearer) leads the group.
  double by = pointer;
  if (!dragFree) {
    const SnapTargets targets = snapTargets(false);
    // Each end is snapped as if it led, then turned back into an offset. The one that differs less
    // from the pointer's own travel is taken, the start when they are equal.
    const double start = snapTime(grabbed->start + pointer, targets, fScale) - grabbed->start;
    const double end = snapTime(grabbed->end + pointer, targets, fScale) - grabbed->end;
    by = std::fabs(start - pointer) <= std::fabs(end - pointer) ? start : end;
  }
  const std::optional<int> from = layerAtY(pushY);
  const std::optional<int> to =
      layerAtY(std::clamp(dragY, trackTop(), trackTop() + (layers() - firstRow) * rowHeight() - 1));
  // Counted from the layer under the press; upwards is positive, since higher layers stand above.
  return {by, from && to ? *to - *from : 0};
}

std::vector<TimelineView::Ghost> TimelineView::ghosts() const
{
  std::vector<Ghost> shown;
  // Nothing is shown until the pointer has really moved, so a plain click neither draws an outline
  // nor edits.
  if (!grabbed || !dragMoved)
    return shown;
  const double pointer = timeAtX(dragX) - timeAtX(pushX);
  if (drag == Drag::Move) {
    const auto [by, layersBy] = moveOffset();
    for (const EventPlace& p : studio.selection()) {
      const DemoScriptEvent* e = studio.editor().find(p);
      // A place at which the editor finds no event is left out.
      if (e != nullptr)
        shown.push_back(Ghost{p.layer + layersBy, e->startTime() + by, e->endTime() + by, e->getRendererName()});
    }
  } else if (drag == Drag::StartEdge || drag == Drag::EndEdge) {
    // Pulling an edge changes the grabbed block alone, even when more are selected.
    const DemoScriptEvent* e = studio.editor().find(grabbed->place);
    if (e == nullptr)
      return shown;
    Ghost g{grabbed->place.layer, grabbed->start, grabbed->end, e->getRendererName()};
    // One frame is the least length. At 25 frames a second, a start pulled past an end at 4 s
    // stops at 3.96.
    const double frame = 1 / studio.fps();
    if (drag == Drag::StartEdge)
      g.start = std::min(snapped(grabbed->start + pointer, dragFree, false), g.end - frame);
    else
      g.end = std::max(snapped(grabbed->end + pointer, dragFree, false), g.start + frame);
    shown.push_back(g);
  }
  return shown;
}

double TimelineView::draggedKeyTime() const
{
  // The pointer's travel is added to the time the key had at the press, so the key does not jump
  // to the pointer when it was grabbed a little to one side. The sum is held at 0 or later before
  // it snaps.
  return snapped(std::max(0.0, grabbedKeyTime + timeAtX(dragX) - timeAtX(pushX)), dragFree, true);
}

// Ends a drag of blocks with at most one edit. It also runs when nothing was being dragged, and
// then only clears the state.
void TimelineView::finishDrag()
{
  const Drag ended = drag;
  drag = Drag::Idle;
  if ((ended == Drag::Move || ended == Drag::StartEdge || ended == Drag::EndEdge) && grabbed && dragMoved) {
    drag = ended; // ghosts() and moveOffset() read the drag
    // Worked out before the studio is called, because ghosts() looks the events up by the places
    // they have before the edit.
    const std::vector<Ghost> landed = ghosts();
    const auto [by, layersBy] = ended == Drag::Move ? moveOffset() : std::pair<double, int>{0, 0};
    drag = Drag::Idle;
    if (ended == Drag::Move) {
      // A block brought back to where it was makes no edit.
      if (by != 0 || layersBy != 0)
        studio.move(studio.selection(), by, layersBy);
    } else if (!landed.empty()) {
      studio.setSpan(grabbed->place, landed[0].start, landed[0].end);
    }
  }
  grabbed.reset();
  redraw();
}

int TimelineView::handle(int event)
{
  switch (event) {
  case FL_ENTER:
  case FL_LEAVE:
    // FLTK sends further mouse events for the pointer only to a widget that accepts its entry.
    return 1;
  case FL_FOCUS:
  case FL_UNFOCUS:
    redraw();
    // Accepting the focus lets the keys come here; the redraw shows or removes the frame around
    // the view.
    return 1;
  case FL_MOUSEWHEEL: {
    const int dy = Fl::event_dy();
    const int dx = Fl::event_dx();
    if (Fl::event_state(FL_CTRL)) {
      // The two factors are inverse, 1.25 * 0.8 = 1, so a step back restores the scale unless a
      // limit was met.
      fScale.zoomAt(Fl::event_x() - trackAreaLeft(), dy < 0 ? 1.25 : 0.8);
    } else if (Fl::event_state(FL_SHIFT)) {
      scrollRows(dy > 0 ? 1 : -1);
    } else {
      fScale.scrollBy((dx != 0 ? dx : dy) * 60);
    }
    redraw();
    return 1;
  }
  // Chooses the drag from where the press lands: header, ruler or sound strip, key track, empty
  // layer or block. Accepting the press makes FLTK send the moves and the release here too, even
  // when the pointer leaves the view.
  case FL_PUSH: {
    take_focus();
    const int ex = Fl::event_x(), ey = Fl::event_y();
    pushX = dragX = ex;
    pushY = dragY = ey;
    dragMoved = false;
    dragFree = Fl::event_state(FL_SHIFT) != 0;
    if (ex < trackAreaLeft())
      return 1;
    // Everything above the tracks seeks, the sound strip included.
    if (ey < trackTop()) {
      drag = Drag::Seek;
      studio.seek(std::max(0.0, timeAtX(ex)));
      return 1;
    }
    // Asked before the layers, as a key track's row belongs to no layer.
    if (const std::optional<int> track = keyTrackAtY(ey)) {
      grabbedKey = keyAt(ex, ey);
      if (grabbedKey) {
        const DemoProject& document = studio.editor().document();
        // Kept from the press, so that the drag can be measured against it.
        grabbedKeyTime = document.getTracks()[*track].keys()[grabbedKey->key].seconds(document.tempoOrDefault());
        studio.selectKey(grabbedKey);
        drag = Drag::Key;
      } else {
        studio.select({});
        if (Fl::event_clicks() > 0) // a double click adds a key there
          studio.addKey(*track, snapped(std::max(0.0, timeAtX(ex)), dragFree, true));
      }
      return 1;
    }
    const std::optional<int> layer = layerAtY(ey);
    // An empty spot makes its layer the current one too.
    if (layer)
      studio.setCurrentLayer(*layer);
    // A copy of the block's place and times, so it does not depend on the event staying where it
    // is.
    grabbed = hitAt(ex, ey);
    const bool shift = Fl::event_state(FL_SHIFT) != 0;
    if (!grabbed) {
      // With Shift the band adds to what was selected; without it the selection is cleared at
      // once, so a click on an empty spot deselects.
      bandBefore = shift ? studio.selection() : std::vector<EventPlace>{};
      if (!shift)
        studio.select({});
      drag = Drag::Band;
      return 1;
    }
    const EventPlace place = grabbed->place;
    std::vector<EventPlace> selection = studio.selection();
    const bool was = selected(selection, place.layer, place.start);
    // Shift-click toggles the block. One just added can be dragged with the others straight away;
    // one just removed must not be, so its drag is dropped.
    if (shift) {
      if (was)
        std::erase_if(selection, [&](const EventPlace& p) {
          return p.layer == place.layer && std::fabs(p.start - place.start) <= kPlaceTolerance;
        });
      else
        selection.push_back(place);
      studio.select(selection);
      dragFree = false; // Shift chose; it frees a drag only when pressed during it
      drag = was ? Drag::Idle : Drag::Move;
      if (was)
        grabbed.reset();
      return 1;
    }
    // A block that is already selected keeps the whole selection, so that the group can be dragged
    // by any of its blocks.
    if (!was)
      studio.select({place});
    drag = grabbed->part == Hit::StartEdge ? Drag::StartEdge
           : grabbed->part == Hit::EndEdge ? Drag::EndEdge
                                           : Drag::Move;
    return 1;
  }
  case FL_DRAG: {
    dragX = Fl::event_x();
    dragY = Fl::event_y();
    // Up to 2 pixels count as an unsteady click. Once set, the mark stays for the rest of the
    // drag, even if the pointer comes back.
    if (std::abs(dragX - pushX) > 2 || std::abs(dragY - pushY) > 2)
      dragMoved = true;
    if (drag == Drag::Seek) {
      studio.seek(std::max(0.0, timeAtX(dragX)));
      return 1;
    }
    // Shift is followed during the drag, so snapping can be turned off and on before the release.
    // For a band it has already had its say at the press.
    if (drag != Drag::Band)
      dragFree = Fl::event_state(FL_SHIFT) != 0;
    redraw();
    return 1;
  }
  case FL_RELEASE: {
    // The last move may come with the release alone.
    dragX = Fl::event_x();
    dragY = Fl::event_y();
    if (std::abs(dragX - pushX) > 2 || std::abs(dragY - pushY) > 2)
      dragMoved = true;
    if (drag != Drag::Band && drag != Drag::Seek)
      dragFree = Fl::event_state(FL_SHIFT) != 0;
    if (drag == Drag::Seek) {
      studio.seek(std::max(0.0, timeAtX(dragX)));
      drag = Drag::Idle;
      return 1;
    }
    if (drag == Drag::Key) {
      drag = Drag::Idle;
      // A press without movement only selects the key.
      if (dragMoved && grabbedKey)
        studio.moveKey(*grabbedKey, draggedKeyTime());
      grabbedKey.reset();
      redraw();
      return 1;
    }
    if (drag == Drag::Band) {
      drag = Drag::Idle;
      // A smaller band leaves the selection as the press left it.
      if (std::abs(dragX - pushX) > 2 || std::abs(dragY - pushY) > 2) {
        // Sorted, so the band may be drawn in either direction.
        const double t0 = timeAtX(std::min(pushX, dragX)), t1 = timeAtX(std::max(pushX, dragX));
        const int y0 = std::min(pushY, dragY), y1 = std::max(pushY, dragY);
        std::vector<EventPlace> chosen = bandBefore;
        const DemoProject& document = studio.editor().document();
        for (int i = 0; i < document.getNumberOfLayers(); i++) {
          const int top = yOfLayer(i);
          if (top + rowHeight() <= y0 || top > y1)
            continue;
          for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
            // Touching a block is enough; it need not lie wholly inside. The last test keeps a
            // block selected before, with Shift, from being added twice.
            if (e->endTime() > t0 && e->startTime() < t1 && !selected(chosen, i, e->startTime()))
              chosen.push_back(EventPlace{i, e->startTime()});
          }
        }
        studio.select(chosen);
      }
      redraw();
      return 1;
    }
    finishDrag();
    return 1;
  }
  case FL_KEYBOARD:
  case FL_SHORTCUT:
    // A key that is not used returns 0, and FLTK then offers it to the window around the view.
    return studio.keyPressed(Fl::event_key(), Fl::event_state()) ? 1 : 0;
  default:
    return Fl_Widget::handle(event);
  }
}

// Keeps the play head in place while it is in view, else the middle. keepInView() then scrolls if
// the play head is out of view or too near an edge.
void TimelineView::zoom(double factor)
{
  const double x = fScale.xOf(studio.playTime());
  fScale.zoomAt(x >= 0 && x <= fScale.width() ? x : fScale.width() / 2.0, factor);
  fScale.keepInView(studio.playTime());
  redraw();
}

void TimelineView::fitDocument()
{
  // At least ten seconds, so an empty or very short document is not blown up to the greatest zoom.
  fScale.fit(0, std::max(studio.editor().document().duration(), 10.0));
  redraw();
}

void TimelineView::playHeadMoved()
{
  const double t = studio.playTime();
  // No page is turned during a drag: the press is remembered in pixels, and scrolling would change
  // the time under it.
  if (t != lastPlayHead && drag == Drag::Idle) {
    // While it plays on past the right edge, the view turns a page.
    if (t > lastPlayHead && fScale.xOf(t) > fScale.width() && fScale.xOf(lastPlayHead) <= fScale.width())
      fScale.scrollBy(fScale.width() * 0.8);
  }
  lastPlayHead = t;
  redraw();
}

// Called with screen positions while an effect is dragged in from the palette. The outline is made
// anew each time, so it vanishes when the pointer leaves the layers.
void TimelineView::dragEffect(const std::string& effect, int screenX, int screenY)
{
  incoming = effect;
  incomingGhost.reset();
  // The view's own coordinates are relative to its window, so the window's place on the screen is
  // taken off.
  const int wx = screenX - window()->x_root(), wy = screenY - window()->y_root();
  const std::optional<int> layer = layerAtY(wy);
  if (wx >= trackAreaLeft() && wx < x() + w() && wy < y() + h() && layer) {
    const double at = snapped(std::max(0.0, timeAtX(wx)), Fl::event_state(FL_SHIFT) != 0, true);
    // The length comes from roomAt(), asked for kDropSeconds, and the drop uses the same one.
    incomingGhost = Ghost{*layer, at, at + studio.roomAt(*layer, at, kDropSeconds), effect};
  }
  redraw();
}

bool TimelineView::dropEffect(const std::string& effect, int screenX, int screenY)
{
  // Run once more for the last position, so the effect lands where its outline would be drawn
  // there.
  dragEffect(effect, screenX, screenY);
  // Copied before endEffectDrag() clears it. Without an outline the drop was outside the layers:
  // nothing is added, and the caller is told so.
  const std::optional<Ghost> landed = incomingGhost;
  endEffectDrag();
  if (!landed)
    return false;
  studio.setCurrentLayer(landed->layer);
  studio.addEffect(effect, landed->layer, landed->start, landed->end - landed->start);
  return true;
}

void TimelineView::endEffectDrag()
{
  incoming.clear();
  incomingGhost.reset();
  redraw();
}

// Paints from the back to the front: the play head crosses the ruler, the sound and the tracks,
// and the header column comes last, over whatever reaches into it from the right.
void TimelineView::draw()
{
  fl_push_clip(x(), y(), w(), h());
  fl_rectf(x(), y(), w(), h(), kBackground);
  drawTracks();
  drawKeyTracks();
  drawRuler();
  drawWave();
  drawPlayHead();
  // The header column: layer numbers.
  fl_rectf(x(), y(), kHeaderWidth, h(), kRulerColour);
  fl_font(FL_HELVETICA, 11);
  fl_color(kText);
  fl_draw("time", x() + 6, y() + 14);
  if (studio.tempo())
    fl_draw("beats", x() + 6, y() + kRulerHeight + 12);
  fl_draw("sound", x() + 6, rulerBottom() + 19);
  const int current = studio.currentLayer();
  for (int layer = layers() - 1; layer >= 0; layer--) {
    const int top = yOfLayer(layer);
    // Rows that begin above the tracks are scrolled away; their labels would cover the ruler's.
    if (top < trackTop() || top >= y() + h())
      continue;
    if (layer == current)
      fl_rectf(x(), top, kHeaderWidth, rowHeight(), fl_rgb_color(80, 80, 110));
    fl_color(kText);
    fl_font(FL_HELVETICA_BOLD, 12);
    fl_draw(("L" + std::to_string(layer)).c_str(), x() + 8, top + rowHeight() / 2 + 5);
  }
  const std::vector<KeyTrack>& tracks = studio.editor().document().getTracks();
  fl_font(FL_HELVETICA, 11);
  for (int i = 0; i < keyTracks(); i++) {
    const int top = yOfKeyTrack(i);
    if (top < trackTop() || top >= y() + h())
      continue;
    fl_color(fl_rgb_color(230, 200, 120));
    // Cuts a long name at the edge of the header.
    fl_push_clip(x(), top, kHeaderWidth, rowHeight());
    fl_draw(("@" + tracks[i].name()).c_str(), x() + 4, top + rowHeight() / 2 + 4);
    fl_pop_clip();
  }
  if (Fl::focus() == this) {
    fl_color(fl_rgb_color(110, 140, 220));
    fl_rect(x(), y(), w(), h());
  }
  fl_pop_clip();
}

void TimelineView::drawRuler()
{
  const int left = trackAreaLeft();
  fl_rectf(left, y(), w() - kHeaderWidth, rulerBottom() - y(), kRulerColour);
  fl_font(FL_HELVETICA, 11);
  const double fps = studio.fps();
  for (const RulerTick& tick : fScale.secondTicks(fps)) {
    const int tx = xOfTime(tick.time);
    // The first tick may lie just left of the view, since the list starts on a whole step.
    if (tx < left || tx >= x() + w())
      continue;
    fl_color(tick.major ? kText : fl_rgb_color(140, 140, 140));
    fl_line(tx, y() + kRulerHeight - (tick.major ? 14 : 6), tx, y() + kRulerHeight - 1);
    if (tick.major) {
      fl_draw(tick.label.c_str(), tx + 3, y() + 12);
      // Frames: the number of the frame there (at the studio's rate).
      const std::string frame = "f" + std::to_string(static_cast<long long>(std::llround(tick.time * fps)));
      fl_color(fl_rgb_color(170, 170, 170));
      fl_draw(frame.c_str(), tx + 3, y() + 25);
    }
  }
  if (const std::optional<Tempo> tempo = studio.tempo()) {
    const int top = y() + kRulerHeight;
    fl_rectf(left, top, w() - kHeaderWidth, kBeatHeight, fl_rgb_color(50, 54, 70));
    for (const RulerTick& tick : fScale.beatTicks(*tempo)) {
      const int tx = xOfTime(tick.time);
      if (tx < left || tx >= x() + w())
        continue;
      fl_color(tick.major ? fl_rgb_color(200, 210, 255) : fl_rgb_color(120, 130, 170));
      fl_line(tx, top + (tick.major ? 0 : 8), tx, top + kBeatHeight - 1);
      if (!tick.label.empty())
        fl_draw(tick.label.c_str(), tx + 3, top + 12);
    }
  }
}

// Draws one vertical line for each pixel column, as high as the peak of the sound within that
// column's span of time. Short loud moments therefore stay visible when zoomed far out.
void TimelineView::drawWave()
{
  const int left = trackAreaLeft();
  const int top = rulerBottom();
  fl_rectf(left, top, w() - kHeaderWidth, kWaveHeight, fl_rgb_color(28, 36, 36));
  const Waveform& wave = studio.waveform();
  if (wave.empty())
    return;
  fl_color(fl_rgb_color(90, 190, 170));
  const int middle = top + kWaveHeight / 2;
  for (int px = 0; px < w() - kHeaderWidth; px++) {
    const double t0 = fScale.timeAt(px), t1 = fScale.timeAt(px + 1);
    const float peak = wave.peak(t0, t1);
    // A peak of 1 stops 2 pixels short of the strip's edge. Silent columns draw nothing.
    const int half = static_cast<int>(std::lround(peak * (kWaveHeight / 2 - 2)));
    if (half > 0)
      fl_line(left + px, middle - half, left + px, middle + half);
  }
}

void TimelineView::drawTracks()
{
  const int left = trackAreaLeft();
  const int right = x() + w();
  const DemoProject& document = studio.editor().document();
  const std::vector<EventPlace>& selection = studio.selection();
  // Confines rows, blocks and outlines to the track area, as some are given coordinates beyond it.
  fl_push_clip(left, trackTop(), right - left, y() + h() - trackTop());
  for (int layer = layers() - 1; layer >= 0; layer--) {
    const int top = yOfLayer(layer);
    if (top + rowHeight() < trackTop() || top >= y() + h())
      continue;
    fl_rectf(left, top, right - left, rowHeight(), layer % 2 == 0 ? kRowEven : kRowOdd);
  }
  // The document's end.
  const int endX = xOfTime(document.duration());
  fl_color(fl_rgb_color(90, 90, 100));
  fl_line_style(FL_DOT);
  fl_line(endX, trackTop(), endX, y() + h());
  // FLTK keeps a line style until it is changed, so it is reset after each use.
  fl_line_style(0);

  const double from = fScale.leftTime(), to = fScale.rightTime();
  const std::vector<Ghost> dragged = ghosts();
  fl_font(FL_HELVETICA, 12);
  for (int layer = 0; layer < document.getNumberOfLayers(); layer++) {
    const int top = yOfLayer(layer);
    if (top + rowHeight() < trackTop() || top >= y() + h())
      continue;
    for (const DemoScriptEvent* e = document.getLayer(layer)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      if (e->endTime() < from || e->startTime() > to)
        continue;
      // Ends out of view are brought to 2 pixels beyond the area: the frame's side stays hidden,
      // and coordinates stay small even at high zoom. The end is at least 2 pixels from the start,
      // so a very short event can still be seen.
      const int x0 = std::max(left - 2, xOfTime(e->startTime()));
      const int x1 = std::min(right + 2, std::max(x0 + 2, xOfTime(e->endTime())));
      const bool chosen = selected(selection, layer, e->startTime());
      // While the group is moved its blocks fade where they stand, and the outlines show where
      // they will go.
      const bool beingMoved = chosen && !dragged.empty() && drag == Drag::Move;
      const BlockColour colour = studio.colours().of(e->getRendererName());
      Fl_Color fill = rgb(colour);
      if (beingMoved)
        fill = fl_color_average(fill, kBackground, 0.4f);
      fl_rectf(x0, top + 2, x1 - x0, rowHeight() - 4, fill);
      fl_color(chosen ? FL_WHITE : fl_color_average(fill, FL_BLACK, 0.6f));
      fl_rect(x0, top + 2, x1 - x0, rowHeight() - 4);
      // A second frame inside the first makes the selection's border 2 pixels thick.
      if (chosen)
        fl_rect(x0 + 1, top + 3, x1 - x0 - 2, rowHeight() - 6);
      if (x1 - x0 > 12) {
        fl_push_clip(x0 + 3, top + 2, x1 - x0 - 6, rowHeight() - 4);
        // Dark text on light blocks, white on the others.
        const double light = (0.299 * colour.red + 0.587 * colour.green + 0.114 * colour.blue) / 255;
        fl_color(light > 0.6 ? FL_BLACK : FL_WHITE);
        // The name starts at the edge of the view when the block begins before it, so a long block
        // can still be read.
        fl_draw(e->getRendererName(), std::max(x0, left) + 4, top + rowHeight() / 2 + 5);
        fl_pop_clip();
      }
    }
  }
  // Where a drag would leave its blocks, and where a palette's effect would land.
  std::vector<Ghost> outlines = dragged;
  if (incomingGhost)
    outlines.push_back(*incomingGhost);
  for (const Ghost& g : outlines) {
    const int top = yOfLayer(g.layer);
    const int x0 = xOfTime(g.start), x1 = std::max(x0 + 2, xOfTime(g.end));
    fl_color(FL_WHITE);
    fl_line_style(FL_DASH, 2);
    fl_rect(x0, top + 2, x1 - x0, rowHeight() - 4);
    fl_line_style(0);
    // The width would be negative for the narrowest outlines, hence the max.
    fl_push_clip(x0 + 3, top + 2, std::max(0, x1 - x0 - 6), rowHeight() - 4);
    fl_draw(g.effect.c_str(), x0 + 4, top + rowHeight() / 2 + 5);
    fl_pop_clip();
  }
  // The same 2 pixels as at the release, so a band that is drawn is one that will select.
  if (drag == Drag::Band && (std::abs(dragX - pushX) > 2 || std::abs(dragY - pushY) > 2)) {
    fl_color(fl_rgb_color(150, 180, 255));
    fl_line_style(FL_DOT);
    fl_rect(std::min(pushX, dragX), std::min(pushY, dragY), std::abs(dragX - pushX), std::abs(dragY - pushY));
    fl_line_style(0);
  }
  fl_pop_clip();
}

void TimelineView::drawPlayHead()
{
  const int px = xOfTime(studio.playTime());
  if (px < trackAreaLeft() || px >= x() + w())
    return;
  fl_color(kPlayHead);
  // Two lines side by side make it 2 pixels wide.
  fl_line(px, y(), px, y() + h());
  fl_line(px + 1, y(), px + 1, y() + h());
  fl_polygon(px - 5, y(), px + 6, y(), px + 1, y() + 7);
}

// Each track of keys: its value's curve over the row (its lowest key value at the bottom,
// its highest at the top) and a diamond for each key; the selected one lit.
void TimelineView::drawKeyTracks()
{
  const DemoProject& document = studio.editor().document();
  const std::vector<KeyTrack>& tracks = document.getTracks();
  const Tempo tempo = document.tempoOrDefault();
  const std::optional<KeyPlace> chosen = studio.selectedKey();
  const int left = trackAreaLeft(), right = x() + w();
  fl_push_clip(left, trackTop(), right - left, y() + h() - trackTop());
  for (int i = 0; i < keyTracks(); i++) {
    const int top = yOfKeyTrack(i);
    if (top + rowHeight() < trackTop() || top >= y() + h())
      continue;
    const KeyTrack& track = tracks[size_t(i)];
    fl_rectf(left, top, right - left, rowHeight(), fl_rgb_color(52, 48, 40));
    // The range for a track without keys.
    double low = 0, high = 1;
    if (!track.keys().empty()) {
      low = high = track.keys().front().value;
      for (const TrackKey& key : track.keys()) {
        low = std::min(low, key.value);
        high = std::max(high, key.value);
      }
      // Keys of equal value would give a division by zero. Widened by a half each way, a constant
      // 3 runs from 2.5 to 3.5 and its line lies in the middle of the row.
      if (high - low < 1e-12) {
        low -= 0.5;
        high += 0.5;
      }
    }
    // Leaves 3 pixels free above and below. In a row 26 high with values from 0 to 10, a 5 lies at
    // top + 26 - 3 - 10 = top + 13.
    const auto yOf = [&](double v) { return top + rowHeight() - 3 - int(std::lround((v - low) / (high - low) * (rowHeight() - 6))); };
    fl_color(fl_rgb_color(200, 170, 90));
    int lastY = yOf(track.valueAt(fScale.timeAt(0)));
    // The curve is sampled every 2 pixels and joined by straight lines, which halves the calls to
    // valueAt().
    for (int px = 2; px < right - left; px += 2) {
      const int curveY = yOf(track.valueAt(fScale.timeAt(px)));
      fl_line(left + px - 2, lastY, left + px, curveY);
      lastY = curveY;
    }
    for (size_t k = 0; k < track.keys().size(); k++) {
      const bool lit = chosen && chosen->track == i && chosen->key == k;
      const bool dragged = lit && drag == Drag::Key && dragMoved;
      // A dragged key is drawn where the release would put it. The curve still follows the stored
      // keys until then.
      const int kx = xOfTime(dragged ? draggedKeyTime() : track.keys()[k].seconds(tempo));
      const int ky = top + rowHeight() / 2;
      fl_color(lit ? fl_rgb_color(255, 230, 80) : FL_WHITE);
      fl_polygon(kx, ky - 5, kx + 5, ky, kx, ky + 5, kx - 5, ky);
      fl_color(FL_BLACK);
      fl_loop(kx, ky - 5, kx + 5, ky, kx, ky + 5, kx - 5, ky);
    }
  }
  fl_pop_clip();
}
