#ifndef TROVIX_STRING_PARAMETER_H
#define TROVIX_STRING_PARAMETER_H

#include "ParameterEditor.h"

// The editor of string fields (type 'CSTR'): the name and a text field holding the string.
class StringParameter : public ParameterEditor {
public:
  bool isEditorFor(BMessage* message, char* name) const override;
  BView* instantiateView(BRect frame, BMessage* message, char* name) const override;
};

#endif
