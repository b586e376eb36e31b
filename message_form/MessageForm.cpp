/*
 * Builds and shows a modal form for editing a message, with the registry of editors kept in the
 * list itself. open() makes a window, fills it through buildView() and blocks in Show() until the
 * form is closed. buildView() goes through the message's field names and lets findEditorFor() pick
 * who makes each row. Nested forms use the same instance, so one registry decides the rows at
 * every level.
 */
#include "MessageForm.h"

#include "Button.h"
#include "DoubleParameter.h"
#include "IntegerParameter.h"
#include "LabelParameter.h"
#include "Message.h"
#include "MessageParameter.h"
#include "ModalWindow.h"
#include "ParameterEditor.h"
#include "StringParameter.h"
#include "View.h"

MessageForm theEditor;

MessageForm* getMessageFormInstance() { return &theEditor; }

MessageForm::MessageForm() : BList(20) {}

MessageForm::~MessageForm() { unregisterAllEditors(); }

void MessageForm::registerAllKnownEditors()
{
  // This one must stay first: findEditorFor() falls back on the first item, and it shows just the
  // field name.
  registerEditor(new ParameterEditor());
  registerEditor(new StringParameter());
  registerEditor(new LabelParameter());
  registerEditor(new IntegerParameter());
  registerEditor(new DoubleParameter());
  registerEditor(new MessageParameter());
}

void MessageForm::registerEditor(ParameterEditor* editor)
{
  if (editor != nullptr)
    AddItem(editor);
}

void MessageForm::unregisterAllEditors()
{
  while (!IsEmpty())
    delete static_cast<ParameterEditor*>(RemoveItem(static_cast<int32>(0)));
}

ParameterEditor* MessageForm::findEditorFor(BMessage* message, char* name) const
{
  ParameterEditor* defaultHit = nullptr;
  ParameterEditor* plainHit = nullptr;
  // No early exit: a later claim overwrites an earlier one, so registration order sets the
  // precedence.
  for (int32 i = 0; i < CountItems(); i++) {
    auto* editor = static_cast<ParameterEditor*>(ItemAt(i));
    if (editor->isDefaultEditorFor(message, name))
      defaultHit = editor;
    if (editor->isEditorFor(message, name))
      plainHit = editor;
  }
  if (defaultHit != nullptr)
    return defaultHit;
  if (plainHit != nullptr)
    return plainHit;
  return static_cast<ParameterEditor*>(FirstItem());
}

BView* MessageForm::buildView(BMessage* message) const
{
  auto* form = new BView(BRect(0, 0, 200, 400), "MessageFrame", B_FOLLOW_ALL, 0);
  form->SetViewColor(216, 216, 216, 255);
  // A null message counts as having no fields, which leaves a form with just the button.
  const int32 count = message != nullptr ? message->CountNames(B_ANY_TYPE) : 0;
  for (int32 i = 0; i < count; i++) {
    if (BView* row = buildView(message, i))
      form->AddChild(row);
  }
  form->AddChild(new BButton(BRect(0, 0, 200, 16), nullptr, "Close",
                             new BMessage(ModalWindow::kCloseCommand), B_FOLLOW_LEFT | B_FOLLOW_TOP,
                             B_WILL_DRAW | B_NAVIGABLE));
  return form;
}

BPoint MessageForm::besideForm(BRect parent, BRect screen)
{
  constexpr float kGap = 8;
  const float width = parent.Width();
  // For a parent from x = 100 to 300 on a screen ending at 1023, 300 + 8 + 200 = 508 fits, and the
  // form starts at 309, leaving pixels 301 to 308 free.
  if (parent.right + kGap + width <= screen.right)
    return BPoint(parent.right + 1 + kGap, parent.top);
  if (parent.left - kGap - width >= screen.left)
    return BPoint(parent.left - kGap - 1 - width, parent.top);
  // No room at either side: down and to the right, so the parent's rows above still show.
  return BPoint(parent.left + 2 * kRowHeight, parent.top + 2 * kRowHeight);
}

BView* MessageForm::buildView(BMessage* message, int32 index) const
{
  char* name = nullptr;
  type_code type = 0;
  if (message == nullptr || message->GetInfo(B_ANY_TYPE, index, &name, &type) != B_OK)
    return nullptr;
  ParameterEditor* editor = findEditorFor(message, name);
  if (editor == nullptr)
    return nullptr;
  // Edges are inclusive: row 0 covers y 24 to 47 and row 1 covers 48 to 71, below the button's 0
  // to 16.
  const BRect frame(0, kRowHeight * index + 24, 200, kRowHeight * index + 47);
  return editor->instantiateView(frame, message, name);
}

void MessageForm::open(BMessage* message) { open(message, BPoint(100, 100)); }

void MessageForm::open(BMessage* message, BPoint leftTop)
{
  auto* window = new ModalWindow(BRect(leftTop.x, leftTop.y, leftTop.x + 200, leftTop.y + 400));
  window->AddChild(buildView(message));
  window->Show();
  // Quit() has to be called with the window locked. It also destroys the window and its views, so
  // no delete follows and the pointer is dead afterwards.
  window->Lock();
  window->Quit();
}
