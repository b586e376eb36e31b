/*
 * Checks how events share a layer's time line: how neighbours limit start and duration, and how
 * adding, removing and moving events change the order. Tests fill a small DemoProject through
 * addEvents, act on an event or its layer, and read the list back from getFirstEvent along
 * getNextEvent. Times are in seconds, and an event added with enough room lasts 0.5 s, so the
 * expected limits follow from the start times given.
 */
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "TestRenderers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A layer with events starting at the given times (each 0.5 s unless cut short).
void addEvents(DemoLayer* layer, const std::vector<double>& starts)
{
  // ASSERT_TRUE returns from this helper but not from the calling test, which goes on after a
  // failed add.
  for (double t : starts)
    ASSERT_TRUE(layer->addEventAt(t)) << t;
}

std::vector<double> startTimes(const DemoLayer* layer)
{
  std::vector<double> starts;
  for (DemoScriptEvent* e = layer->getFirstEvent(); e; e = e->getNextEvent())
    starts.push_back(e->startTime());
  return starts;
}

void expectStarts(const DemoLayer* layer, const std::vector<double>& expected)
{
  const std::vector<double> starts = startTimes(layer);
  // This check has to be fatal: the loop below indexes both lists up to the length of the first.
  ASSERT_EQ(starts.size(), expected.size());
  for (size_t i = 0; i < starts.size(); i++)
    EXPECT_NEAR(starts[i], expected[i], 1e-12) << "event " << i;
}

TEST(ScriptEvent, SetDurationRules)
{
  DemoProject doc(1);
  DemoLayer* layer = doc.getLayer(0);
  addEvents(layer, {1.0, 3.0}); // next event 2 s after the first's start
  DemoScriptEvent* first = layer->getFirstEvent();
  // The cases run in turn on the same event. Zero and negative requests give 0.5, and 5 is cut to
  // 3.0 - 1.0 = 2.0. Exactly 2.0 is accepted, so an event may touch the next one.
  struct {
    double asked, expected;
  } cases[] = {{0, 0.5}, {-3, 0.5}, {5, 2.0}, {1.5, 1.5}, {2.0, 2.0}};
  for (auto c : cases) {
    first->setDuration(c.asked);
    EXPECT_DOUBLE_EQ(first->getDuration(), c.expected) << c.asked;
  }
  // The last event has no successor to limit it, so the full 7 s are accepted.
  DemoScriptEvent* last = first->getNextEvent();
  last->setDuration(7);
  EXPECT_DOUBLE_EQ(last->getDuration(), 7);
}

TEST(ScriptEvent, SpanIsHalfOpen)
{
  DemoProject doc(1);
  addEvents(doc.getLayer(0), {2.0});
  const DemoScriptEvent* e = doc.getLayer(0)->getFirstEvent();
  // The start belongs to the event and the end does not. An event starting at 2.5 could therefore
  // touch this one without both covering that moment.
  EXPECT_TRUE(e->intersects(2.0));
  EXPECT_TRUE(e->intersects(2.49));
  EXPECT_FALSE(e->intersects(2.5));
  EXPECT_FALSE(e->intersects(1.99));
  EXPECT_DOUBLE_EQ(e->endTime(), 2.5);
}

TEST(ScriptEvent, SetStartTimeOfMiddleEventKeepsNeighbours)
{
  DemoProject doc(1);
  DemoLayer* layer = doc.getLayer(0);
  addEvents(layer, {0.0, 2.0, 4.0});
  DemoScriptEvent* middle = layer->getFirstEvent()->getNextEvent();
  // The middle event keeps its 0.5 s, so its start can range from 0.5, where the first ends, to
  // 4.0 - 0.5 = 3.5. Requests outside are moved to the nearer limit: 0.1 gives 0.5 and 10.0 gives
  // 3.5.
  struct {
    double asked, expected;
  } cases[] = {{3.0, 3.0}, {0.1, 0.5}, {10.0, 3.5}, {2.5, 2.5}};
  for (auto c : cases) {
    middle->setStartTime(c.asked);
    EXPECT_DOUBLE_EQ(middle->startTime(), c.expected) << c.asked;
    EXPECT_DOUBLE_EQ(middle->getNextEvent()->startTime(), 4.0);
    EXPECT_GE(middle->startTime(), middle->getPreviousEvent()->endTime());
    EXPECT_LE(middle->endTime(), middle->getNextEvent()->startTime());
  }
  DemoScriptEvent* first = layer->getFirstEvent();
  first->setStartTime(-3); // a first event has no lower limit
  EXPECT_DOUBLE_EQ(first->startTime(), -3);
  // Moving the first event must not carry its successors along; 2.5 is the start left by the last
  // case above.
  EXPECT_DOUBLE_EQ(middle->startTime(), 2.5);
}

TEST(ScriptEvent, AddToListAtTheEndsOnly)
{
  DemoProject doc(1);
  DemoLayer* layer = doc.getLayer(0);
  addEvents(layer, {1.0, 3.0});
  DemoScriptEvent* head = layer->getFirstEvent();

  // The gap runs from 1.5 to 3.0, and the layer ends at 3.0 + 0.5 = 3.5. Neither time is accepted:
  // the count stays at 2, and an event that is both first and last is linked to no other.
  DemoScriptEvent inGap(layer);
  inGap.addToList(&head, 2.0);
  DemoScriptEvent atEnd(layer);
  atEnd.addToList(&head, 3.5); // exactly the layer's end
  EXPECT_EQ(layer->getNumberOfEvents(), 2);
  EXPECT_TRUE(inGap.isFirst() && inGap.isLast());
  EXPECT_TRUE(atEnd.isFirst() && atEnd.isLast());

  ASSERT_TRUE(layer->addEventAt(0.8)); // 0.2 s before the first event
  EXPECT_DOUBLE_EQ(layer->getFirstEvent()->getDuration(), 0.2);
  EXPECT_DOUBLE_EQ(layer->getFirstEvent()->getNextEvent()->startTime(), 1.0);
}

TEST(ScriptEvent, NumbersAndNames)
{
  DemoProject doc(3);
  addEvents(doc.getLayer(0), {0, 1, 2});
  addEvents(doc.getLayer(1), {0, 1});
  const DemoScriptEvent* second = doc.getLayer(1)->getFirstEvent()->getNextEvent();
  // Event numbers count from 0 across the layers: layer 0 holds 0 to 2, so the second event of
  // layer 1 is 3 + 1 = 4. The offset starts again at 0 in each layer.
  EXPECT_EQ(second->getNumber(), 4);
  EXPECT_EQ(second->getOffsetInLayer(), 1);
  EXPECT_EQ(second->layerNumber(), 1);
  EXPECT_EQ(second->getDocument(), &doc);
  EXPECT_STREQ(second->getRendererName(), "[None]");
  EXPECT_FALSE(second->isConfigured());

  char buffer[16];
  // The text has two decimals and is padded on the left to five characters.
  EXPECT_STREQ(second->getStartTimeString(buffer, sizeof buffer), " 1.00");
  EXPECT_STREQ(second->getDurationString(buffer, sizeof buffer), " 0.50");
  char tiny[3];
  EXPECT_STREQ(second->getStartTimeString(tiny, sizeof tiny), " 1"); // truncated, terminated

  // The one-argument forms fill kTimeTextSize bytes at most: enough for any time of the
  // document's range, and a time beyond it is cut, never written past the buffer.
  char exact[DemoScriptEvent::kTimeTextSize];
  EXPECT_STREQ(second->getStartTimeString(exact), " 1.00");
  EXPECT_STREQ(second->getDurationString(exact), " 0.50");
  DemoProject wide(1);
  addEvents(wide.getLayer(0), {-DemoProject::kMaxTime});
  DemoScriptEvent* first = wide.getLayer(0)->getFirstEvent();
  // This text has 11 characters, which with the terminator fill 12 bytes. The time set next would
  // need 14 characters, so it loses its point and decimals.
  EXPECT_STREQ(first->getStartTimeString(exact), "-1000000.00");
  first->setStartTime(-1e9);
  EXPECT_STREQ(first->getStartTimeString(exact), "-1000000000");
}

TEST(ScriptEvent, PlaceBetweenNeighbours)
{
  DemoProject doc(1);
  DemoLayer* layer = doc.getLayer(0);
  // The spans are 0.0 to 0.5, 0.5 to 1.0 and 2.0 to 2.5. The first two touch and leave no place
  // between them, while 1.0 to 2.0 is free. After the last event there is room without a limit.
  addEvents(layer, {0.0, 0.5, 2.0});
  DemoScriptEvent* a = layer->getFirstEvent();
  DemoScriptEvent* b = a->getNextEvent();
  DemoScriptEvent* c = b->getNextEvent();
  EXPECT_FALSE(a->hasPlaceBetweenPrevious()); // starts at 0
  EXPECT_FALSE(a->hasPlaceBetweenNext());
  EXPECT_FALSE(b->hasPlaceBetweenPrevious());
  EXPECT_TRUE(b->hasPlaceBetweenNext());
  EXPECT_TRUE(c->hasPlaceBetweenPrevious());
  EXPECT_TRUE(c->hasPlaceBetweenNext());
}

TEST(ScriptEvent, FindEventBefore)
{
  DemoProject doc(1);
  DemoLayer* layer = doc.getLayer(0);
  addEvents(layer, {1.0, 2.0, 3.0});
  DemoScriptEvent* first = layer->getFirstEvent();
  // The start decides, and it must lie strictly before the time asked: 3.0 finds the event at 2.0,
  // not the one at 3.0. At 1.5 the first event has already ended but is still the answer.
  EXPECT_EQ(first->findEventBefore(1.0), nullptr);
  EXPECT_EQ(first->findEventBefore(1.5), first);
  EXPECT_EQ(first->findEventBefore(3.0), first->getNextEvent());
  EXPECT_EQ(first->findEventBefore(99), layer->getLastEvent());
}

TEST(ScriptEvent, ChangeLayerRendererReplacesConfiguration)
{
  // The renderers are declared before the document, so they are destroyed after it and outlive the
  // events that refer to them.
  ProbeRenderer probe;
  CountingRenderer counting;
  DemoProject doc(1);
  ASSERT_TRUE(doc.getLayer(0)->addEventAt(0));
  DemoScriptEvent* e = doc.getLayer(0)->getFirstEvent();
  e->changeLayerRenderer(&probe);
  TrovixAddOnConfiguration* first = e->getConfiguration();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->getAddOnName(), "Probe");
  e->changeLayerRenderer(&probe); // the same renderer: nothing happens
  // The same pointer shows that the configuration was not built anew, so values set in it would be
  // kept.
  EXPECT_EQ(e->getConfiguration(), first);
  e->changeLayerRenderer(&counting);
  EXPECT_STREQ(e->getConfiguration()->getAddOnName(), "Counting");
  EXPECT_STREQ(e->getRendererName(), "Counting");
}

TEST(Layer, AddInsideAGapAndRemove)
{
  DemoProject doc(1);
  DemoLayer* layer = doc.getLayer(0);
  addEvents(layer, {0.0, 3.0});
  ASSERT_TRUE(layer->addEventAt(1.0));
  expectStarts(layer, {0.0, 1.0, 3.0});
  EXPECT_DOUBLE_EQ(layer->getFirstEvent()->getNextEvent()->getDuration(), 0.5);
  ASSERT_TRUE(layer->addEventAt(2.8)); // only 0.2 s of room before the next event
  // In doubles 3.0 - 2.8 lies six representable steps from 0.2, more than the four that
  // EXPECT_DOUBLE_EQ admits, hence the explicit tolerance.
  EXPECT_NEAR(layer->eventAt(2.9)->getDuration(), 0.2, 1e-12);
  EXPECT_DOUBLE_EQ(layer->eventAt(3.0)->startTime(), 3.0);
  EXPECT_FALSE(layer->addEventAt(1.2)); // covered
  EXPECT_EQ(layer->getNumberOfEvents(), 4);

  // Removal accepts a time anywhere in an event's span: 1.2 finds the event from 1.0 to 1.5, while
  // 2.0 lies in a gap. The events that remain keep their start times.
  EXPECT_FALSE(layer->removeEventAt(2.0));
  ASSERT_TRUE(layer->removeEventAt(1.2));
  expectStarts(layer, {0.0, 2.8, 3.0});
  ASSERT_TRUE(layer->removeEventAt(0.1)); // the first event
  expectStarts(layer, {2.8, 3.0});
  ASSERT_TRUE(layer->removeEventAt(3.1));
  ASSERT_TRUE(layer->removeEventAt(2.8));
  EXPECT_EQ(layer->getFirstEvent(), nullptr);
}

TEST(Layer, MoveEvent)
{
  DemoProject doc(1);
  DemoLayer* layer = doc.getLayer(0);
  addEvents(layer, {0.0, 1.0, 2.0});
  // The first argument is a time within the event, the second its new start. The list is relinked
  // so that it stays in order of time.
  EXPECT_TRUE(layer->moveEvent(1.2, 5.0)); // middle to the end
  expectStarts(layer, {0.0, 2.0, 5.0});
  EXPECT_TRUE(layer->moveEvent(0.0, 3.0)); // first into a gap
  expectStarts(layer, {2.0, 3.0, 5.0});
  EXPECT_TRUE(layer->moveEvent(5.1, -1.0)); // last to the front
  expectStarts(layer, {-1.0, 2.0, 3.0});
  // The new span, 2.2 to 2.7, overlaps the event's own old one, 2.0 to 2.5, so the event being
  // moved must not count as an obstacle to itself.
  EXPECT_TRUE(layer->moveEvent(2.0, 2.2)); // a little later, still fits
  expectStarts(layer, {-1.0, 2.2, 3.0});

  const std::vector<double> before = startTimes(layer);
  // The event would end at 3.3, past the start at 3.0. A move is refused here, whereas addEventAt
  // shortens a new event to fit.
  EXPECT_FALSE(layer->moveEvent(2.2, 2.8)); // would overlap the next
  EXPECT_FALSE(layer->moveEvent(10.0, 1.0)); // nothing at 10
  // The comparison has no tolerance: a refused move must leave the start times exactly as they
  // were.
  EXPECT_EQ(startTimes(layer), before);
  EXPECT_FALSE(layer->reorderEvent(2.2, 0));
}

} // namespace
