// Rows of points asked at once answer exactly what the points asked one by one answer,
// with the same recursion guard and the same request budget per point.
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "TestRenderers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

DemoScriptEvent* place(DemoProject& doc, int layer, double start, double length,
                       TrovixLayerRendererAddOn* renderer)
{
  DemoLayer* l = doc.getLayer(layer);
  EXPECT_TRUE(l->addEventAt(start));
  DemoScriptEvent* e = l->eventAt(start);
  e->setDuration(length);
  if (renderer)
    e->changeLayerRenderer(renderer);
  return e;
}

bool sameBits(const Color& a, const Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every row of a small frame at time t through getRow, against getPixel point by point.
void expectRowsMatchPoints(const DemoProject& doc, double t, int layer, int width = 24, int height = 5)
{
  std::vector<Color> row(width);
  for (int r = 0; r < height; r++) {
    const PointRow points{static_cast<double>(r) / height, width, 0, width};
    doc.getRow(points, t, layer, row.data());
    for (int c = 0; c < width; c++) {
      Color expected;
      doc.getPixel(static_cast<double>(c) / width, points.y, t, layer, expected);
      EXPECT_TRUE(sameBits(row[c], expected)) << "t " << t << " row " << r << " column " << c;
    }
  }
}

TEST(RowRequest, PlaceholderWhereNothingAnswers)
{
  ProbeRenderer probe;
  DemoProject doc;
  place(doc, 5, 1.0, 1.0, nullptr); // unconfigured
  place(doc, 0, 0.0, 5.0, &probe);
  for (double t : {-1.0, 0.5, 1.5, 7.0})
    expectRowsMatchPoints(doc, t, 15);
  expectRowsMatchPoints(doc, 0.5, 16);
  expectRowsMatchPoints(doc, 0.5, -1);
}

TEST(RowRequest, PartOfARow)
{
  RowProbeRenderer probe;
  DemoProject doc;
  place(doc, 2, 0.0, 5.0, &probe);
  Color out[5];
  doc.getRow(PointRow{0.25, 40, 3, 5}, 1.0, 15, out);
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(out[i], Color((3 + i) / 40.0, 0.25, 1.0, 0.02));
}

TEST(RowRequest, RowFormsAndPointRenderers)
{
  ProbeRenderer probe;
  RowProbeRenderer rowProbe;
  RowMixRenderer mix;
  DemoProject doc;
  place(doc, 0, 0.0, 10.0, &rowProbe);
  place(doc, 1, 2.0, 4.0, &probe);
  DemoScriptEvent* mixer = place(doc, 3, 1.0, 6.0, &mix);
  mixer->getConfiguration()->ReplaceInt32("A", 0);
  mixer->getConfiguration()->ReplaceInt32("B", 2); // layer 1 or 0 beneath
  // At 1.5 both requests meet the row probe: the mixer answers rows.
  expectRowsMatchPoints(doc, 1.5, 15);
  EXPECT_GT(mix.rows.load(), 0);
  // At 3 the second meets the point-only probe: the mixer's rows fall back to points.
  const int before = mix.rows.load();
  expectRowsMatchPoints(doc, 3.0, 15);
  EXPECT_EQ(mix.rows.load(), before);
  // Without the mixer: the row probe alone, and the point probe alone.
  expectRowsMatchPoints(doc, 8.0, 15);
  expectRowsMatchPoints(doc, 3.0, 2);
}

TEST(RowRequest, RequestsLeadingBackAnswerPlaceholder)
{
  RowProbeRenderer rowProbe;
  RowMixRenderer mix;
  AskLayerRenderer ask;
  DemoProject doc;
  place(doc, 0, 0.0, 10.0, &rowProbe);
  DemoScriptEvent* mixer = place(doc, 2, 0.0, 10.0, &mix);
  mixer->getConfiguration()->ReplaceInt32("B", 2); // its own layer
  expectRowsMatchPoints(doc, 1.0, 15);
  DemoScriptEvent* loop = place(doc, 4, 0.0, 10.0, &ask);
  loop->getConfiguration()->ReplaceInt32("LAYER", 4);
  loop->getConfiguration()->ReplaceString("SHIFT", "0-0.25");
  expectRowsMatchPoints(doc, 1.0, 15);
}

TEST(RowRequest, BudgetPerPointOfARow)
{
  ProbeRenderer probe;
  FanOutRenderer fanOut;
  RowMixRenderer mix;
  DemoProject doc(7);
  place(doc, 0, 0.0, 10.0, &probe);
  for (int layer = 1; layer < 6; layer++) // 100^5 requests without the budget
    place(doc, layer, 0.0, 10.0, &fanOut);
  // Each point of a row starts with a full budget, as a pixel asked on its own does.
  expectRowsMatchPoints(doc, 1.0, 5, 4, 2);
  DemoScriptEvent* mixer = place(doc, 6, 0.0, 10.0, &mix);
  mixer->getConfiguration()->ReplaceInt32("A", 5);
  mixer->getConfiguration()->ReplaceInt32("B", 0);
  expectRowsMatchPoints(doc, 1.0, 6, 3, 2);
}

TEST(RowRequest, InsideARequestPointByPoint)
{
  // A renderer that asks the document for a row while answering a request.
  struct RowAsker : public AskLayerRenderer {
    void render(double x, double y, const TrovixAddOnConfiguration&, double time, Color& out,
                const DemoScriptEvent& event) override
    {
      Color row[3];
      event.getDocument()->getRow(PointRow{y, 3, 0, 3}, event.startTime() + time, 0, row);
      out = row[static_cast<int>(x * 3) % 3];
    }
  } asker;
  RowProbeRenderer rowProbe;
  DemoProject doc;
  place(doc, 0, 0.0, 10.0, &rowProbe);
  place(doc, 1, 0.0, 10.0, &asker);
  expectRowsMatchPoints(doc, 1.0, 15, 3, 2);
}

TEST(RowRequest, RenderThreads)
{
  RowProbeRenderer rowProbe;
  RowMixRenderer mix;
  DemoProject doc;
  place(doc, 0, 0.0, 10.0, &rowProbe);
  DemoScriptEvent* mixer = place(doc, 1, 0.0, 10.0, &mix);
  mixer->getConfiguration()->ReplaceInt32("B", 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; i++)
    threads.emplace_back([&doc, i] { expectRowsMatchPoints(doc, 0.5 + i, 15, 32, 8); });
  for (auto& t : threads)
    t.join();
}

} // namespace
