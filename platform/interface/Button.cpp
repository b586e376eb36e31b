/*
 * Shows a push button and turns a press into the control's message. FLTK calls pressed() in its
 * own thread, which only sends kButtonPressed to the view; MessageReceived() then calls Invoke()
 * in the view's looper.
 */
#include "Button.h"

#include "Message.h"
#include "Messenger.h"
#include "TypeConstants.h"

#include <FL/Fl_Button.H>

#include <string>

namespace {

constexpr uint32 kButtonPressed = four_char_code("_BTP");

class PushButton : public Fl_Button {
public:
  PushButton(int x, int y, int w, int h, const BMessenger& reportTo)
    : Fl_Button(x, y, w, h), fReportTo(reportTo)
  {
    callback(pressed, this);
  }

private:
  static void pressed(Fl_Widget*, void* data)
  {
    static_cast<PushButton*>(data)->fReportTo.SendMessage(kButtonPressed);
  }

  // The widget's own copy, because the messenger passed to makeWidget() is a local of the
  // attaching call.
  BMessenger fReportTo;
};

} // namespace

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
  : BControl(frame, name, label, message, resizingMode, flags)
{
}

void BButton::SetLabel(const char* label)
{
  BControl::SetLabel(label);
  // Capturing this by reference works because run() waits for the task. Without a widget run()
  // does nothing, and makeWidget() picks up the stored label later.
  const std::string shown = label != nullptr ? label : "";
  widget().run([&shown](Fl_Widget* button) {
    button->copy_label(shown.c_str());
    button->redraw();
  });
}

void BButton::MessageReceived(BMessage* message)
{
  if (message->what == kButtonPressed)
    Invoke();
  else
    BControl::MessageReceived(message);
}

Fl_Widget* BButton::makeWidget(int x, int y, int w, int h, const BMessenger& reportTo)
{
  auto* button = new PushButton(x, y, w, h, reportTo);
  button->copy_label(Label() != nullptr ? Label() : "");
  button->labelsize(12);
  return button;
}
