/*
 * Loads the DrawBitmap and Quaternion add-ons by name, places them as events in small demo
 * projects and compares the colors they give with known values. Pixels are taken either through
 * the document, between initializeForRendering and deinitializeRendering, or by calling the
 * add-on's render directly with the event's configuration. Parameters are changed in the
 * configuration, and a new picture name is set before a run is initialized. The last tests compare
 * whole runs and several threads with the plain one-point, one-thread answers, so those
 * comparisons are exact.
 */
#include "RendererTestSupport.h"

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// The source tree, from this file's place in it (tests/renderers/).
const std::string sourceDir =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
const std::string examplePictures = sourceDir + "/examples/pictures/";

// DrawBitmap exports, beside getInstance, how a configuration's last load went.
using PictureLoadStatus = status_t (*)(const TrovixAddOnConfiguration*);
// Callers check the result for null before using it, because a null symbol stays null through the
// cast.
PictureLoadStatus pictureLoadStatusFunction()
{
  return reinterpret_cast<PictureLoadStatus>(loadAddOn("DrawBitmap").symbol("getPictureLoadStatus"));
}

TEST(DrawBitmap, ShowsThePictureDuringARun)
{
  TrovixLayerRendererAddOn* drawBitmap = loadRenderer("DrawBitmap");
  ASSERT_NE(drawBitmap, nullptr);
  EXPECT_STREQ(drawBitmap->getName(), "Draw bitmap");
  EXPECT_STREQ(drawBitmap->getCategory(), "Single");
  PictureLoadStatus status = pictureLoadStatusFunction();
  ASSERT_NE(status, nullptr);

  DemoProject doc;
  placeOneColor(doc, 0, 0.0, 10.0, Color(0.1, 0.2, 0.3, 0));
  DemoScriptEvent* e = placeEvent(doc, 1, 0.0, 10.0, drawBitmap);
  ASSERT_NE(e, nullptr);
  TrovixAddOnConfiguration* c = e->getConfiguration();
  EXPECT_STREQ(c->FindString("FILENAME"), "/boot/test.jpg");
  c->ReplaceString("FILENAME", (examplePictures + "testcard.png").c_str());

  // The file name is replaced before this call, so that the status read next belongs to
  // testcard.png and not to the default name.
  doc.initializeForRendering(0, 10);
  EXPECT_EQ(status(c), B_OK);
  Color out;
  doc.getPixel(0.01, 0.1, 1.0, 15, out);
  expectColorNear(out, Color(1, 1, 1, 0), 0.05); // the white bar at the left
  // The x expression comes to 0.97, up to rounding, which is inside the last of the bars.
  doc.getPixel(0.99 / 8 * 8 - 0.02, 0.1, 1.0, 15, out);
  expectColorNear(out, Color(0, 0, 0, 0), 0.05); // the black bar at the right
  Color wrapped;
  // -0.99 lies one whole unit left of 0.01, the first point sampled, so a repeating picture shows
  // white again, while a mirrored one would show the black bar.
  doc.getPixel(-0.99, 0.1, 1.0, 15, wrapped);
  expectColorNear(wrapped, Color(1, 1, 1, 0), 0.05);
  doc.deinitializeRendering();

  // After endRendering the renderer leaves out unchanged.
  Color untouched(0.7, 0.7, 0.7, 0.7);
  // Called directly, since the document's run is over; the odd value 0.7 in all four channels
  // makes any write to the color visible.
  drawBitmap->render(0.5, 0.5, *c, 1.0, untouched, *e);
  EXPECT_EQ(untouched, Color(0.7, 0.7, 0.7, 0.7));
}

TEST(DrawBitmap, AnUnreadableFileShowsNothingAndIsReported)
{
  TrovixLayerRendererAddOn* drawBitmap = loadRenderer("DrawBitmap");
  ASSERT_NE(drawBitmap, nullptr);
  PictureLoadStatus status = pictureLoadStatusFunction();
  ASSERT_NE(status, nullptr);
  DemoProject doc;
  DemoScriptEvent* e = placeEvent(doc, 1, 0.0, 10.0, drawBitmap);
  TrovixAddOnConfiguration* c = e->getConfiguration();
  // The first path does not exist and the second names C++ source text instead of a picture, so
  // both a failed open and a failed decode are covered.
  for (std::string file : {std::string("/nonexistent/picture.png"),
                           sourceDir + "/examples/make_pictures.cpp"}) {
    c->ReplaceString("FILENAME", file.c_str());
    doc.initializeForRendering(0, 10);
    EXPECT_NE(status(c), B_OK) << file;
    Color out(0.7, 0.7, 0.7, 0.7);
    drawBitmap->render(0.5, 0.5, *c, 1.0, out, *e);
    EXPECT_EQ(out, Color(0.7, 0.7, 0.7, 0.7)) << file;
    // Each pass ends its run, so the next file name meets a fresh initialization on the same
    // configuration.
    doc.deinitializeRendering();
  }
}

TEST(DrawBitmap, TransparencyComesFromAlpha)
{
  DemoProject doc;
  DemoScriptEvent* e = placeEvent(doc, 1, 0.0, 10.0, loadRenderer("DrawBitmap"));
  ASSERT_NE(e, nullptr);
  e->getConfiguration()->ReplaceString("FILENAME", (examplePictures + "alpha.png").c_str());
  doc.initializeForRendering(0, 10);
  Color middle, corner;
  doc.getPixel(0.5, 0.5, 1.0, 15, middle);
  // Transparency runs opposite to alpha: full alpha gives 0 and zero alpha gives 1. The point lies
  // just inside the picture, away from the exact edge.
  doc.getPixel(0.001, 0.001, 1.0, 15, corner);
  doc.deinitializeRendering();
  EXPECT_NEAR(middle.transparency, 0.0, 1e-12); // opaque in the middle
  EXPECT_NEAR(corner.transparency, 1.0, 1e-12); // clear at the corner
}

TEST(Quaternion, DefaultPixels)
{
  TrovixLayerRendererAddOn* quaternion = loadRenderer("Quaternion");
  ASSERT_NE(quaternion, nullptr);
  EXPECT_STREQ(quaternion->getName(), "Quaternion");
  EXPECT_STREQ(quaternion->getCategory(), "Zbuffer");
  DemoProject doc;
  placeOneColor(doc, 0, 0.0, 10.0, Color(0.1, 0.2, 0.3, 0));
  DemoScriptEvent* e = placeEvent(doc, 1, 0.0, 10.0, quaternion);
  ASSERT_NE(e, nullptr);
  // Gray levels are written as n / 255.0 because the comparison below is exact; a rounded decimal
  // such as 0.635 for 162 would fail. The last two points expect black with transparency 1, with
  // nothing of the color on layer 0 mixed in.
  struct {
    double x, y;
    Color expected;
  } cases[] = {
    {0.5, 0.5, Color(162 / 255.0, 162 / 255.0, 162 / 255.0, 0)},
    {0.5, 0.25, Color(193 / 255.0, 193 / 255.0, 193 / 255.0, 0)},
    {0.4, 0.6, Color(158 / 255.0, 158 / 255.0, 158 / 255.0, 0)},
    {0.0, 0.0, Color(0, 0, 0, 1)},
    {0.25, 0.5, Color(0, 0, 0, 1)},
  };
  for (auto& c : cases) {
    // No expected color contains 9, so a channel that render leaves unwritten fails the
    // comparison.
    Color out(9, 9, 9, 9);
    quaternion->render(c.x, c.y, *e->getConfiguration(), 3.0, out, *e);
    EXPECT_EQ(out, c.expected) << c.x << "," << c.y;
  }
}

// A run answers what its points answer one by one, and both follow a changed formula
// and a changed time (the thread's set-up core is renewed, not reused).
TEST(Quaternion, RunsAnswerTheirPointsAndFollowChanges)
{
  TrovixLayerRendererAddOn* quaternion = loadRenderer("Quaternion");
  ASSERT_NE(quaternion, nullptr);
  DemoProject doc;
  DemoScriptEvent* e = placeEvent(doc, 0, 0.0, 10.0, quaternion);
  ASSERT_NE(e, nullptr);
  TrovixAddOnConfiguration& configuration = *e->getConfiguration();
  // With x as the time, CR is 0.4 at time 1 and 0.7 at time 4, so values worked out for one time
  // are wrong for the other.
  configuration.ReplaceString("CR", "0.3 + x/10");
  std::vector<double> xs, ys;
  // Gives 24 points on one row, from x = 0.2 to x = 0.775 in steps of 0.025.
  for (int i = 8; i < 32; i++) {
    xs.push_back(i / 40.0);
    ys.push_back(0.45);
  }
  // The run only points into xs and ys, so neither vector may grow or go away while it is in use.
  const PointRun run{xs.data(), ys.data(), int(xs.size())};
  auto points = [&](double time) {
    std::vector<Color> out(xs.size());
    for (int i = 0; i < run.count; i++)
      quaternion->render(run.x[i], run.y[i], configuration, time, out[size_t(i)], *e);
    return out;
  };
  auto runOf = [&](double time) {
    // Filled with 9s so that a point the run skips cannot pass for an answer.
    std::vector<Color> out(xs.size(), Color(9, 9, 9, 9));
    EXPECT_TRUE(quaternion->renderRun(run, configuration, time, out.data(), *e));
    return out;
  };
  const std::vector<Color> first = points(1.0);
  EXPECT_EQ(runOf(1.0), first);
  // Asked straight after time 1 on the same thread: a core kept from that call would repeat the
  // first colors.
  EXPECT_NE(runOf(4.0), first);
  EXPECT_EQ(runOf(4.0), points(4.0));
  configuration.ReplaceString("WK", "0.6");
  // Back at time 1, the text of WK is the only difference from the first result, so unequal colors
  // show that the new formula was read.
  const std::vector<Color> changed = points(1.0);
  EXPECT_NE(changed, first);
  EXPECT_EQ(runOf(1.0), changed);
}

// Several render threads ask one add-on object for pixels at once; each gets what a
// lone thread gets (ThreadSanitizer checks that they share no working state).
TEST(BitmapAndQuaternion, ConcurrentRenderCallsAgree)
{
  DemoProject doc;
  DemoScriptEvent* picture = placeEvent(doc, 0, 0.0, 10.0, loadRenderer("DrawBitmap"));
  DemoScriptEvent* fractal = placeEvent(doc, 1, 0.0, 10.0, loadRenderer("Quaternion"));
  ASSERT_TRUE(picture && fractal);
  picture->getConfiguration()->ReplaceString("FILENAME", (examplePictures + "gradient.jpg").c_str());
  // One initialization serves both renderers and all threads, and the matching deinitialization
  // comes only after the last join.
  doc.initializeForRendering(0, 10);
  constexpr int size = 24;
  // Walks a 24 by 24 grid row by row: i = 25 is column 1, row 1, hence the point (1/24, 1/24).
  auto renderAll = [&](DemoScriptEvent* e, std::vector<Color>& out) {
    out.resize(size * size);
    for (int i = 0; i < size * size; i++)
      e->getRenderer()->render((i % size) / double(size), (i / size) / double(size),
                               *e->getConfiguration(), 1.0, out[size_t(i)], *e);
  };
  for (DemoScriptEvent* e : {picture, fractal}) {
    std::vector<Color> alone;
    renderAll(e, alone);
    // Sized before any thread starts, so the elements stay put and each thread writes only to its
    // own vector.
    std::vector<std::vector<Color>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results)
      threads.emplace_back([&, e] { renderAll(e, r); });
    // The results may be read only after every thread has finished writing.
    for (auto& t : threads)
      t.join();
    for (auto& r : results)
      EXPECT_EQ(r, alone);
  }
  doc.deinitializeRendering();
}

} // namespace
