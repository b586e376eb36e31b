#ifndef TROVIX_DOUBLE_PARAMETER_VIEW_H
#define TROVIX_DOUBLE_PARAMETER_VIEW_H

#include "ParameterEditorView.h"

// The row of a double field: a text field showing the value with "%f". A commit stores
// the text read as a single-precision number; a text that is no number ("abc", and also
// "12abc") stores nothing and the field shows the stored value again.
class DoubleParameterView : public ParameterEditorView {
public:
  DoubleParameterView(BRect frame, BMessage* message, char* name);

  void AttachedToWindow() override;
  void parameterUpdateRequested(BMessage* request) override;

  // The text field's number; 0 when its text is no number.
  float getValue() const;

private:
  bool readValue(float* value) const;
};

#endif
