#ifndef TROVIX_PLAYER_WINDOW_H
#define TROVIX_PLAYER_WINDOW_H

#include "EffectColours.h"
#include "Playback.h"
#include "ScaledFrame.h"
#include "TimelineBlocks.h"

#include <FL/Fl_Window.H>

#include <string>
#include <vector>

// What the player's window tells of the user's actions, on the FLTK thread.
class PlayerControls {
public:
  virtual ~PlayerControls() = default;
  // A key (FLTK's key code: FL_Left, ' ', 'q', ...).
  virtual void keyPressed(int key) = 0;
  // A click or drag in the timeline strip, at that fraction of its width (0 to 1).
  virtual void timelineClicked(double fraction) = 0;
  // The window's close box.
  virtual void closeRequested() = 0;
};

// The frame at its size and, below it, the timeline strip: the span, the events of each
// layer as blocks and the play position. A frame that would not fit on the screen with
// the strip below it is shown scaled down. Lives on the FLTK thread, as FLTK wants.
class PlayerWindow : public Fl_Window, public PlaybackView {
public:
  static constexpr int kStripHeight = 24;
  // Kept free around the window on the screen for a window manager's title bar and borders.
  static constexpr int kDecorationRoom = 48;

  // On the FLTK thread, which knows the screen.
  PlayerWindow(int frameWidth, int frameHeight, PlayerControls& controls);

  // The size the frame is shown at.
  int shownWidth() const { return shown.width; }
  int shownHeight() const { return shown.height; }

  // Shows the frame (width * height * 3 bytes); keeps the bytes.
  void showFrame(std::vector<unsigned char>&& rgb) override;
  void setTimeline(const TimelineBlocks& timeline, double from, double to) override;
  // Where the play position is in the strip, 0 to 1.
  void setPosition(double fraction) override;
  // A line shown over the frame until it is changed, empty for none: the document's
  // load error, or a notice.
  void setMessage(const std::string& text) override;
  // The window's title, changed once the window has drawn what it shows now.
  void setTitle(const std::string& text) override;

  int handle(int event) override;
  void draw() override;
  void flush() override;

private:
  PlayerWindow(int frameWidth, int frameHeight, ShownSize shownSize, PlayerControls& controls);
  static void closeBoxPressed(Fl_Widget* widget, void* data);
  void drawStrip();
  void drawMessage();

  const int frameWidth;
  const int frameHeight;
  const ShownSize shown;
  PlayerControls& controls;
  const EffectColours colours; // a colour per category, as the studio's timeline has them
  std::vector<unsigned char> frame;
  TimelineBlocks timeline;
  double from = 0;
  double to = 1;
  double playPosition = 0;
  std::string message;
  std::string title;
  bool dragging = false;
};

#endif
