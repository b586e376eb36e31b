/*
 * Pairs a text control living in the window's thread with an FLTK input field living in the FLTK
 * thread. The two sides keep separate copies of the text: SetText pushes the control's copy to the
 * field, and a commit in the field travels back as a message that updates the control's copy and
 * invokes it. Typing alone does not change what Text() returns.
 */
#include "TextControl.h"

#include "Message.h"
#include "Messenger.h"
#include "TypeConstants.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>

#include <cmath>

namespace {

constexpr uint32 kTextCommitted = four_char_code("_TXC"); // "text": the committed text

// The field on screen. Commits go to the control's window thread as messages.
class TextField : public Fl_Input {
public:
  TextField(int x, int y, int w, int h, const BMessenger& reportTo)
    : Fl_Input(x, y, w, h), fReportTo(reportTo)
  {
    when(FL_WHEN_RELEASE); // leaving the field after a change commits it
    callback(changed, this);
  }

  int handle(int event) override
  {
    // Handled before Fl_Input sees the key; returning 1 tells FLTK that the event was used.
    if (event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
      commit(); // Enter commits even an unchanged text
      return 1;
    }
    return Fl_Input::handle(event);
  }

private:
  static void changed(Fl_Widget*, void* data) { static_cast<TextField*>(data)->commit(); }

  void commit()
  {
    BMessage message(kTextCommitted);
    message.AddString("text", value());
    fReportTo.SendMessage(&message);
    // Without this, leaving the field after Enter would commit the same text a second time.
    clear_changed();
  }

  BMessenger fReportTo;
};

} // namespace

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
                           BMessage* message, uint32 resizingMode, uint32 flags)
  : BControl(frame, name, label, message, resizingMode, flags), fText(text != nullptr ? text : "")
{
}

void BTextControl::SetText(const char* text)
{
  fText = text != nullptr ? text : "";
  // The lambda holds a reference to this local, so it relies on run() being finished with it on
  // return. Setting the text this way does not invoke the control.
  const std::string shown = fText;
  widget().run([&shown](Fl_Widget* field) { static_cast<Fl_Input*>(field)->value(shown.c_str()); });
}

float BTextControl::fieldLeft() const
{
  const char* label = Label();
  // With a label the field takes the right half: a width of 199 starts it at 99.
  return label != nullptr && label[0] != '\0' ? std::floor(Bounds().Width() / 2) : 0;
}

void BTextControl::Draw(BRect updateRect)
{
  BControl::Draw(updateRect);
  const char* label = Label();
  if (label != nullptr && label[0] != '\0')
    DrawString(label, BPoint(0, std::floor((Bounds().Height() + 1) / 2 + 4)));
}

void BTextControl::MessageReceived(BMessage* message)
{
  if (message->what != kTextCommitted) {
    BControl::MessageReceived(message);
    return;
  }
  const char* text = message->FindString("text");
  fText = text != nullptr ? text : "";
  Invoke();
}

Fl_Widget* BTextControl::makeWidget(int x, int y, int w, int h, const BMessenger& reportTo)
{
  const int left = static_cast<int>(fieldLeft());
  auto* field = new TextField(x + left, y, w - left, h, reportTo);
  // A text set before the field existed shows up here.
  field->value(fText.c_str());
  return field;
}
