/*
 * Checks how a DemoProject numbers and replaces its layers, and what layers and project report
 * about their events. Tests add events to layers fetched by number, then query the layer, the
 * project or both. Two further tests depend on destruction at the end of their scope, where lists
 * have to release what they hold.
 */
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "DestructiveList.h"
#include "List.h"
#include "TestRenderers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Project, NewDocumentHasSixteenEmptyLayers)
{
  DemoProject doc;
  ASSERT_EQ(doc.getNumberOfLayers(), 16);
  for (int i = 0; i < 16; i++) {
    ASSERT_NE(doc.getLayer(i), nullptr);
    EXPECT_EQ(doc.getLayer(i)->getNumber(), i);
    EXPECT_EQ(doc.getLayer(i)->getDocument(), &doc);
    EXPECT_EQ(doc.getLayer(i)->getNumberOfEvents(), 0);
  }
  EXPECT_EQ(doc.getLayer(16), nullptr);
  EXPECT_EQ(doc.getLayer(-1), nullptr);
  EXPECT_EQ(doc.duration(), 0.0);
  EXPECT_STREQ(doc.getDefaultExtension(), "demo");
  EXPECT_EQ(doc.getLayer(0)->getFirstEventNumber(), 0);
}

TEST(Project, SetNumberOfLayersReplacesLayers)
{
  DemoProject doc(2);
  ASSERT_TRUE(doc.getLayer(1)->addEventAt(1.0));
  doc.setNumberOfLayers(5);
  EXPECT_EQ(doc.getNumberOfLayers(), 5);
  EXPECT_EQ(doc.getLayer(4)->getNumber(), 4);
  // The event added before the call is gone, so layers have to be fetched again after a change of
  // their number.
  EXPECT_EQ(doc.getLayer(1)->getNumberOfEvents(), 0);
}

TEST(Layer, QueriesAndDuration)
{
  DemoProject doc(2);
  DemoLayer* layer = doc.getLayer(0);
  ASSERT_TRUE(layer->addEventAt(1.0));
  ASSERT_TRUE(layer->addEventAt(4.0));
  ASSERT_TRUE(doc.getLayer(1)->addEventAt(0.0));
  EXPECT_FALSE(layer->addEventAt(1.2)); // covered
  EXPECT_TRUE(layer->addEventAt(1.5));  // the end of an event is not covered
  EXPECT_EQ(layer->getNumberOfEvents(), 3);
  // A layer lasts until its last event ends, 4.0 + 0.5. The project takes the longest layer; layer
  // 1 ends at 0.5.
  EXPECT_DOUBLE_EQ(layer->duration(), 4.5);
  EXPECT_DOUBLE_EQ(doc.duration(), 4.5);
  EXPECT_EQ(layer->eventAt(0.5), nullptr);
  EXPECT_EQ(layer->eventAt(4.2), layer->getLastEvent());
  EXPECT_EQ(layer->getIndexOf(layer->getLastEvent()), 2);
  // Zero is also the index of a layer's first event, so the result does not tell the two cases
  // apart.
  EXPECT_EQ(layer->getIndexOf(doc.getLayer(1)->getFirstEvent()), 0); // another layer's
  EXPECT_EQ(doc.getLayer(1)->getFirstEventNumber(), 3);
}

TEST(Project, UsedRenderersOnceEach)
{
  ProbeRenderer probe;
  CountingRenderer counting;
  DemoProject doc(3);
  for (int layer = 0; layer < 3; layer++) {
    for (double t : {0.0, 1.0}) {
      ASSERT_TRUE(doc.getLayer(layer)->addEventAt(t));
      // The cast gives both branches of the conditional a common pointer type.
      doc.getLayer(layer)->eventAt(t)->changeLayerRenderer(layer == 1 ? static_cast<TrovixLayerRendererAddOn*>(&counting) : &probe);
    }
  }
  ASSERT_TRUE(doc.getLayer(2)->addEventAt(5.0)); // no renderer
  BList used;
  doc.getUsedRenderers(used);
  // Six events with renderers give two entries in order of first use, and the event without one
  // adds none.
  ASSERT_EQ(used.CountItems(), 2);
  EXPECT_EQ(used.ItemAt(0), &probe);
  EXPECT_EQ(used.ItemAt(1), &counting);
}

TEST(DestructiveList, ReleasesItsItems)
{
  // Under the leak checker, items not released would be reported.
  DestructiveList list;
  for (int i = 0; i < 5; i++)
    list.AddItem(std::malloc(16));
  EXPECT_EQ(list.CountItems(), 5);
}

TEST(Project, ManyEventsAreDestroyedWithoutDeepRecursion)
{
  DemoProject doc(1);
  DemoLayer* layer = doc.getLayer(0);
  DemoScriptEvent* head = nullptr;
  DemoScriptEvent* last = nullptr;
  for (int i = 0; i < 300000; i++) {
    DemoScriptEvent* e = new DemoScriptEvent(layer);
    // Passing the last event spares a walk along the list for each addition. The first call has no
    // predecessor and sets head.
    e->linkAfter(last, &head, 1.0, 0.5);
    last = e;
  }
  layer->setFirstEvent(head);
  // The decisive step follows this line, when doc is destroyed: one nested destructor call per
  // event would need 300000 stack frames.
  EXPECT_EQ(layer->getNumberOfEvents(), 300000);
}

} // namespace
