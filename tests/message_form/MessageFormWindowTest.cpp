// The form as a user works it: a real window under an X display (Xvfb in the test run),
// driven with xdotool — clicks into the text fields, typing, Enter, the "..." and "Close"
// buttons — and a screenshot of the form. Skipped without a display.
#include "ColorMessage.h"
#include "Message.h"
#include "MessageForm.h"

#include "FormScreen.h"
#include "FormUser.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

bool haveDisplay()
{
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

} // namespace

TEST(MessageFormWindow, UserEditsEveryKindOfRowAndANestedForm)
{
  if (!haveDisplay())
    GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to test the form's window";
  FormScreen screen;
  ASSERT_TRUE(screen.ok());
  MessageForm& form = *getMessageFormInstance();
  form.unregisterAllEditors();
  form.registerAllKnownEditors();

  BMessage message;
  message.AddDouble("SPEED", 2.5);
  message.AddInt32("COUNT", 7);
  message.AddInt32("LAYER", -5);
  message.AddString("FORMULAR", "X*2");
  message.AddFloat("GAIN", 1.5f);
  ColorMessage colour(Color(0.25, 0.5, 0.75, 0));
  message.AddMessage("FILLCOLOR", &colour);

  auto user = std::make_unique<UserThread>([&] { form.open(&message); });
  auto returned = [&] { return user->done(); };

  ASSERT_TRUE(eventually([&] { return screen.forms().size() == 1; }));
  const unsigned long outer = screen.forms()[0];
  // Drawn: the grey form, white rows, the text fields and buttons.
  ASSERT_TRUE(eventually([&] { return screen.colours(outer) >= 5; }));
  const std::string shot = std::string(SCREENSHOT_DIR) + "/message-form.png";
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", outer);
  xdotool("mousemove 0 0"); // no pointer over the picture
  ASSERT_EQ(std::system(("xwd -silent -id " + std::string(id) + " | convert xwd:- '" + shot + "'").c_str()), 0);
  std::printf("screenshot of the form: %s\n", shot.c_str());

  // No close box: the window offers no closing, and a close request changes nothing.
  EXPECT_FALSE(screen.offersClose(outer));
  screen.requestClose(outer);

  typeInto(0, "0.1");   // SPEED
  typeInto(1, "12abc"); // COUNT: no number, kept
  typeInto(2, "abc");   // LAYER
  typeInto(3, "");      // FORMULAR
  typeInto(1, " 12 ");  // COUNT
  xdotool("mousemove " + fieldAt(5) + " click 1"); // FILLCOLOR "..."
  ASSERT_TRUE(eventually([&] { return screen.forms().size() == 2; }));
  EXPECT_FALSE(returned());
  // Beside the form it came from, not over it.
  const unsigned long nested = screen.forms()[1];
  EXPECT_EQ(screen.left(outer), kFormLeft);
  EXPECT_EQ(screen.left(nested), kNestedLeft);

  // The nested form shows the colour: CLASSTYPE, RED, GREEN, BLUE, TRANSPARITY.
  typeInto(1, "0.5", kNestedLeft);
  typeInto(4, "1", kNestedLeft);
  xdotool("mousemove " + closeOf(kNestedLeft) + " click 1");
  ASSERT_TRUE(eventually([&] { return screen.forms().size() == 1; }));
  EXPECT_TRUE(screen.forms()[0] == outer);
  EXPECT_FALSE(returned()) << "open returned before its form was closed";

  xdotool("mousemove " + kClose + " click 1");
  ASSERT_TRUE(eventually(returned));
  user.reset();
  EXPECT_TRUE(screen.forms().empty());

  EXPECT_EQ(message.FindDouble("SPEED", 0), double(0.1f));
  EXPECT_NE(message.FindDouble("SPEED", 0), 0.1);
  EXPECT_EQ(message.FindInt32("COUNT", 0), 12); // "12abc" was refused, " 12 " taken
  EXPECT_EQ(message.FindInt32("LAYER", 0), -5);
  EXPECT_STREQ(message.FindString("FORMULAR", 0), "");
  EXPECT_EQ(message.FindFloat("GAIN", 0), 1.5f);
  BMessage edited;
  ASSERT_EQ(message.FindMessage("FILLCOLOR", &edited), B_OK);
  EXPECT_STREQ(edited.FindString("CLASSTYPE", 0), "COLOR");
  EXPECT_EQ(edited.FindDouble("RED", 0), 0.5);
  EXPECT_EQ(edited.FindDouble("GREEN", 0), 0.5);
  EXPECT_EQ(edited.FindDouble("BLUE", 0), 0.75);
  EXPECT_EQ(edited.FindDouble("TRANSPARITY", 0), 1.0);
  EXPECT_EQ(message.CountNames(B_ANY_TYPE), 6);
  form.unregisterAllEditors();
}

namespace {

// A form for `message` open on its own thread while `check` runs; closed after it.
void withForm(BMessage& message, FormScreen& screen, const std::function<void(unsigned long form)>& check)
{
  MessageForm& form = *getMessageFormInstance();
  form.unregisterAllEditors();
  form.registerAllKnownEditors();
  auto user = std::make_unique<UserThread>([&] { form.open(&message); });
  ASSERT_TRUE(eventually([&] { return screen.forms().size() == 1; }));
  const unsigned long window = screen.forms()[0];
  ASSERT_TRUE(eventually([&] { return screen.colours(window) >= 5; }));
  check(window);
  xdotool("mousemove " + kClose + " click 1");
  ASSERT_TRUE(eventually([&] { return user->done(); }));
  user.reset();
  form.unregisterAllEditors();
}

// The dark pixels (text, borders) in the text field of a row: x from 100 to `right` of
// the form, the row's 23 lines.
size_t inkOfField(const FormScreen& screen, unsigned long window, int row, int right = 200)
{
  return screen.darkPixels(window, 101, 24 * row + 25, right - 102, 21);
}

} // namespace

// A field typed into and left keeps showing its text, and so do the others (they were
// drawn blank, but for a stray glyph, once the focus moved on).
TEST(MessageFormWindow, FieldsShowTheirTextsAfterEditing)
{
  if (!haveDisplay())
    GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to test the form's window";
  FormScreen screen;
  ASSERT_TRUE(screen.ok());
  BMessage message;
  message.AddString("X", "0.5");
  message.AddString("Y", "0.5");
  message.AddString("RADIANCE", "0.7");
  // (The message is the form's until it is closed: it is read afterwards.)
  withForm(message, screen, [&](unsigned long window) {
    const size_t untouched = inkOfField(screen, window, 2);
    ASSERT_GT(untouched, 40u);
    xdotool("mousemove " + fieldAt(0) + " click 1");
    xdotool("key ctrl+a BackSpace");
    xdotool("type --delay 20 '0.5+0.3*Sin(x)'");
    xdotool("mousemove " + fieldAt(1) + " click 1"); // leaves X for Y, which commits X
    // Borders and text: the long formula fills its field, and the untouched rows look as before.
    EXPECT_TRUE(eventually([&] { return inkOfField(screen, window, 0) > untouched * 3 / 2; })) << inkOfField(screen, window, 0) << " " << untouched << " " << inkOfField(screen, window, 1);
    EXPECT_GE(inkOfField(screen, window, 1), untouched - 5);
    EXPECT_EQ(inkOfField(screen, window, 2), untouched);
  });
  EXPECT_STREQ(message.FindString("X"), "0.5+0.3*Sin(x)");
}

// No field takes the keyboard before the user chooses one: keys typed into a form just
// shown (a `q` meant for the player) go into no field; Tab goes into the first.
TEST(MessageFormWindow, KeysGoIntoNoFieldUntilOneIsChosen)
{
  if (!haveDisplay())
    GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to test the form's window";
  FormScreen screen;
  ASSERT_TRUE(screen.ok());
  BMessage message;
  message.AddString("ADDONNAME", "Motion blur");
  message.AddInt32("TRACES", 10);
  withForm(message, screen, [&](unsigned long window) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    xdotool(std::string("windowfocus --sync ") + id); // as a window manager gives a new window the keyboard
    xdotool("mousemove 150 450 key q q Return");
    xdotool("key Tab");
    xdotool("type --delay 20 'Fade'");
    xdotool("key Return"); // committed before the Close that follows: the window takes them in turn
  });
  EXPECT_STREQ(message.FindString("ADDONNAME"), "Fade");
  EXPECT_EQ(message.FindInt32("TRACES"), 10);
}

// A wider window gives its fields the width: a long formula shows more of itself.
TEST(MessageFormWindow, AWiderWindowGivesItsFieldsTheWidth)
{
  if (!haveDisplay())
    GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run to test the form's window";
  FormScreen screen;
  ASSERT_TRUE(screen.ok());
  BMessage message;
  message.AddString("FORMULAR", "0.5+0.25*Sin(2*pi*x)+0.25*Cos(3*pi*x)");
  withForm(message, screen, [&](unsigned long window) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    xdotool(std::string("windowsize --sync ") + id + " 501 401");
    // The field reaches to the window's right edge and the text runs on past x 200.
    EXPECT_TRUE(eventually([&] { return inkOfField(screen, window, 0, 480) > inkOfField(screen, window, 0) + 100; }));
  });
}
