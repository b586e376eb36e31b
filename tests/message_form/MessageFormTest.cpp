// The registry, the editor lookup and the form layout, checked without a display: views
// are built (and rows given their controls) without being shown.
#include "Button.h"
#include "ColorMessage.h"
#include "DoubleParameter.h"
#include "DoubleParameterView.h"
#include "IntegerParameter.h"
#include "IntegerParameterView.h"
#include "LabelParameter.h"
#include "Message.h"
#include "MessageForm.h"
#include "MessageParameter.h"
#include "MessageParameterView.h"
#include "ModalWindow.h"
#include "ParameterEditor.h"
#include "StringParameter.h"
#include "StringParameterView.h"
#include "StringView.h"
#include "TextControl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The editor and view calls take char*, so literals need the cast; nothing may write through the
// result.
char* name(const char* text) { return const_cast<char*>(text); }

// A message with one field of every kind the form knows, and some it does not.
BMessage sampleMessage()
{
  // Tests rely on the order and number of these seven fields: the form's rows follow the order in
  // which the fields are added, and the display test counts seven names.
  BMessage message;
  message.AddString("FORMULAR", "X*2");
  message.AddInt32("LAYER", -5);
  message.AddDouble("SPEED", 0.1);
  ColorMessage colour;
  message.AddMessage("FILLCOLOR", &colour);
  message.AddFloat("GAIN", 1.5f);
  message.AddBool("LOOP", true);
  message.AddInt16("SHORT", 3);
  return message;
}

// Shared by every CountedEditor in the process, so a test that reads it sets it to zero first.
int gDestroyed = 0;

// Claims every field as its default editor.
class DefaultClaimer : public ParameterEditor {
public:
  bool isDefaultEditorFor(BMessage*, char*) const override { return true; }
};

// Claims string fields, as StringParameter does.
class StringClaimer : public ParameterEditor {
public:
  bool isEditorFor(BMessage* message, char* field) const override
  {
    // Goes by the stored type of the field, so a missing field, for which getType gives its
    // preset, is not claimed.
    return getType(message, field) == B_STRING_TYPE;
  }
};

// Makes destruction visible: the registry takes plain pointers, and the counter shows when it
// deletes what they point to.
class CountedEditor : public ParameterEditor {
public:
  ~CountedEditor() override { gDestroyed++; }
};

// The tests share one process-wide form, so the registry is emptied before and after each of them.
// Editors left by one test would otherwise shift the positions and change the lookups of the next.
// Emptying also destroys the editors, so pointers to registered ones are good only until then.
class MessageFormTest : public ::testing::Test {
protected:
  void SetUp() override { form.unregisterAllEditors(); }
  void TearDown() override { form.unregisterAllEditors(); }

  MessageForm& form = *getMessageFormInstance();
};

} // namespace

TEST_F(MessageFormTest, TheInstanceIsTheOneFormWithAnEmptyRegistry)
{
  // The accessor has to hand out the global object itself; a copy would have a registry of its
  // own.
  EXPECT_EQ(getMessageFormInstance(), &theEditor);
  EXPECT_EQ(form.CountItems(), 0);
  EXPECT_EQ(form.BlockSize(), 20);
}

TEST_F(MessageFormTest, EmptyRegistryFindsNoEditorAndBuildsNoRow)
{
  BMessage message = sampleMessage();
  EXPECT_EQ(form.findEditorFor(&message, name("FORMULAR")), nullptr);
  // The two buildView overloads differ here: with an index the result is the bare row, null when
  // no editor is found, while without one there is always a form to return.
  EXPECT_EQ(form.buildView(&message, 0), nullptr);
  std::unique_ptr<BView> view(form.buildView(&message));
  ASSERT_EQ(view->CountChildren(), 1); // the close button alone
}

TEST_F(MessageFormTest, RegisterAllKnownEditorsAppendsTheSixInOrder)
{
  form.registerAllKnownEditors();
  ASSERT_EQ(form.CountItems(), 6);
  const std::vector<const std::type_info*> expected = {
      &typeid(ParameterEditor), &typeid(StringParameter), &typeid(LabelParameter),
      &typeid(IntegerParameter), &typeid(DoubleParameter), &typeid(MessageParameter)};
  for (int32 i = 0; i < 6; i++) {
    auto* editor = static_cast<ParameterEditor*>(form.ItemAt(i));
    // The list item is cast to the base class first, and typeid on the dereferenced pointer then
    // gives the class the object was created as. A wrong order shows up as a type mismatch at that
    // position.
    EXPECT_EQ(typeid(*editor), *expected[i]) << "editor " << i;
    EXPECT_EQ(editor->Name(), nullptr);
  }
}

// Which built-in editor the lookup picks for each kind of field, with one set of editors
// and with two (the second set wins).
TEST_F(MessageFormTest, LookupPicksTheEditorOfTheFieldType)
{
  // Position 0 stands for the plain ParameterEditor at the head of the list, the fallback for
  // fields that no editor claims.
  struct Case {
    const char* field;
    int32 position; // in a set of built-in editors
  };
  const Case cases[] = {
      {"FORMULAR", 1}, {"LAYER", 3}, {"SPEED", 4}, {"FILLCOLOR", 5},
      {"GAIN", 0},     {"LOOP", 0},  {"SHORT", 0}, {"MISSING", 0},
  };
  BMessage message = sampleMessage();
  // The second round adds six editors to those of the first without clearing, so the list grows
  // from 6 to 12.
  for (int sets = 1; sets <= 2; sets++) {
    form.registerAllKnownEditors();
    ASSERT_EQ(form.CountItems(), 6 * sets);
    for (const Case& c : cases) {
      // Fields nobody claims fall to the very first editor, in either case.
      const int32 expected = c.position == 0 ? 0 : 6 * (sets - 1) + c.position;
      EXPECT_EQ(form.findEditorFor(&message, name(c.field)), form.ItemAt(expected))
          << c.field << " with " << sets << " set(s)";
    }
  }
}

TEST_F(MessageFormTest, GetTypeReportsTheFieldTypeOrThePresetForMissingFields)
{
  BMessage message = sampleMessage();
  ParameterEditor editor;
  EXPECT_EQ(editor.getType(&message, name("FORMULAR")), B_STRING_TYPE);
  EXPECT_EQ(editor.getType(&message, name("FILLCOLOR")), B_MESSAGE_TYPE);
  // A missing field is no error: the result is 0x8000, which differs from the types of the fields
  // that are present.
  EXPECT_EQ(editor.getType(&message, name("MISSING")), 0x8000u);
  // LabelParameter does not claim even a string field, so the lookup does not choose it for
  // FORMULAR although it is registered after StringParameter. StringParameter makes a plain claim
  // only, which leaves room for a default editor to override it.
  EXPECT_FALSE(LabelParameter().isEditorFor(&message, name("FORMULAR")));
  EXPECT_FALSE(StringParameter().isDefaultEditorFor(&message, name("FORMULAR")));
}

TEST_F(MessageFormTest, DefaultClaimBeatsPlainClaimWhateverTheOrder)
{
  BMessage message = sampleMessage();
  for (bool first : {true, false}) {
    // Clearing here destroys the claimer of the previous round, which is why each round creates a
    // new one.
    form.unregisterAllEditors();
    auto* claimer = new DefaultClaimer();
    if (first)
      form.registerEditor(claimer);
    form.registerAllKnownEditors();
    if (!first)
      form.registerEditor(claimer);
    // The fields cover a string, an integer, a float that no built-in editor claims and a name
    // that is absent, so the default claim has to win over plain claims and over the fallback
    // alike.
    for (const char* field : {"FORMULAR", "LAYER", "GAIN", "MISSING"})
      EXPECT_EQ(form.findEditorFor(&message, name(field)), claimer)
          << field << (first ? " (claimer first)" : " (claimer last)");
  }
}

TEST_F(MessageFormTest, LastRegisteredWinsAmongPlainClaims)
{
  BMessage message = sampleMessage();
  auto* before = new StringClaimer();
  form.registerEditor(before);
  form.registerAllKnownEditors();
  // The claimer registered first sits at 0 and moves the built-in editors up by one:
  // StringParameter goes from 1 to 2, and IntegerParameter from 3 to 4.
  EXPECT_EQ(form.findEditorFor(&message, name("FORMULAR")), form.ItemAt(2)); // StringParameter
  auto* after = new StringClaimer();
  form.registerEditor(after);
  EXPECT_EQ(form.findEditorFor(&message, name("FORMULAR")), after);
  // The later claimer takes strings only, so the integer field still goes to the built-in editor.
  EXPECT_EQ(form.findEditorFor(&message, name("LAYER")), form.ItemAt(4)); // IntegerParameter
}

TEST_F(MessageFormTest, UnclaimedFieldsFallToTheFirstEditorEvenIfItClaimsOthers)
{
  BMessage message = sampleMessage();
  auto* first = new StringClaimer();
  form.registerEditor(first);
  form.registerEditor(new MessageParameter());
  // StringClaimer refuses an integer, yet it gets the field because it stands at position 0. The
  // fallback depends on position alone and does not ask the editor again.
  EXPECT_EQ(form.findEditorFor(&message, name("LAYER")), first);
  EXPECT_EQ(form.findEditorFor(&message, name("MISSING")), first);
  EXPECT_EQ(form.findEditorFor(&message, name("FILLCOLOR")), form.ItemAt(1));
}

TEST_F(MessageFormTest, UnregisterAllEditorsDestroysThem)
{
  // Earlier tests may have raised the counter, and the exact totals below need a known start.
  gDestroyed = 0;
  for (int i = 0; i < 3; i++)
    form.registerEditor(new CountedEditor());
  form.unregisterAllEditors();
  EXPECT_EQ(gDestroyed, 3);
  EXPECT_EQ(form.CountItems(), 0);
  {
    // The block ends the life of a second form without an explicit clear, so the count going from
    // 3 to 4 shows that the form's destructor destroys its editors too. The built-in editors in it
    // do not touch the counter.
    MessageForm local;
    local.registerEditor(new CountedEditor());
    local.registerAllKnownEditors();
  }
  EXPECT_EQ(gDestroyed, 4);
}

TEST_F(MessageFormTest, FormHoldsOneRowPerFieldInOrderThenTheCloseButton)
{
  form.registerAllKnownEditors();
  BMessage message = sampleMessage();
  // Rows are made per name and not per value, so the expected table below keeps seven entries.
  message.AddString("FORMULAR", "second value"); // one field, two values: one row
  std::unique_ptr<BView> view(form.buildView(&message));

  EXPECT_STREQ(view->Name(), "MessageFrame");
  EXPECT_EQ(view->Frame(), BRect(0, 0, 200, 400));
  EXPECT_EQ(view->ResizingMode(), uint32(B_FOLLOW_ALL));
  EXPECT_EQ(view->Flags(), 0u);
  EXPECT_EQ(view->ViewColor(), make_color(216, 216, 216, 255));

  struct Row {
    const std::type_info* type;
    const char* field;
  };
  // The last three fields have types without an editor of their own. They fall to ParameterEditor,
  // whose row is a plain label showing the field name.
  const Row rows[] = {
      {&typeid(StringParameterView), "FORMULAR"}, {&typeid(IntegerParameterView), "LAYER"},
      {&typeid(DoubleParameterView), "SPEED"},    {&typeid(MessageParameterView), "FILLCOLOR"},
      {&typeid(BStringView), "GAIN"},             {&typeid(BStringView), "LOOP"},
      {&typeid(BStringView), "SHORT"},
  };
  const int32 count = static_cast<int32>(std::size(rows));
  // The button is the last child although it is drawn at the top, so rows have the same index as
  // their fields.
  ASSERT_EQ(view->CountChildren(), count + 1);
  for (int32 i = 0; i < count; i++) {
    BView* row = view->ChildAt(i);
    // Row 0 starts at 24, which leaves the strip above it to the button. Row 3 runs from 24 * 3 +
    // 24 = 96 to 119, and the next begins at 120 without overlap.
    const float top = 24.0f * i + 24;
    EXPECT_EQ(typeid(*row), *rows[i].type) << "row " << i;
    // Label rows are 100 wide and carry the field name, while editor rows span the form and have
    // no name; the dynamic type decides which set of rules applies.
    if (auto* label = dynamic_cast<BStringView*>(row)) {
      EXPECT_EQ(row->Frame(), BRect(0, top, 100, top + 23)) << "row " << i;
      EXPECT_STREQ(label->Name(), rows[i].field);
      EXPECT_STREQ(label->Text(), rows[i].field);
      EXPECT_EQ(row->ResizingMode(), uint32(B_FOLLOW_LEFT | B_FOLLOW_TOP));
    } else {
      EXPECT_EQ(row->Frame(), BRect(0, top, 200, top + 23)) << "row " << i;
      EXPECT_EQ(row->Name(), nullptr);
      EXPECT_EQ(row->ResizingMode(), uint32(B_FOLLOW_LEFT_RIGHT));
      // Editor rows create their control in AttachedToWindow, which has not run for a form that
      // was only built.
      EXPECT_EQ(row->CountChildren(), 0) << "controls come with the window";
    }
    EXPECT_EQ(row->Flags(), uint32(B_WILL_DRAW));
  }

  auto* close = dynamic_cast<BButton*>(view->ChildAt(count));
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->Frame(), BRect(0, 0, 200, 16));
  EXPECT_EQ(close->Name(), nullptr);
  EXPECT_STREQ(close->Label(), "Close");
  ASSERT_NE(close->Message(), nullptr);
  EXPECT_EQ(close->Message()->what, four_char_code("CLMO"));
  EXPECT_EQ(close->Message()->CountNames(B_ANY_TYPE), 0);
  // No target is set while the view is outside a window.
  EXPECT_EQ(close->Target(), nullptr);
  EXPECT_EQ(close->ResizingMode(), uint32(B_FOLLOW_LEFT | B_FOLLOW_TOP));
  EXPECT_EQ(close->Flags(), uint32(B_WILL_DRAW | B_NAVIGABLE));
}

TEST_F(MessageFormTest, EmptyMessageGivesOnlyTheCloseButtonAndRowsFollowTheIndex)
{
  form.registerAllKnownEditors();
  BMessage empty;
  std::unique_ptr<BView> view(form.buildView(&empty));
  ASSERT_EQ(view->CountChildren(), 1);
  EXPECT_NE(dynamic_cast<BButton*>(view->ChildAt(0)), nullptr);

  BMessage many;
  for (int i = 0; i < 20; i++)
    many.AddInt32(("N" + std::to_string(i)).c_str(), i);
  std::unique_ptr<BView> row(form.buildView(&many, 17));
  // Row 17 runs from 432 to 455, past the form's bottom edge at 400. The position is computed from
  // the index alone and is not clamped or wrapped.
  EXPECT_EQ(row->Frame(), BRect(0, 24 * 17 + 24, 200, 24 * 17 + 47)); // below the form's edge
  // Valid indexes are 0 to 19, so 20 is the first one past the end; like -1 it gives null instead
  // of a view.
  EXPECT_EQ(form.buildView(&many, 20), nullptr);
  EXPECT_EQ(form.buildView(&many, -1), nullptr);
}

TEST_F(MessageFormTest, LabelParameterShowsNameAndStringValueSideBySide)
{
  BMessage message = sampleMessage();
  LabelParameter editor;
  const BRect frame(0, 48, 200, 71);
  struct Case {
    const char* field;
    const char* value; // null: no text
  };
  for (const Case& c : {Case{"FORMULAR", "X*2"}, Case{"LAYER", nullptr}}) {
    // The editor is called directly because the registry lookup would not choose it for these
    // fields. The caller owns the returned row.
    std::unique_ptr<BView> row(editor.instantiateView(frame, &message, name(c.field)));
    EXPECT_EQ(row->Frame(), frame);
    ASSERT_EQ(row->CountChildren(), 2);
    auto* nameLabel = dynamic_cast<BStringView*>(row->ChildAt(0));
    auto* valueLabel = dynamic_cast<BStringView*>(row->ChildAt(1));
    ASSERT_NE(nameLabel, nullptr);
    ASSERT_NE(valueLabel, nullptr);
    // Inside the row: the name from 0 to 100, the value from 100 to the right edge.
    EXPECT_EQ(nameLabel->ConvertToWindow(nameLabel->Bounds()), BRect(0, 48, 100, 71));
    EXPECT_EQ(valueLabel->ConvertToWindow(valueLabel->Bounds()), BRect(100, 48, 200, 71));
    EXPECT_STREQ(nameLabel->Text(), c.field);
    EXPECT_STREQ(nameLabel->Name(), c.field);
    // LAYER holds an integer, and the value label reads strings only. Its text and name are then
    // null, not empty strings, hence the separate branch.
    if (c.value == nullptr) {
      EXPECT_EQ(valueLabel->Text(), nullptr);
      EXPECT_EQ(valueLabel->Name(), nullptr);
    } else {
      EXPECT_STREQ(valueLabel->Text(), c.value);
      EXPECT_STREQ(valueLabel->Name(), c.value);
    }
    EXPECT_EQ(valueLabel->ResizingMode(), uint32(B_FOLLOW_LEFT | B_FOLLOW_TOP));
    EXPECT_EQ(valueLabel->Flags(), uint32(B_WILL_DRAW));
  }
}

// A row given its control as attaching does, then a commit of the typed text: what the
// field shows first and what it holds after.
TEST_F(MessageFormTest, TextRowsShowTheValueAndStoreTheCommittedText)
{
  // Each case uses either storedNumber or storedText, depending on type; the other one is a filler
  // that is not compared.
  struct Case {
    const char* what;
    type_code type;
    const char* shown; // the initial text
    const char* typed;
    double storedNumber;     // double and integer rows
    const char* storedText;  // string rows
    const char* shownAfter;  // the text after the commit
  };
  // Accepted text stays as typed, blanks included, while rejected text is replaced by the stored
  // value. Committing 0.100000 stores double(0.1f), about 0.1000000015, because the parsed number
  // passes through a float; 2.5 is exact in both types and hides this. For integers, 4294967296 is
  // 2 to the power 32, which would become 0 if it were cut to 32 bits, so the old -5 shows that
  // the range is checked. An empty string is a valid string value but not a number.
  const Case cases[] = {
      {"0.1 committed unchanged", B_DOUBLE_TYPE, "0.100000", "0.100000", double(0.1f), nullptr, "0.100000"},
      {"double, white space around", B_DOUBLE_TYPE, "0.100000", " 2.5 ", 2.5, nullptr, " 2.5 "},
      {"double, trailing text", B_DOUBLE_TYPE, "0.100000", "30abc", 0.1, nullptr, "0.100000"},
      {"double, no number", B_DOUBLE_TYPE, "0.100000", "abc", 0.1, nullptr, "0.100000"},
      {"double, empty", B_DOUBLE_TYPE, "0.100000", "", 0.1, nullptr, "0.100000"},
      {"integer -5 unchanged", B_INT32_TYPE, "-5", "-5", -5, nullptr, "-5"},
      {"integer, white space around", B_INT32_TYPE, "-5", " 12 ", 12, nullptr, " 12 "},
      {"integer, trailing text", B_INT32_TYPE, "-5", "12abc", -5, nullptr, "-5"},
      {"integer, no number", B_INT32_TYPE, "-5", "abc", -5, nullptr, "-5"},
      {"integer, out of range", B_INT32_TYPE, "-5", "4294967296", -5, nullptr, "-5"},
      {"integer, largest", B_INT32_TYPE, "-5", "2147483647", 2147483647, nullptr, "2147483647"},
      {"string", B_STRING_TYPE, "X*2", "Sin(X)", 0, "Sin(X)", "Sin(X)"},
      {"string, empty", B_STRING_TYPE, "X*2", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new message for each case keeps one commit from changing the start value of the next. It
    // is declared before the row, which writes into it, and therefore outlives it.
    BMessage message;
    message.AddDouble("D", 0.1);
    message.AddInt32("I", -5);
    message.AddString("S", "X*2");
    std::unique_ptr<ParameterEditorView> row;
    const BRect frame(0, 24, 200, 47);
    if (c.type == B_DOUBLE_TYPE)
      row.reset(new DoubleParameterView(frame, &message, name("D")));
    else if (c.type == B_INT32_TYPE)
      row.reset(new IntegerParameterView(frame, &message, name("I")));
    else
      row.reset(new StringParameterView(frame, &message, name("S")));
    // Called by hand in place of a window: this creates the text control, fills it from the
    // message and aims it at the row.
    row->AttachedToWindow();
    ASSERT_EQ(row->CountChildren(), 1);
    auto* field = dynamic_cast<BTextControl*>(row->ChildAt(0));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Frame(), BRect(100, 0, 200, 23));
    EXPECT_EQ(field->Name(), nullptr);
    EXPECT_EQ(field->Label(), nullptr);
    EXPECT_EQ(field->ResizingMode(), uint32(B_FOLLOW_LEFT | B_FOLLOW_TOP));
    EXPECT_EQ(field->Flags(), uint32(B_WILL_DRAW | B_NAVIGABLE));
    EXPECT_EQ(field->Target(), row.get());
    ASSERT_NE(field->Message(), nullptr);
    EXPECT_EQ(field->Message()->what, four_char_code("meup"));
    EXPECT_STREQ(field->Text(), c.shown);

    field->SetText(c.typed);
    // The request is delivered straight to the row, as the control's own message would be, and
    // carries no text. The row has to read the text from its control, so SetText must come first.
    BMessage request(four_char_code("meup"));
    row->MessageReceived(&request);
    // The comparison is exact on purpose, since a tolerance would hide the passage through float.
    // An int32 converts to double without loss, so one column serves both number types.
    if (c.type == B_DOUBLE_TYPE)
      EXPECT_EQ(message.FindDouble("D", 0), c.storedNumber);
    else if (c.type == B_INT32_TYPE)
      EXPECT_EQ(message.FindInt32("I", 0), c.storedNumber);
    else
      EXPECT_STREQ(message.FindString("S", 0), c.storedText);
    EXPECT_STREQ(field->Text(), c.shownAfter);
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3); // nothing added
  }
}

// A row made wider (as the window is) gives its control the width, but the name's part.
TEST_F(MessageFormTest, AWiderRowGivesItsControlTheWidth)
{
  BMessage message = sampleMessage();
  StringParameterView row(BRect(0, 24, 200, 47), &message, name("FORMULAR"));
  row.AttachedToWindow();
  ASSERT_EQ(row.CountChildren(), 1);
  // The row has no window to lay it out, so the new control frame must come from the row's own
  // resize handling: the left edge stays at 100 and the right edge moves to 500.
  row.ResizeTo(500, 23);
  EXPECT_EQ(row.ChildAt(0)->Frame(), BRect(100, 0, 500, 23));
  EXPECT_EQ(row.ChildAt(0)->ResizingMode(), uint32(B_FOLLOW_LEFT | B_FOLLOW_TOP));
  // At 60 the row ends left of the control's start at 100. The width stops at 0 instead of
  // becoming -40.
  row.ResizeTo(60, 23);
  EXPECT_EQ(row.ChildAt(0)->Frame().Width(), 0);
}

// The position a nested form gets: beside its parent, where the screen has room.
TEST_F(MessageFormTest, NestedFormsGoBesideTheirParent)
{
  const BRect screen(0, 0, 1279, 1023);
  // To the right with a gap of 9 when it fits: 300 + 9 = 309. In the second case 1279 + 9 is off
  // the screen, so the form goes left: 1079 - 9 - 200 = 870. In the third the parent is 500 wide,
  // so the right side would end at 1509 and the left side would start at -9. Neither fits, and the
  // form is moved by 48 both ways, to (548, 58).
  EXPECT_EQ(MessageForm::besideForm(BRect(100, 100, 300, 500), screen), BPoint(309, 100));
  EXPECT_EQ(MessageForm::besideForm(BRect(1079, 100, 1279, 500), screen), BPoint(870, 100));
  EXPECT_EQ(MessageForm::besideForm(BRect(500, 10, 1000, 410), screen), BPoint(548, 58));
}

TEST_F(MessageFormTest, MessageRowHasTheEllipsisButtonAimedAtItself)
{
  BMessage message = sampleMessage();
  MessageParameterView row(BRect(0, 96, 200, 119), &message, name("FILLCOLOR"));
  row.AttachedToWindow();
  ASSERT_EQ(row.CountChildren(), 1);
  auto* button = dynamic_cast<BButton*>(row.ChildAt(0));
  ASSERT_NE(button, nullptr);
  EXPECT_STREQ(button->Label(), "...");
  EXPECT_EQ(button->Frame(), BRect(100, 0, 200, 23));
  // The button reports to its own row, so the row's MessageReceived handles the click just as it
  // handles a commit in the text rows.
  EXPECT_EQ(button->Target(), &row);
  EXPECT_EQ(button->Message()->what, four_char_code("meup"));
  // Each call hands over a message that the caller must delete. It holds only the code, so nothing
  // in it tells which field is meant; the receiving row knows that itself.
  std::unique_ptr<BMessage> update(row.instantiateUpdateMessage());
  EXPECT_EQ(update->what, four_char_code("meup"));
  EXPECT_EQ(update->CountNames(B_ANY_TYPE), 0);
}

TEST_F(MessageFormTest, ModalWindowIsModalUntitledAndNotClosable)
{
  // The window is created with new and has no delete here because Quit destroys it.
  auto* window = new ModalWindow(BRect(100, 100, 300, 500));
  EXPECT_EQ(window->Type(), B_MODAL_WINDOW);
  EXPECT_EQ(window->Flags(), uint32(B_NOT_CLOSABLE));
  EXPECT_STREQ(window->Title(), "");
  EXPECT_EQ(window->Frame(), BRect(100, 100, 300, 500));
  // Quit requires the window to be locked by the calling thread.
  window->Lock();
  window->Quit();
}

// Without a display the form cannot be shown: open returns, the message as it was.
TEST_F(MessageFormTest, OpenWithoutDisplayReturnsAndChangesNothing)
{
  // The environment belongs to the whole process, so other tests in the same one would lose their
  // display as well.
  unsetenv("DISPLAY"); // this test runs in a process of its own
  form.registerAllKnownEditors();
  BMessage message = sampleMessage();
  form.open(&message);
  // Seven is the number of fields that sampleMessage adds, so a field added or removed by open
  // would show.
  EXPECT_EQ(message.CountNames(B_ANY_TYPE), 7);
  // An exact 0.1 also shows that no commit took place: storing the displayed text would have left
  // the float value 0.1f.
  EXPECT_EQ(message.FindDouble("SPEED", 0), 0.1);
  EXPECT_STREQ(message.FindString("FORMULAR", 0), "X*2");
}
