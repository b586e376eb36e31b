#ifndef TROVIX_MESSAGE_PARAMETER_VIEW_H
#define TROVIX_MESSAGE_PARAMETER_VIEW_H

#include "ParameterEditorView.h"

// The row of a sub-message field: a "..." button. Pressing it edits a copy of the
// sub-message in a nested form, on this row's window thread, and puts the copy back into
// the field when that form is closed.
class MessageParameterView : public ParameterEditorView {
public:
  MessageParameterView(BRect frame, BMessage* message, char* name);

  void AttachedToWindow() override;
  void parameterUpdateRequested(BMessage* request) override;
};

#endif
