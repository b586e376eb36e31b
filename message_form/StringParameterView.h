#ifndef TROVIX_STRING_PARAMETER_VIEW_H
#define TROVIX_STRING_PARAMETER_VIEW_H

#include "ParameterEditorView.h"

// The row of a string field (a formula, usually): a text field holding the string. A
// commit stores the text as it is, the empty text included.
class StringParameterView : public ParameterEditorView {
public:
  StringParameterView(BRect frame, BMessage* message, char* name);

  void AttachedToWindow() override;
  void parameterUpdateRequested(BMessage* request) override;

  // The text field's text, owned by the field; null before the row is attached.
  const char* getValue() const;
};

#endif
