#ifndef TROVIX_INTEGER_PARAMETER_H
#define TROVIX_INTEGER_PARAMETER_H

#include "ParameterEditor.h"

// The editor of 32-bit integer fields (type 'LONG'): the name and a text field holding the number.
class IntegerParameter : public ParameterEditor {
public:
  bool isEditorFor(BMessage* message, char* name) const override;
  BView* instantiateView(BRect frame, BMessage* message, char* name) const override;
};

#endif
