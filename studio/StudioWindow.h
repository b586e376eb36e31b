#ifndef TROVIX_STUDIO_WINDOW_H
#define TROVIX_STUDIO_WINDOW_H

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <string>
#include <vector>

class EffectPalette;
class Fl_Box;
class Fl_Menu_Bar;
class HelpOverlay;
class Inspector;
class PicturePane;
class QuestionBox;
class StudioController;
class TimelineView;

// A key of the studio: what it does, and the menu it is listed in.
struct StudioKey {
  int key;   // FLTK's key code: 's', FL_Left, FL_F + 1 ...
  int state; // FL_CTRL, FL_SHIFT or 0
  const char* menu;    // "&File/&Save", or null: the help lists it, no menu does
  const char* keyName; // "Ctrl+S", as the help writes it
  const char* does;
};

// Every key of the studio (StudioKeys.cpp); Studio::keyPressed does what they say.
std::vector<StudioKey> studioKeys();

// The studio's one window: the menus, the live picture with the inspector beside it, the
// effect palette and the timeline below, and a status line. It fits the screen and can be
// resized; its parts follow. On the FLTK thread.
class StudioWindow : public Fl_Double_Window {
public:
  StudioWindow(int w, int h, StudioController& studio, const std::vector<StudioKey>& keys, int frameWidth,
               int frameHeight, const std::string& documentPath);

  PicturePane& picture() { return *fPicture; }
  TimelineView& timeline() { return *fTimeline; }
  Inspector& inspector() { return *fInspector; }
  EffectPalette& palette() { return *fPalette; }

  void setStatus(const std::string& text, bool refusal);
  void toggleHelp();
  bool helpShown() const;
  // A question over the window with its answers as buttons (the first is taken with
  // Enter, the last with Escape); `answered` gets the index of the button pressed.
  void ask(const std::string& question, const std::vector<std::string>& answers, std::function<void(int)> answered);
  bool asking() const;

  // Runs when the close box is pressed.
  void onClose(std::function<void()> call) { closeRequested = std::move(call); }

  int handle(int event) override;
  void draw() override;
  void resize(int x, int y, int w, int h) override;

private:
  void layOut();
  static void menuChosen(Fl_Widget* widget, void* data);
  static void closeBoxPressed(Fl_Widget* widget, void* data);

  StudioController& studio;
  std::vector<StudioKey> keys;
  Fl_Menu_Bar* menu;
  PicturePane* fPicture;
  Inspector* fInspector;
  EffectPalette* fPalette;
  TimelineView* fTimeline;
  Fl_Box* status;
  HelpOverlay* help;
  QuestionBox* question;
  std::function<void()> closeRequested;
};

#endif
