#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "TestRenderers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

const Color kPlaceholder(1, 0, 0, 0);

TEST(PixelWalk, EmptyDocumentAnswersPlaceholder)
{
  DemoProject doc;
  Color out;
  for (double t : {0.0, 1.0, -5.0}) {
    doc.getPixel(0.5, 0.5, t, 15, out);
    EXPECT_EQ(out, kPlaceholder);
  }
  doc.getPixel(0.5, 0.5, 0, 16, out);
  EXPECT_EQ(out, kPlaceholder);
  doc.getPixel(0.5, 0.5, 0, -1, out);
  EXPECT_EQ(out, kPlaceholder);
}

TEST(PixelWalk, TopmostEventAnswersWithLocalTime)
{
  ProbeRenderer probe;
  DemoProject doc;
  place(doc, 3, 2.0, 1.0, &probe);
  place(doc, 1, 0.0, 10.0, &probe);
  Color out;
  doc.getPixel(0.25, 0.75, 2.5, 15, out);
  EXPECT_EQ(out, Color(0.25, 0.75, 0.5, 0.03));
  EXPECT_EQ(doc.getFirstLayerWithEvent(2.5, 15), doc.getLayer(3));
  // At the event's end the walk falls through to layer 1.
  doc.getPixel(0.25, 0.75, 3.0, 15, out);
  EXPECT_EQ(out, Color(0.25, 0.75, 3.0, 0.01));
  EXPECT_EQ(doc.getFirstLayerWithEvent(11.0, 15), nullptr);
}

TEST(PixelWalk, UnconfiguredEventHidesLowerLayers)
{
  ProbeRenderer probe;
  DemoProject doc;
  place(doc, 0, 0.0, 5.0, &probe);
  place(doc, 5, 1.0, 1.0, nullptr);
  Color out;
  doc.getPixel(0.5, 0.5, 1.5, 15, out);
  EXPECT_EQ(out, kPlaceholder);
  doc.getPixel(0.5, 0.5, 0.5, 15, out);
  EXPECT_EQ(out, Color(0.5, 0.5, 0.5, 0));
}

TEST(PixelWalk, UnderlyingColorRequests)
{
  ProbeRenderer probe;
  DemoProject doc;
  DemoScriptEvent* bottom = place(doc, 0, 0.0, 5.0, &probe);
  Color out;
  bottom->getUnderlyingColor(0.5, 0.5, 0.1, out); // below layer 0: nothing
  EXPECT_EQ(out, kPlaceholder);

  place(doc, 1, 0.0, 5.0, &probe);
  DemoScriptEvent* asker = place(doc, 4, 2.0, 1.0, &probe);
  asker->getUnderlyingColor(0.1, 0.2, 1, 0.5, out); // layer 1 at document time 2.5
  EXPECT_EQ(out, Color(0.1, 0.2, 2.5, 0.01));
  asker->getUnderlyingColor(0.1, 0.2, 0.5, out); // from layer 3 down
  EXPECT_EQ(out, Color(0.1, 0.2, 2.5, 0.01));
  asker->getColor(0.1, 0.2, 0, 4.0, out); // a document time
  EXPECT_EQ(out, Color(0.1, 0.2, 4.0, 0));
}

TEST(PixelWalk, RequestsLeadingBackAnswerPlaceholder)
{
  AskLayerRenderer ask;
  ProbeRenderer probe;
  DemoProject doc;
  place(doc, 0, 0.0, 10.0, &probe);
  DemoScriptEvent* loop = place(doc, 2, 0.0, 10.0, &ask);
  loop->getConfiguration()->ReplaceInt32("LAYER", 2); // asks its own layer
  Color out;
  doc.getPixel(0.5, 0.5, 1.0, 15, out);
  EXPECT_EQ(out, Color(0.5, 0, 0, 0)); // the placeholder, darkened once

  // Shifting the time each step ends by itself once it leaves the span.
  loop->getConfiguration()->ReplaceString("SHIFT", "0-0.25");
  doc.getPixel(0.5, 0.5, 1.0, 15, out);
  // Asked at 1.0, 0.75, 0.5, 0.25 and 0; at -0.25 nothing answers.
  EXPECT_EQ(out, Color(std::pow(0.5, 5), 0, 0, 0));

  // A chain that never repeats a moment is cut at the depth bound.
  loop->getConfiguration()->ReplaceString("SHIFT", "Zilch(1)");
  loop->setDuration(1e9);
  doc.getPixel(0.5, 0.5, 1.0, 15, out);
  EXPECT_TRUE(std::isfinite(out.red));

  // On a render thread too (the bound fits a render thread's stack).
  std::thread worker([&] {
    Color c;
    doc.getPixel(0.5, 0.5, 1.0, 15, c);
  });
  worker.join();
}

TEST(PixelWalk, StackedSamplingIsBoundedPerPixel)
{
  ProbeRenderer probe;
  FanOutRenderer fanOut;
  DemoProject doc(6);
  place(doc, 0, 0.0, 10.0, &probe);
  for (int layer = 1; layer < 6; layer++) // 100^5 requests without a bound
    place(doc, layer, 0.0, 10.0, &fanOut);
  Color out;
  doc.getPixel(0.5, 0.5, 1.0, 5, out);
  // The first samples reach the bottom; once the budget is spent the rest answer the
  // placeholder, and the next pixel starts with a full budget again.
  EXPECT_TRUE(std::isfinite(out.red));
  EXPECT_GT(out.red, 0.0);
  Color second;
  doc.getPixel(0.5, 0.5, 1.0, 5, second);
  EXPECT_EQ(out, second);
}

TEST(Rendering, StartAndEndFollowTheSpan)
{
  CountingRenderer counting;
  DemoProject doc(2);
  DemoScriptEvent* endsAtFrom = place(doc, 0, 5.0, 5.0, &counting);
  DemoScriptEvent* startsAtTo = place(doc, 0, 20.0, 1.0, &counting);
  DemoScriptEvent* inside = place(doc, 1, 12.0, 1.0, &counting);
  place(doc, 1, 30.0, 1.0, nullptr);
  doc.initializeForRendering(10.0, 20.0);
  auto counts = [](DemoScriptEvent* e) { return static_cast<CountingConfiguration*>(e->getConfiguration()); };
  EXPECT_EQ(counts(endsAtFrom)->starts, 1);
  EXPECT_EQ(counts(startsAtTo)->starts, 0);
  EXPECT_EQ(counts(inside)->starts, 1);
  doc.deinitializeRendering();
  EXPECT_EQ(counts(endsAtFrom)->ends, 1);
  EXPECT_EQ(counts(startsAtTo)->ends, 1); // ended even though never started
  EXPECT_EQ(counts(inside)->ends, 1);
}

} // namespace
