#ifndef TROVIX_DOUBLE_PARAMETER_H
#define TROVIX_DOUBLE_PARAMETER_H

#include "ParameterEditor.h"

// The editor of double fields (type 'DBLE'): the name and a text field holding the number.
class DoubleParameter : public ParameterEditor {
public:
  bool isEditorFor(BMessage* message, char* name) const override;
  BView* instantiateView(BRect frame, BMessage* message, char* name) const override;
};

#endif
