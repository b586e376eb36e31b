// The document editor behind the studio: every edit made with the document's own
// operations, refused with the reason `trovix add` gives where events would overlap, and
// undone and redone step by step, also across a reload and a save.
#include "AddOnRegistry.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "DocumentEditor.h"
#include "HostError.h"
#include "Parameters.h"
#include "TrovixAddOnConfiguration.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// Each test gets a fresh editor over an empty four-layer document. The tests name events by
// EventPlace, a layer and a start time, and compare the whole document as one line of text, so an
// edit that disturbs another event's time, layer or effect shows up too.
class DocumentEditorTest : public ::testing::Test {
protected:
  // Runs once, before the first test of the suite: add() finds effects by name, so they must be
  // loaded by then.
  static void SetUpTestSuite() { AddOnRegistry::instance().loadFrom({TROVIX_ADDON_DIR}); }

  // "0:0-4 One color|1:1-2 Fade out", the events layer by layer.
  static std::string timeline(const DocumentEditor& editor)
  {
    // Default stream formatting drops trailing zeros and keeps six significant digits, so 4.0
    // reads "4" and the expected texts can stay short.
    std::ostringstream out;
    const DemoProject& d = editor.document();
    for (int i = 0; i < d.getNumberOfLayers(); i++) {
      for (const DemoScriptEvent* e = d.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent())
        out << (out.tellp() > 0 ? "|" : "") << i << ":" << e->startTime() << "-" << e->endTime() << " "
            << e->getRendererName();
    }
    return out.str();
  }
  static std::string parameter(const DocumentEditor& editor, EventPlace place, const std::string& field)
  {
    // The place is looked up at each call, so one that an edit has made stale gives "(no event)"
    // and a failed comparison rather than a null access.
    const DemoScriptEvent* e = editor.find(place);
    return e != nullptr ? formatParameter(*e->getConfiguration(), field) : "(no event)";
  }
  // The reason an edit is refused, "" when it is made.
  static std::string refusal(const std::function<void()>& edit)
  {
    // Only HostError counts as a refusal; an exception of another type passes through and fails
    // the test.
    try {
      edit();
    } catch (const HostError& e) {
      return e.what();
    }
    return "";
  }

  DocumentEditor editor{std::make_unique<DemoProject>(4)};
};

} // namespace

TEST_F(DocumentEditorTest, EachEditIsMadeAndUndoneAndRedone)
{
  const EventPlace sky = editor.add(0, 0, 4, "One color");
  const EventPlace sun = editor.add(1, 1, 2, "FillGradiantCircle");
  editor.setParameter(sun, "X", "0.5+0.3*Sin(x)");
  // Move takes offsets, not a target: 1 + 1.5 = 2.5 s and layer 1 + 1 = 2. The event's place
  // changes with it, so from here on the returned place is used and not `sun`.
  const auto moved = editor.move({sun}, 1.5, 1);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], (EventPlace{2, 2.5}));
  // Unlike add, which takes a start and a length, setSpan takes a start and an end. The new start
  // changes the place again.
  const EventPlace longer = editor.setSpan(moved[0], 2, 4.5);
  const auto [left, right] = editor.split(sky, 1);
  editor.remove({left});
  // Entry i is the timeline after i edits, so seven edits need eight entries. The fourth repeats
  // the third because setting a parameter does not show in the timeline; a new edit above needs
  // its own entry here.
  const std::vector<std::string> states = {
      "",
      "0:0-4 One color",
      "0:0-4 One color|1:1-3 Fill gradiant circle",
      "0:0-4 One color|1:1-3 Fill gradiant circle",
      "0:0-4 One color|2:2.5-4.5 Fill gradiant circle",
      "0:0-4 One color|2:2-4.5 Fill gradiant circle",
      "0:0-1 One color|0:1-4 One color|2:2-4.5 Fill gradiant circle",
      "0:1-4 One color|2:2-4.5 Fill gradiant circle",
  };
  EXPECT_EQ(timeline(editor), states.back());
  EXPECT_EQ(parameter(editor, longer, "X"), "\"0.5+0.3*Sin(x)\"");
  EXPECT_EQ(editor.undoName(), "delete 1 event");
  for (size_t i = states.size() - 1; i > 0; i--) {
    ASSERT_TRUE(editor.canUndo());
    editor.undo();
    EXPECT_EQ(timeline(editor), states[i - 1]) << "undo to step " << i - 1;
  }
  EXPECT_FALSE(editor.canUndo());
  for (size_t i = 1; i < states.size(); i++) {
    ASSERT_TRUE(editor.canRedo());
    editor.redo();
    EXPECT_EQ(timeline(editor), states[i]) << "redo to step " << i;
  }
  EXPECT_FALSE(editor.canRedo());
  // `longer` works again after undo and redo because it is a layer and a time, not a pointer to an
  // event.
  EXPECT_EQ(parameter(editor, longer, "X"), "\"0.5+0.3*Sin(x)\"");
  EXPECT_EQ(parameter(editor, right, "FILLCOLOR"), "0,0,0,0");
}

// Where events would overlap, the edit is refused as `trovix add` refuses it, and the
// document stays as it was (a group move that fails half way is put back).
TEST_F(DocumentEditorTest, OverlapsAreRefusedWithTheReasonAndChangeNothing)
{
  // The reasons below rest on this layout: layer 0 is taken from 0 to 2 s and from 3 to 5 s, with
  // a gap of 1 s, and layer 1 from 0 to 1 s.
  const EventPlace a = editor.add(0, 0, 2, "One color");
  const EventPlace b = editor.add(0, 3, 2, "One color");
  const EventPlace c = editor.add(1, 0, 1, "Fade out");
  const std::string before = timeline(editor);
  const uint64_t revision = editor.revision();
  struct Case {
    const char* what;
    std::function<void()> edit;
    const char* reason;
  };
  // The cases run in turn on one document, which works because each must leave it unchanged. An
  // end time is not part of its event: adding at 2 s is refused for the event at 3 s, not for the
  // one ending at 2 s. A moved event does not block itself: from 1.5 s, `a` has 3 - 1.5 = 1.5 s of
  // room.
  const Case cases[] = {
      {"add over an event", [&] { editor.add(0, 1, 1, "One color"); },
       "layer 0 already has an event at 1 s (One color, 0 to 2 s)"},
      {"add too long for the gap", [&] { editor.add(0, 2, 2, "One color"); },
       "an event of 2 s at 2 s would overlap the next event on layer 0 (at most 1 s fit)"},
      {"move onto the next", [&] { editor.move({a}, 1.5, 0); },
       "an event of 2 s at 1.5 s would overlap the next event on layer 0 (at most 1.5 s fit)"},
      {"move a group partly onto another", [&] { editor.move({a, c}, 0, -1); },
       "layer -1 is out of range (the document has 4 layers: 0 to 3)"},
      {"move onto another layer's event", [&] { editor.move({b}, -3, 1); },
       "layer 1 already has an event at 0 s (Fade out, 0 to 1 s)"},
      {"stretch over the next", [&] { editor.setSpan(a, 0, 3.5); },
       "an event of 3.5 s at 0 s would overlap the next event on layer 0 (at most 3 s fit)"},
      {"end before the start", [&] { editor.setSpan(a, 1, 1); }, "an event must end after it starts (1 to 1 s)"},
      {"split outside", [&] { editor.split(a, 2); }, "the event (0 to 2 s) does not go on at 2 s: nothing to split there"},
      {"paste over", [&] { editor.paste({editor.copyOf(a)}, 4); },
       "layer 0 already has an event at 4 s (One color, 3 to 5 s)"},
      {"a rejected formula", [&] { editor.setParameter(c, "DURATION", "x^"); }, ""},
      {"no such effect", [&] { editor.add(2, 0, 1, "Spinning cube"); }, "no effect \"Spinning cube\""},
      {"beyond the document's time", [&] { editor.add(2, 999999.5, 1, "One color"); },
       "the event would end beyond 1000000 s"},
  };
  for (const Case& c : cases) {
    const std::string reason = refusal(c.edit);
    // An empty reason accepts any refusal text; otherwise the message must begin with the reason
    // and may go on after it.
    if (c.reason[0] == '\0')
      EXPECT_NE(reason, "") << c.what;
    else
      EXPECT_EQ(reason.substr(0, std::string(c.reason).size()), c.reason) << c.what;
    EXPECT_EQ(timeline(editor), before) << c.what;
  }
  // A refused edit neither raises the revision nor leaves an undo step, so the last step is still
  // the third add.
  EXPECT_EQ(editor.revision(), revision);
  EXPECT_EQ(editor.undoName(), "add Fade out");
}

TEST_F(DocumentEditorTest, CopiesPasteAndDuplicateWithTheirParameters)
{
  const EventPlace a = editor.add(0, 0, 1, "One color");
  editor.setParameter(a, "FILLCOLOR", "0.1,0.2,0.3,0");
  const EventPlace b = editor.add(2, 0.5, 1, "Fade out");
  // The earliest copy lands at the given time and the others keep their distance: starts 0 and 0.5
  // become 5 and 5.5. The last argument shifts the layers, 0 to 1 and 2 to 3.
  const auto pasted = editor.paste({editor.copyOf(a), editor.copyOf(b)}, 5, 1);
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(pasted[0], (EventPlace{1, 5}));
  EXPECT_EQ(pasted[1], (EventPlace{3, 5.5}));
  EXPECT_EQ(parameter(editor, pasted[0], "FILLCOLOR"), "0.1,0.2,0.3,0");
  // Duplicates move by the length of the whole group, not of each event: the two span 0 to 1.5 s,
  // so the starts become 1.5 and 2 on the same layers.
  const auto copies = editor.duplicate({a, b});
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0], (EventPlace{0, 1.5}));
  EXPECT_EQ(copies[1], (EventPlace{2, 2}));
  EXPECT_EQ(timeline(editor), "0:0-1 One color|0:1.5-2.5 One color|1:5-6 One color|2:0.5-1.5 Fade out|"
                              "2:2-3 Fade out|3:5.5-6.5 Fade out");
  EXPECT_EQ(editor.touched(), copies);
}

// The saved state is known through undo and redo; a change after undoing past it loses it.
TEST_F(DocumentEditorTest, ModifiedFollowsTheSavedStateThroughUndoAndRedo)
{
  EXPECT_FALSE(editor.modified());
  const EventPlace a = editor.add(0, 0, 1, "One color");
  EXPECT_TRUE(editor.modified());
  editor.markSaved();
  EXPECT_FALSE(editor.modified());
  editor.setParameter(a, "FILLCOLOR", "1,0,0,0");
  EXPECT_TRUE(editor.modified());
  editor.undo();
  EXPECT_FALSE(editor.modified());
  // One step before the saved state counts as modified just as one step after it does.
  editor.undo();
  EXPECT_TRUE(editor.modified());
  editor.redo();
  EXPECT_FALSE(editor.modified());
  editor.undo();
  editor.add(1, 0, 1, "Fade out"); // the saved state can no longer be reached
  EXPECT_TRUE(editor.modified());
}

// A whole-document change (the soundtrack; a reload from the file) is a step too.
TEST_F(DocumentEditorTest, DocumentChangesAndReloadsAreUndoneWhole)
{
  editor.add(0, 0, 1, "One color");
  editor.changeDocument("set the soundtrack", [](DemoProject& d) { d.setSoundtrack("music.ogg", 1.5); });
  EXPECT_EQ(editor.document().getSoundtrackFile(), "music.ogg");
  // Two layers instead of four let the layer count tell which document is current.
  auto other = std::make_unique<DemoProject>(2);
  editor.replaceDocument(std::move(other), "reload");
  EXPECT_EQ(editor.document().getNumberOfLayers(), 2);
  EXPECT_EQ(timeline(editor), "");
  // Undo returns the name of the step it took back, so the steps must come off in reverse order,
  // the reload first.
  EXPECT_EQ(editor.undo(), "reload");
  EXPECT_EQ(editor.document().getNumberOfLayers(), 4);
  EXPECT_EQ(timeline(editor), "0:0-1 One color");
  EXPECT_EQ(editor.undo(), "set the soundtrack");
  EXPECT_EQ(editor.document().getSoundtrackFile(), "");
  editor.redo();
  editor.redo();
  EXPECT_EQ(editor.document().getNumberOfLayers(), 2);
}
