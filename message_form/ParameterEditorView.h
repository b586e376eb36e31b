#ifndef TROVIX_PARAMETER_EDITOR_VIEW_H
#define TROVIX_PARAMETER_EDITOR_VIEW_H

#include "TypeConstants.h"
#include "View.h"

#include <string>

class BMessage;

// One editable row of a form: the field name at the left (x 0 to 100) and, once the row is
// attached to a window, an edit control at the right. When the control commits it sends
// a 'meup' message to the row, which writes the control's value into the edited message
// at once, in place.
class ParameterEditorView : public BView {
public:
  // `message` is not owned and must outlive the view; `name` is copied.
  ParameterEditorView(BRect frame, BMessage* message, char* name);

  void MessageReceived(BMessage* message) override;
  void Draw(BRect updateRect) override;
  // Gives the control the row's width but the name's 100 pixels.
  void FrameResized(float width, float height) override;

  // Writes the control's value back into the edited message; nothing here.
  virtual void parameterUpdateRequested(BMessage* request);

  // A new 'meup' message for a control to send; the control owns it.
  BMessage* instantiateUpdateMessage() const;

  static constexpr uint32 kUpdateCommand = four_char_code("meup");
  static constexpr float kNameWidth = 100; // the name's part of the row, from its left edge

protected:
  BMessage* editedMessage() const { return fMessage; }
  const char* fieldName() const { return fName.c_str(); }
  BView* control() const { return fControl; }
  // The control's frame in this view: the bounds with the left 100 pixels left to the name.
  BRect controlFrame() const;
  // Steps 3 to 5 of attaching: keep the control, add it as a child, aim it at this row.
  void adoptControl(BView* control);

private:
  BMessage* fMessage;
  std::string fName;
  BView* fControl = nullptr; // a child, destroyed with the view
};

#endif
