#ifndef TROVIX_PARAMETER_EDITOR_H
#define TROVIX_PARAMETER_EDITOR_H

#include "Handler.h"
#include "Rect.h"

class BMessage;
class BView;

// Makes the row of one message field in a form. Editors keep no state: one instance
// serves every form and every row. The form picks an editor by asking every registered
// one whether it is the default editor for a field, or at least can edit it.
class ParameterEditor : public BHandler {
public:
  ParameterEditor();

  virtual bool isDefaultEditorFor(BMessage* message, char* name) const;
  virtual bool isEditorFor(BMessage* message, char* name) const;
  // A new view (the caller owns it) forming the row of field `name` inside `frame`. This
  // editor shows the field name alone.
  virtual BView* instantiateView(BRect frame, BMessage* message, char* name) const;

  // The type code of field `name`; kNoSuchField when the message has no such field.
  uint32 getType(BMessage* message, char* name) const;

  static constexpr uint32 kNoSuchField = 0x8000;
};

#endif
