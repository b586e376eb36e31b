/*
 * Decides which fields each editor claims and builds the matching rows. A claim compares the type
 * code from getType with one constant; the claiming editors then pass frame, message and name to a
 * row view, which reads the value only when it is attached. The base class and LabelParameter
 * build finished labels at once instead. No editor here makes a default claim, so the choice among
 * them rests on isEditorFor.
 */
#include "ParameterEditor.h"

#include "DoubleParameter.h"
#include "DoubleParameterView.h"
#include "IntegerParameter.h"
#include "IntegerParameterView.h"
#include "LabelParameter.h"
#include "Message.h"
#include "MessageParameter.h"
#include "MessageParameterView.h"
#include "StringParameter.h"
#include "StringParameterView.h"
#include "StringView.h"

namespace {

constexpr float kNameWidth = 100; // the name label reaches from the row's left edge to x 100

} // namespace

ParameterEditor::ParameterEditor() : BHandler(nullptr) {}

bool ParameterEditor::isDefaultEditorFor(BMessage*, char*) const { return false; }

bool ParameterEditor::isEditorFor(BMessage*, char*) const { return false; }

BView* ParameterEditor::instantiateView(BRect frame, BMessage*, char* name) const
{
  // This sets a coordinate, not a width: a form row runs from x 0 to 200, and its label is cut to
  // end at 100.
  frame.right = kNameWidth;
  return new BStringView(frame, name, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
}

uint32 ParameterEditor::getType(BMessage* message, char* name) const
{
  // The preset answers for a null message or name. It equals none of the type codes compared
  // below, so such a field is claimed by nobody.
  type_code type = kNoSuchField;
  if (message != nullptr && name != nullptr)
    message->GetInfo(name, &type);
  return type;
}

bool StringParameter::isEditorFor(BMessage* message, char* name) const
{
  return getType(message, name) == B_STRING_TYPE;
}

BView* StringParameter::instantiateView(BRect frame, BMessage* message, char* name) const
{
  return new StringParameterView(frame, message, name);
}

bool IntegerParameter::isEditorFor(BMessage* message, char* name) const
{
  return getType(message, name) == B_INT32_TYPE;
}

BView* IntegerParameter::instantiateView(BRect frame, BMessage* message, char* name) const
{
  return new IntegerParameterView(frame, message, name);
}

bool DoubleParameter::isEditorFor(BMessage* message, char* name) const
{
  return getType(message, name) == B_DOUBLE_TYPE;
}

BView* DoubleParameter::instantiateView(BRect frame, BMessage* message, char* name) const
{
  return new DoubleParameterView(frame, message, name);
}

bool MessageParameter::isEditorFor(BMessage* message, char* name) const
{
  return getType(message, name) == B_MESSAGE_TYPE;
}

BView* MessageParameter::instantiateView(BRect frame, BMessage* message, char* name) const
{
  return new MessageParameterView(frame, message, name);
}

// Both labels go into one transparent view covering the row; their frames are the ones
// the row would give them, moved into that view's coordinates.
BView* LabelParameter::instantiateView(BRect frame, BMessage* message, char* name) const
{
  auto* row = new BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0);
  row->SetViewColor(B_TRANSPARENT_COLOR);
  // The qualified call reuses the base class's label; an unqualified one would call this method
  // again without end.
  BView* nameLabel = ParameterEditor::instantiateView(frame, message, name);
  // A child's frame is relative to its parent. For a row at y 72 the label arrives at y 72 and is
  // moved to 0; left there it would lie below the row's own 23 pixels.
  nameLabel->MoveTo(nameLabel->Frame().left - frame.left, nameLabel->Frame().top - frame.top);
  row->AddChild(nameLabel);

  BRect valueFrame = frame;
  // A row frame of (0, 72, 200, 95) becomes (100, 72, 200, 95) and, after the offset, (100, 0,
  // 200, 23).
  valueFrame.left += kNameWidth;
  valueFrame.OffsetBy(-frame.left, -frame.top);
  // Only a string field is looked up; a field of another type gives the value label a null text.
  const char* value = message != nullptr && getType(message, name) == B_STRING_TYPE
                          ? message->FindString(name, 0)
                          : nullptr;
  row->AddChild(new BStringView(valueFrame, value, value, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW));
  return row;
}
