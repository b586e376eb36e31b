#ifndef TROVIX_PLATFORM_CONTROL_H
#define TROVIX_PLATFORM_CONTROL_H

#include "NativeWidget.h"
#include "View.h"

#include <memory>
#include <string>

class BLooper;
class BMessenger;
class BMessage;

// A view the user acts on (a text field, a push button). It owns its invocation message;
// Invoke() sends a copy to the target: a handler (in its looper), a looper, or, with no
// target set, the window that holds the control. Without a display the control keeps its
// state and can be invoked from code; only the on-screen part is missing.
class BControl : public BView {
public:
  // Takes ownership of `message` (which may be null).
  BControl(BRect frame, const char* name, const char* label, BMessage* message,
           uint32 resizingMode, uint32 flags);
  ~BControl() override;

  const char* Label() const { return fHasLabel ? fLabel.c_str() : nullptr; }
  virtual void SetLabel(const char* label);

  BMessage* Message() const { return fMessage.get(); }
  uint32 Command() const; // the message's command, 0 without one
  void SetMessage(BMessage* message); // takes ownership

  // The handler that receives the invocation message, or `looper` itself when `handler`
  // is null. A handler that belongs to a looper other than a given `looper` is refused
  // with B_MISMATCHED_VALUES.
  status_t SetTarget(BHandler* handler, BLooper* looper = nullptr);
  BHandler* Target(BLooper** looper = nullptr) const;

  // Sends a copy of `message`, or of the control's own message when null. B_BAD_VALUE
  // when there is nothing to send or nowhere to send it.
  virtual status_t Invoke(BMessage* message = nullptr);

  void AttachedToWindow() override;
  void DetachedFromWindow() override;
  void Draw(BRect updateRect) override;

protected:
  // Makes the control's FLTK widget at (x, y, w, h) of its window; called in the FLTK
  // thread. The widget reports the user's actions with `reportTo`.
  virtual Fl_Widget* makeWidget(int x, int y, int w, int h, const BMessenger& reportTo) = 0;
  NativeWidget& widget() { return fWidget; }

private:
  std::string fLabel;
  bool fHasLabel = false;
  std::unique_ptr<BMessage> fMessage;
  BHandler* fTarget = nullptr;
  BLooper* fTargetLooper = nullptr;
  NativeWidget fWidget;
};

#endif
