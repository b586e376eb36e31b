#ifndef TROVIX_PICTURE_PANE_H
#define TROVIX_PICTURE_PANE_H

#include "Playback.h"

#include <FL/Fl_Widget.H>

#include <functional>
#include <string>
#include <vector>

// The live picture of the studio: the frames of the playback, scaled to fit the pane with
// their shape kept, and the playback's message line over the bottom of the picture. On the
// FLTK thread.
class PicturePane : public Fl_Widget, public PlaybackView {
public:
  PicturePane(int x, int y, int w, int h, int frameWidth, int frameHeight);

  void showFrame(std::vector<unsigned char>&& rgb) override;
  void setTimeline(const TimelineBlocks& timeline, double from, double to) override;
  void setPosition(double fraction) override;
  void setMessage(const std::string& text) override;
  void setTitle(const std::string& text) override;

  // Runs when the playback's title changes (the window shows it) and when the frame on
  // screen changes (the timeline's play head follows).
  void onTitle(std::function<void(const std::string&)> call) { titleChanged = std::move(call); }
  void onFrame(std::function<void()> call) { frameChanged = std::move(call); }
  // Runs when the pane is clicked (it gives the keyboard to the window's parts).
  void onClick(std::function<void()> call) { clicked = std::move(call); }

  void draw() override;
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

  // The frame as last shown (rendered size), for tests and screenshots.
  const std::vector<unsigned char>& frame() const { return rendered; }

private:
  void rescale();

  const int frameWidth;
  const int frameHeight;
  std::vector<unsigned char> rendered; // at the frame's size
  std::vector<unsigned char> shown;    // scaled to the pane
  int shownWidth = 0;
  int shownHeight = 0;
  std::string message;
  std::function<void(const std::string&)> titleChanged;
  std::function<void()> frameChanged;
  std::function<void()> clicked;
};

#endif
