#ifndef TROVIX_MODAL_WINDOW_H
#define TROVIX_MODAL_WINDOW_H

#include "TypeConstants.h"
#include "Window.h"

// The window of a form: modal, untitled, without a close box. Show() blocks the calling
// thread until the form's "Close" button (command 'CLMO') has hidden the window.
class ModalWindow : public BWindow {
public:
  explicit ModalWindow(BRect frame);

  // Shows the window, then checks every 100000 microseconds, with the window locked,
  // whether it is hidden; returns once it is (at once when it cannot be shown at all).
  void Show();
  void MessageReceived(BMessage* message) override;

  static constexpr uint32 kCloseCommand = four_char_code("CLMO");
};

#endif
