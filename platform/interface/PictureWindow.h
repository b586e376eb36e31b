#ifndef TROVIX_PLATFORM_PICTURE_WINDOW_H
#define TROVIX_PLATFORM_PICTURE_WINDOW_H

// Inside the interface kit only: the FLTK window behind a BWindow. Lives in the FLTK
// thread; shows the picture its BWindow publishes, and turns the user's actions (close
// box, moving, resizing) into messages to the BWindow.
#include <FL/Fl_Double_Window.H>

#include "WindowPicture.h"

#include <atomic>
#include <memory>

class BLooper;

class PictureWindow : public Fl_Double_Window {
public:
  PictureWindow(int x, int y, int width, int height, std::shared_ptr<SharedPicture> picture,
                BLooper* owner);

  void draw() override;
  int handle(int event) override;
  void resize(int x, int y, int width, int height) override;

  // Changes made by the kit itself, not reported back as user actions.
  void place(int x, int y, int width, int height);
  void setClosable(bool closable) { fClosable = closable; }

private:
  static void closeBoxPressed(Fl_Widget* widget, void* data);

  std::shared_ptr<SharedPicture> fPicture;
  BLooper* fOwner; // outlives this window: the BWindow destroys it first
  std::atomic<bool> fClosable{true};
  bool fPlacing = false;
  bool fFieldChosen = false; // the user has clicked or tabbed into a widget
};

#endif
