#ifndef TROVIX_INTEGER_PARAMETER_VIEW_H
#define TROVIX_INTEGER_PARAMETER_VIEW_H

#include "ParameterEditorView.h"

// The row of a 32-bit integer field: a text field showing the value with "%d". A commit
// stores the decimal number the text holds; a text that is no number ("abc", and also
// "12abc"), or one outside the 32-bit range, stores nothing and the field shows the
// stored value again.
class IntegerParameterView : public ParameterEditorView {
public:
  IntegerParameterView(BRect frame, BMessage* message, char* name);

  void AttachedToWindow() override;
  void parameterUpdateRequested(BMessage* request) override;

  // The text field's number; 0 when its text is no number in range.
  int32 getValue() const;

private:
  bool readValue(int32* value) const;
};

#endif
