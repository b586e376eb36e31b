#ifndef TROVIX_LABEL_PARAMETER_H
#define TROVIX_LABEL_PARAMETER_H

#include "ParameterEditor.h"

// Shows a field's name and, beside it, its string value, without editing. It claims no
// field, so the lookup never picks it; it serves when called directly.
class LabelParameter : public ParameterEditor {
public:
  // A row holding the name label (x 0 to 100 of the row) and the value label (from 100 on).
  BView* instantiateView(BRect frame, BMessage* message, char* name) const override;
};

#endif
