#ifndef TROVIX_MESSAGE_PARAMETER_H
#define TROVIX_MESSAGE_PARAMETER_H

#include "ParameterEditor.h"

// The editor of sub-message fields (type 'MSGG'): the name and a button that opens a nested form.
class MessageParameter : public ParameterEditor {
public:
  bool isEditorFor(BMessage* message, char* name) const override;
  BView* instantiateView(BRect frame, BMessage* message, char* name) const override;
};

#endif
