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
  typeInto(1, "12abc"); // COUNT
  typeInto(2, "abc");   // LAYER
  typeInto(3, "");      // FORMULAR
  xdotool("mousemove " + fieldAt(5) + " click 1"); // FILLCOLOR "..."
  ASSERT_TRUE(eventually([&] { return screen.forms().size() == 2; }));
  EXPECT_FALSE(returned());

  // The nested form shows the colour: CLASSTYPE, RED, GREEN, BLUE, TRANSPARITY.
  typeInto(1, "0.5");
  typeInto(4, "1");
  xdotool("mousemove " + kClose + " click 1");
  ASSERT_TRUE(eventually([&] { return screen.forms().size() == 1; }));
  EXPECT_TRUE(screen.forms()[0] == outer);
  EXPECT_FALSE(returned()) << "open returned before its form was closed";

  xdotool("mousemove " + kClose + " click 1");
  ASSERT_TRUE(eventually(returned));
  user.reset();
  EXPECT_TRUE(screen.forms().empty());

  EXPECT_EQ(message.FindDouble("SPEED", 0), double(0.1f));
  EXPECT_NE(message.FindDouble("SPEED", 0), 0.1);
  EXPECT_EQ(message.FindInt32("COUNT", 0), 12);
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
