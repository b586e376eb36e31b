/*
 * Makes showing a window a blocking call: Show() polls on the caller's thread while the window's
 * own thread handles the close command and hides it.
 */
#include "ModalWindow.h"

#include "Message.h"
#include "OS.h"

ModalWindow::ModalWindow(BRect frame)
  : BWindow(frame, "", B_MODAL_WINDOW, B_NOT_CLOSABLE, B_CURRENT_WORKSPACE)
{
}

void ModalWindow::Show()
{
  BWindow::Show();
  bool hidden = false;
  do {
    if (Lock()) {
      hidden = IsHidden();
      Unlock();
    } else {
      hidden = true; // the window is gone
    }
    // Sleeping after the unlock leaves the window thread free to process the close command.
    snooze(100000);
  } while (!hidden);
}

void ModalWindow::MessageReceived(BMessage* message)
{
  if (message->what == kCloseCommand)
    Hide();
  else
    BWindow::MessageReceived(message);
}
