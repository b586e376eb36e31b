/*
 * Holds a control's label, message and target, and ties its FLTK widget to the time the view is
 * attached to a window. Attaching creates the widget through makeWidget(), drawing moves it to the
 * view's place, and detaching or destruction removes it.
 */
#include "Control.h"

#include "Looper.h"
#include "Message.h"
#include "Messenger.h"
#include "Window.h"

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
  : BView(frame, name, resizingMode, flags), fMessage(message)
{
  // During construction this runs BControl's own version, not an override.
  SetLabel(label);
}

// The widget goes before the view: the view's own destructor no longer knows it is a
// control.
BControl::~BControl() { fWidget.destroy(); }

void BControl::SetLabel(const char* label)
{
  // Kept apart from the text so that Label() can tell a null label from an empty one.
  fHasLabel = label != nullptr;
  fLabel = label != nullptr ? label : "";
  Invalidate();
}

uint32 BControl::Command() const { return fMessage != nullptr ? fMessage->what : 0; }

void BControl::SetMessage(BMessage* message) { fMessage.reset(message); }

status_t BControl::SetTarget(BHandler* handler, BLooper* looper)
{
  if (handler != nullptr && looper != nullptr && handler->Looper() != looper)
    return B_MISMATCHED_VALUES;
  // With both arguments null the target is cleared, and Invoke() falls back to the window the view
  // is in at that moment.
  fTarget = handler != nullptr ? handler : looper;
  fTargetLooper = looper;
  return B_OK;
}

BHandler* BControl::Target(BLooper** looper) const
{
  if (looper != nullptr)
    *looper = fTarget != nullptr ? fTarget->Looper() : fTargetLooper;
  return fTarget;
}

status_t BControl::Invoke(BMessage* message)
{
  const BMessage* send = message != nullptr ? message : fMessage.get();
  if (send == nullptr)
    return B_BAD_VALUE;
  BHandler* target = fTarget;
  if (target == nullptr)
    target = Window();
  if (target == nullptr)
    return B_BAD_VALUE;
  const BMessenger messenger(target);
  if (!messenger.IsValid())
    return B_BAD_VALUE;
  return messenger.SendMessage(send);
}

void BControl::AttachedToWindow()
{
  const BMessenger reportTo(this);
  // The references stay valid because create() waits until the widget is made.
  fWidget.create(this, [this, &reportTo](int x, int y, int w, int h) {
    return makeWidget(x, y, w, h, reportTo);
  });
}

void BControl::DetachedFromWindow() { fWidget.destroy(); }

void BControl::Draw(BRect) { fWidget.follow(this); }
