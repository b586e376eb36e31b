/*
 * Implements the rows that tie a control to one field of a message. When a row is attached it
 * reads the field, builds its control and hands it to adoptControl, which makes the row the
 * control's target. A commit comes back through MessageReceived to parameterUpdateRequested, which
 * writes to the edited message through the stored pointer. The control is null until the row is
 * attached, so code that reads it tests for that first.
 */
#include "ParameterEditorView.h"

#include "Button.h"
#include "DoubleParameterView.h"
#include "IntegerParameterView.h"
#include "Message.h"
#include "MessageForm.h"
#include "MessageParameterView.h"
#include "StringParameterView.h"
#include "TextControl.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32 kControlResizing = B_FOLLOW_LEFT | B_FOLLOW_TOP;
constexpr uint32 kControlFlags = B_WILL_DRAW | B_NAVIGABLE;

// The cast is unchecked, so it suits only the double, integer and string rows, whose control is a
// BTextControl; the sub-message row holds a BButton.
BTextControl* textOf(BView* control) { return static_cast<BTextControl*>(control); }

std::string formatted(const char* format, double value)
{
  char text[400]; // "%f" of the largest double has 309 digits before the point
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string formatted(int32 value)
{
  // The longest text is "-2147483648", 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return text;
}

} // namespace

// --- ParameterEditorView --------------------------------------------------------------

ParameterEditorView::ParameterEditorView(BRect frame, BMessage* message, char* name)
  : BView(frame, nullptr, B_FOLLOW_LEFT_RIGHT, B_WILL_DRAW),
    fMessage(message),
    fName(name != nullptr ? name : "")
{
}

void ParameterEditorView::MessageReceived(BMessage* message)
{
  // The row is the control's target, so a commit arrives here and not at the window.
  if (message->what == kUpdateCommand)
    parameterUpdateRequested(message);
  else
    BView::MessageReceived(message);
}

void ParameterEditorView::Draw(BRect) { DrawString(fName.c_str(), BPoint(2, 8)); }

void ParameterEditorView::parameterUpdateRequested(BMessage*) {}

BMessage* ParameterEditorView::instantiateUpdateMessage() const { return new BMessage(kUpdateCommand); }

BRect ParameterEditorView::controlFrame() const
{
  BRect rect = Bounds();
  rect.left += 100;
  return rect;
}

void ParameterEditorView::adoptControl(BView* control)
{
  fControl = control;
  AddChild(control);
  // A handler can be a message target only once it belongs to a window. This is why the rows build
  // their controls in AttachedToWindow and not in the constructor.
  static_cast<BControl*>(control)->SetTarget(this);
}

// --- DoubleParameterView --------------------------------------------------------------

DoubleParameterView::DoubleParameterView(BRect frame, BMessage* message, char* name)
  : ParameterEditorView(frame, message, name)
{
}

void DoubleParameterView::AttachedToWindow()
{
  if (control() != nullptr)
    return; // attached once more: the control is there already
  // The 0 is an index, not a default: a field with several values shows its first, and the Replace
  // call without an index writes that same one.
  const std::string text = formatted("%f", editedMessage()->FindDouble(fieldName(), 0));
  adoptControl(new BTextControl(controlFrame(), nullptr, nullptr, text.c_str(),
                                instantiateUpdateMessage(), kControlResizing, kControlFlags));
}

bool DoubleParameterView::readValue(float* value) const
{
  // sscanf returns 1 only if a number was converted; "abc" gives 0 and an empty text gives EOF,
  // and both count as no number.
  return control() != nullptr && std::sscanf(textOf(control())->Text(), "%f", value) == 1;
}

float DoubleParameterView::getValue() const
{
  float value = 0;
  // A typed 0 and an unreadable text both give 0 here, so the commit below calls readValue
  // directly to tell them apart.
  return readValue(&value) ? value : 0;
}

void DoubleParameterView::parameterUpdateRequested(BMessage*)
{
  float value = 0;
  if (readValue(&value)) {
    editedMessage()->ReplaceDouble(fieldName(), value);
  } else if (control() != nullptr) {
    // Typing "abc" over a stored 2.5 leaves the message alone and brings back "2.500000".
    const std::string text = formatted("%f", editedMessage()->FindDouble(fieldName(), 0));
    textOf(control())->SetText(text.c_str());
  }
}

// --- IntegerParameterView -------------------------------------------------------------

IntegerParameterView::IntegerParameterView(BRect frame, BMessage* message, char* name)
  : ParameterEditorView(frame, message, name)
{
}

void IntegerParameterView::AttachedToWindow()
{
  // A second attachment must keep the existing control, or the row would get another one on top of
  // it.
  if (control() != nullptr)
    return;
  const std::string text = formatted(editedMessage()->FindInt32(fieldName(), 0));
  adoptControl(new BTextControl(controlFrame(), nullptr, nullptr, text.c_str(),
                                instantiateUpdateMessage(), kControlResizing, kControlFlags));
}

// Reads what "%d" reads: white space, a sign and decimal digits; the rest is ignored.
// Unlike "%d", a number outside the 32-bit range is refused instead of wrapping.
bool IntegerParameterView::readValue(int32* value) const
{
  if (control() == nullptr)
    return false;
  const char* text = textOf(control())->Text();
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so a leftover ERANGE would make a valid
  // number look out of range.
  errno = 0;
  const long long number = std::strtoll(text, &end, 10);
  // An unmoved end pointer means no digits, as with "" or "abc". "3000000000" fits a long long and
  // is refused by the INT32_MAX test, while a number too long even for long long is reported as
  // ERANGE.
  if (end == text || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
    return false;
  *value = static_cast<int32>(number);
  return true;
}

int32 IntegerParameterView::getValue() const
{
  int32 value = 0;
  return readValue(&value) ? value : 0;
}

void IntegerParameterView::parameterUpdateRequested(BMessage*)
{
  int32 value = 0;
  if (readValue(&value)) {
    editedMessage()->ReplaceInt32(fieldName(), value);
  } else if (control() != nullptr) {
    // After a refused "3000000000" the field goes back to the number still held in the message.
    const std::string text = formatted(editedMessage()->FindInt32(fieldName(), 0));
    textOf(control())->SetText(text.c_str());
  }
}

// --- StringParameterView --------------------------------------------------------------

StringParameterView::StringParameterView(BRect frame, BMessage* message, char* name)
  : ParameterEditorView(frame, message, name)
{
}

void StringParameterView::AttachedToWindow()
{
  if (control() != nullptr)
    return;
  adoptControl(new BTextControl(controlFrame(), nullptr, nullptr,
                                editedMessage()->FindString(fieldName(), 0),
                                instantiateUpdateMessage(), kControlResizing, kControlFlags));
}

const char* StringParameterView::getValue() const
{
  return control() != nullptr ? textOf(control())->Text() : nullptr;
}

void StringParameterView::parameterUpdateRequested(BMessage*)
{
  // The pointer is null only while there is no control. A cleared field gives a pointer to an
  // empty text, which passes this test and is stored.
  if (const char* text = getValue())
    editedMessage()->ReplaceString(fieldName(), text);
}

// --- MessageParameterView -------------------------------------------------------------

MessageParameterView::MessageParameterView(BRect frame, BMessage* message, char* name)
  : ParameterEditorView(frame, message, name)
{
}

void MessageParameterView::AttachedToWindow()
{
  if (control() != nullptr)
    return;
  // The button carries the same update message as the text fields, so a press takes the path of a
  // commit.
  adoptControl(new BButton(controlFrame(), nullptr, "...", instantiateUpdateMessage(),
                           kControlResizing, kControlFlags));
}

// Runs on this row's window thread, which the nested form blocks until it is closed.
void MessageParameterView::parameterUpdateRequested(BMessage*)
{
  // FindMessage fills a separate object, so edits made in the nested form reach the field only
  // through ReplaceMessage. Because open() blocks, the copy is put back after the user has
  // finished, and this local object outlives the nested rows that point to it.
  BMessage workingCopy;
  editedMessage()->FindMessage(fieldName(), &workingCopy);
  getMessageFormInstance()->open(&workingCopy);
  editedMessage()->ReplaceMessage(fieldName(), &workingCopy);
}
