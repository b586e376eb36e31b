#ifndef TROVIX_MESSAGE_FORM_H
#define TROVIX_MESSAGE_FORM_H

#include "List.h"
#include "Point.h"
#include "Rect.h"
#include "SupportDefs.h"

class BMessage;
class BView;
class ParameterEditor;

// Builds an editing form for any message: one row per field name, each made by the
// editor the registry picks for the field's type, and shows it in a modal window.
// The registry is a list of editors in registration order, owned by the form. Fill it
// (registerAllKnownEditors, registerEditor) before the first form; it has no lock and is
// only read afterwards, also from the window threads of nested forms.
class MessageForm : public BList {
public:
  MessageForm();
  ~MessageForm() override; // destroys every editor

  // Appends ParameterEditor, StringParameter, LabelParameter, IntegerParameter,
  // DoubleParameter and MessageParameter, newly made; does not clear the registry first.
  void registerAllKnownEditors();
  // Appends `editor`; the form owns it from now on.
  void registerEditor(ParameterEditor* editor);
  void unregisterAllEditors();

  // A default claim beats any plain claim, the last editor to claim wins, and a field that
  // nobody claims (or that does not exist) gets the first editor; null when the registry
  // is empty.
  ParameterEditor* findEditorFor(BMessage* message, char* name) const;

  // The whole form, 200 x 400, the "Close" button at the top and a row every 24 pixels
  // below it. The caller owns the view. Needs at least one registered editor.
  BView* buildView(BMessage* message) const;
  // The row of the field at `index` among the message's field names; null when there is no
  // such field or no editor.
  BView* buildView(BMessage* message, int32 index) const;

  // Shows the form for `message` and returns when the user has pressed "Close"; every value
  // committed meanwhile is in `message`. Without a display it returns at once, the message
  // untouched.
  void open(BMessage* message);
  // The same with the form's window at `leftTop` on the screen instead of (100, 100).
  void open(BMessage* message, BPoint leftTop);
  // Where a nested form goes so that it does not hide the form `parent` (a window's
  // frame) it was opened from: to its right when it fits on the screen, else to its left,
  // else down and to the right of it.
  static BPoint besideForm(BRect parent, BRect screen);

  static constexpr float kRowHeight = 24;
};

// The one form of the process.
extern MessageForm theEditor;
MessageForm* getMessageFormInstance();

#endif
