// The faders Fade in, Fade out, Cross fade, Fade color to color, through real documents.
#include "RequestRecorder.h"
#include "TestRenderers.h"

#include <cmath>

namespace {

using Fields = std::vector<std::pair<std::string, type_code>>;

// Probe answers (x * GAIN, y, local time, layer / 100): its red, green and blue show
// where and when a fader asked, its transparency which layer answered.
struct ProbeDocument {
  DemoProject doc;
  ProbeRenderer probe;
  DemoScriptEvent* below = nullptr;
  DemoScriptEvent* fader = nullptr;

  // Probe on layer 0 from 0 to 20 s; the fader on layer 1 from 2 s for 4 s.
  explicit ProbeDocument(const char* faderFile)
  {
    below = placeEvent(doc, 0, 0.0, 20.0, &probe);
    fader = placeEvent(doc, 1, 2.0, 4.0, loadRenderer(faderFile));
  }
};

TEST(FadeIn, NameCategoryAndParameters)
{
  TrovixLayerRendererAddOn* r = loadRenderer("FadeIn");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->getName(), "Fade in");
  EXPECT_STREQ(r->getCategory(), "Faders");
  TrovixAddOnConfiguration* c = r->newConfigurationInstance();
  EXPECT_EQ(fieldLayout(*c), (Fields{{"ADDONNAME", B_STRING_TYPE}, {"FADECOLOR", B_MESSAGE_TYPE}}));
  EXPECT_STREQ(c->getAddOnName(), "Fade in");
  ColorMessage fade;
  ASSERT_EQ(c->FindMessage("FADECOLOR", &fade), B_OK);
  EXPECT_STREQ(fade.FindString("CLASSTYPE"), "COLOR");
  EXPECT_EQ(c->FindColor("FADECOLOR"), Color(0, 0, 0, 0));
  delete c;
}

// From the fade colour at the start to the layer beneath at the end, linearly; the
// layer beneath is asked at the same point and the same document moment.
TEST(FadeIn, FromFadeColourToThePictureBeneath)
{
  ProbeDocument d("FadeIn");
  ASSERT_NE(d.fader, nullptr);
  setColour(d.fader->getConfiguration(), "FADECOLOR", Color(0.2, 0.4, 0.6, 0.8));
  struct Row {
    double documentTime, p;
  };
  const Row rows[] = {{2.0, 0.0}, {3.0, 0.25}, {4.0, 0.5}, {5.5, 0.875}};
  for (const Row& row : rows) {
    const Color fade(0.2, 0.4, 0.6, 0.8);
    const Color beneath(0.3, 0.7, row.documentTime, 0); // probe at layer 0, local = document time
    const Color expected(fade.red + (beneath.red - fade.red) * row.p,
                         fade.green + (beneath.green - fade.green) * row.p,
                         fade.blue + (beneath.blue - fade.blue) * row.p,
                         fade.transparency + (beneath.transparency - fade.transparency) * row.p);
    expectColorNear(pixelAt(d.doc, 0.3, 0.7, row.documentTime), expected);
  }
  // At the end of the span the event no longer answers; its renderer, asked for a
  // local time equal to the duration, gives the picture beneath.
  EXPECT_EQ(pixelAt(d.doc, 0.3, 0.7, 6.0), Color(0.3, 0.7, 6.0, 0));
  d.doc.initializeForRendering(0, 20);
  expectColorNear(renderDirect(d.fader, 0.3, 0.7, 4.0), Color(0.3, 0.7, 6.0, 0));
  d.doc.deinitializeRendering();
}

TEST(FadeIn, TransparencyIsBlendedLikeTheOtherChannels)
{
  DemoProject doc;
  placeOneColor(doc, 0, 0, 8, Color(0, 0, 0, 0));
  DemoScriptEvent* e = placeEvent(doc, 1, 0, 8, loadRenderer("FadeIn"));
  setColour(e->getConfiguration(), "FADECOLOR", Color(1, 1, 1, 1));
  expectColorNear(pixelAt(doc, 0.5, 0.5, 2.0), Color(0.75, 0.75, 0.75, 0.75));
}

// p = time / duration is not clamped: outside the span the blend extrapolates.
TEST(FadeIn, ProgressIsNotClamped)
{
  DemoProject doc;
  placeOneColor(doc, 0, 0, 20, Color(1, 1, 1, 0));
  DemoScriptEvent* e = placeEvent(doc, 1, 8, 4, loadRenderer("FadeIn")); // local 8 and -4: 16 s and 4 s
  doc.initializeForRendering(0, 20);
  expectColorNear(renderDirect(e, 0.5, 0.5, 8.0), Color(2, 2, 2, 0));
  expectColorNear(renderDirect(e, 0.5, 0.5, -4.0), Color(-1, -1, -1, 0));
  doc.deinitializeRendering();
}

// The fade colour is read at startRendering: before it, all zeros; a change during a
// run shows at the next run.
TEST(FadeIn, FadeColourIsCachedPerRun)
{
  DemoProject doc;
  placeOneColor(doc, 0, 0, 10, Color(0, 0, 0, 0));
  DemoScriptEvent* e = placeEvent(doc, 1, 0, 10, loadRenderer("FadeIn"));
  TrovixAddOnConfiguration* c = e->getConfiguration();
  setColour(c, "FADECOLOR", Color(1, 1, 1, 1));
  Color out(9, 9, 9, 9);
  doc.getPixel(0.5, 0.5, 0.0, 15, out); // never started: the fade colour is (0, 0, 0, 0)
  EXPECT_EQ(out, Color(0, 0, 0, 0));
  doc.initializeForRendering(0, 10);
  doc.getPixel(0.5, 0.5, 0.0, 15, out);
  EXPECT_EQ(out, Color(1, 1, 1, 1));
  setColour(c, "FADECOLOR", Color(0.5, 0.5, 0.5, 0.5));
  doc.getPixel(0.5, 0.5, 0.0, 15, out);
  EXPECT_EQ(out, Color(1, 1, 1, 1));
  doc.deinitializeRendering(); // endRendering keeps the cached colour
  doc.getPixel(0.5, 0.5, 0.0, 15, out);
  EXPECT_EQ(out, Color(1, 1, 1, 1));
  EXPECT_EQ(pixelAt(doc, 0.5, 0.5, 0.0), Color(0.5, 0.5, 0.5, 0.5));
}

// On layer 0 nothing lies beneath: the picture side is the placeholder colour.
TEST(FadeIn, OnTheBottomLayerFadesToThePlaceholder)
{
  DemoProject doc;
  placeEvent(doc, 0, 0, 4, loadRenderer("FadeIn"));
  expectColorNear(pixelAt(doc, 0.5, 0.5, 2.0), Color(0.5, 0, 0, 0));
}

TEST(FadeOut, NameCategoryAndParameters)
{
  TrovixLayerRendererAddOn* r = loadRenderer("FadeOut");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->getName(), "Fade out");
  EXPECT_STREQ(r->getCategory(), "Faders");
  TrovixAddOnConfiguration* c = r->newConfigurationInstance();
  EXPECT_EQ(fieldLayout(*c), (Fields{{"ADDONNAME", B_STRING_TYPE}, {"FADECOLOR", B_MESSAGE_TYPE}}));
  EXPECT_EQ(c->FindColor("FADECOLOR"), Color(0, 0, 0, 0));
  delete c;
}

TEST(FadeOut, FromThePictureBeneathToTheFadeColour)
{
  ProbeDocument d("FadeOut");
  ASSERT_NE(d.fader, nullptr);
  setColour(d.fader->getConfiguration(), "FADECOLOR", Color(1, 0, 1, 1));
  struct Row {
    double documentTime, p;
  };
  const Row rows[] = {{2.0, 0.0}, {3.0, 0.25}, {4.0, 0.5}, {5.0, 0.75}};
  for (const Row& row : rows) {
    const Color beneath(0.1, 0.9, row.documentTime, 0);
    const Color fade(1, 0, 1, 1);
    const Color expected(beneath.red + (fade.red - beneath.red) * row.p,
                         beneath.green + (fade.green - beneath.green) * row.p,
                         beneath.blue + (fade.blue - beneath.blue) * row.p,
                         beneath.transparency + (fade.transparency - beneath.transparency) * row.p);
    expectColorNear(pixelAt(d.doc, 0.1, 0.9, row.documentTime), expected);
  }
  EXPECT_EQ(pixelAt(d.doc, 0.1, 0.9, 2.0), Color(0.1, 0.9, 2.0, 0)); // start: unchanged
  d.doc.initializeForRendering(0, 20);
  expectColorNear(renderDirect(d.fader, 0.1, 0.9, 4.0), Color(1, 0, 1, 1));
  d.doc.deinitializeRendering();
}

TEST(FadeOut, DefaultFadeColourAtHalfTheSpan)
{
  DemoProject doc;
  placeOneColor(doc, 0, 0, 10, Color(1, 0.5, 0.25, 0));
  placeEvent(doc, 1, 0, 10, loadRenderer("FadeOut"));
  EXPECT_EQ(pixelAt(doc, 0.5, 0.5, 5.0), Color(0.5, 0.25, 0.125, 0));
}

// Colours beneath outside 0 to 1 are blended as they are: nothing is clamped.
TEST(FadeOut, DoesNotClamp)
{
  DemoProject doc;
  placeOneColor(doc, 0, 0, 10, Color(3, -1, 0.5, 2));
  placeEvent(doc, 1, 0, 10, loadRenderer("FadeOut"));
  expectColorNear(pixelAt(doc, 0.5, 0.5, 2.5), Color(2.25, -0.75, 0.375, 1.5));
}

TEST(CrossFade, NameCategoryAndParameters)
{
  TrovixLayerRendererAddOn* r = loadRenderer("CrossFade");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->getName(), "Cross fade");
  EXPECT_STREQ(r->getCategory(), "Faders");
  TrovixAddOnConfiguration* c = r->newConfigurationInstance();
  EXPECT_EQ(fieldLayout(*c), (Fields{{"ADDONNAME", B_STRING_TYPE},
                                     {"FROM", B_INT32_TYPE},
                                     {"TO", B_INT32_TYPE}}));
  EXPECT_EQ(c->FindInt32("FROM"), 0);
  EXPECT_EQ(c->FindInt32("TO"), 1);
  delete c;
}

// Probe on layer 0, Probe with GAIN 2 on layer 2, the cross fade on layer 3 from 2 s
// for 4 s with FROM 0 and TO 2.
struct CrossFadeDocument {
  DemoProject doc;
  ProbeRenderer probe;
  DemoScriptEvent* fade = nullptr;

  CrossFadeDocument()
  {
    placeEvent(doc, 0, 0, 20, &probe);
    DemoScriptEvent* upper = placeEvent(doc, 2, 0, 20, &probe);
    upper->getConfiguration()->ReplaceString("GAIN", "2");
    fade = placeEvent(doc, 3, 2, 4, loadRenderer("CrossFade"));
    fade->getConfiguration()->ReplaceInt32("FROM", 0);
    fade->getConfiguration()->ReplaceInt32("TO", 2);
  }
};

TEST(CrossFade, FromLayerFromToLayerTo)
{
  CrossFadeDocument d;
  struct Row {
    double documentTime, p;
  };
  const Row rows[] = {{2.0, 0.0}, {3.0, 0.25}, {4.0, 0.5}, {5.0, 0.75}};
  for (const Row& row : rows) {
    // FROM: (0.2, 0.6, t, 0); TO: (0.4, 0.6, t, 0.02).
    expectColorNear(pixelAt(d.doc, 0.2, 0.6, row.documentTime),
                    Color(0.2 + 0.2 * row.p, 0.6, row.documentTime, 0.02 * row.p));
  }
  EXPECT_EQ(pixelAt(d.doc, 0.2, 0.6, 2.0), Color(0.2, 0.6, 2.0, 0)); // start: layer FROM
  d.doc.initializeForRendering(0, 20);
  expectColorNear(renderDirect(d.fade, 0.2, 0.6, 4.0), Color(0.4, 0.6, 6.0, 0.02));
  d.doc.deinitializeRendering();
}

// "TO" is asked first, then "FROM".
TEST(CrossFade, AsksLayerToFirst)
{
  DemoProject doc;
  RecordingRenderer recorder;
  placeRecording(doc, recorder, 0, Color(0, 0, 0, 0));
  placeRecording(doc, recorder, 2, Color(1, 1, 1, 0));
  DemoScriptEvent* fade = placeEvent(doc, 3, 0, 10, loadRenderer("CrossFade"));
  fade->getConfiguration()->ReplaceInt32("FROM", 0);
  fade->getConfiguration()->ReplaceInt32("TO", 2);
  expectColorNear(pixelAt(doc, 0.5, 0.5, 5.0), Color(0.5, 0.5, 0.5, 0));
  EXPECT_EQ(recorder.log, (std::vector<int>{2, 0}));
}

// The layer numbers are read at every call, and the search goes downward from them.
TEST(CrossFade, LayerNumbersSearchDownwardAndTakeEffectAtOnce)
{
  CrossFadeDocument d;
  TrovixAddOnConfiguration* c = d.fade->getConfiguration();
  d.doc.initializeForRendering(0, 20);
  Color out;
  c->ReplaceInt32("TO", 0);
  d.doc.getPixel(0.2, 0.6, 4.0, 15, out); // FROM and TO both layer 0: that layer at every time
  EXPECT_EQ(out, Color(0.2, 0.6, 4.0, 0));
  c->ReplaceInt32("FROM", 1); // layer 1 is empty: the search reaches layer 0
  c->ReplaceInt32("TO", 2);
  d.doc.getPixel(0.2, 0.6, 4.0, 15, out);
  expectColorNear(out, Color(0.3, 0.6, 4.0, 0.01));
  c->ReplaceInt32("TO", 99); // no such layer: the placeholder colour for that side
  d.doc.getPixel(0.2, 0.6, 4.0, 15, out);
  expectColorNear(out, Color(0.6, 0.3, 2.0, 0));
  d.doc.deinitializeRendering();
}

// A cross fade on layer 1 whose "TO" is its own layer: the request comes back to the
// asking event at the same moment and the document's guard answers it with the
// placeholder colour, so the fade runs from layer 0 to opaque red.
TEST(CrossFade, OwnLayerAsToIsAnsweredByTheGuard)
{
  DemoProject doc;
  placeOneColor(doc, 0, 0, 10, Color(0, 0, 1, 0));
  DemoScriptEvent* fade = placeEvent(doc, 1, 0, 10, loadRenderer("CrossFade")); // defaults 0, 1
  ASSERT_NE(fade, nullptr);
  expectColorNear(pixelAt(doc, 0.5, 0.5, 0.0), Color(0, 0, 1, 0));
  expectColorNear(pixelAt(doc, 0.5, 0.5, 2.5), Color(0.25, 0, 0.75, 0));
  expectColorNear(pixelAt(doc, 0.5, 0.5, 5.0), Color(0.5, 0, 0.5, 0));
  // The same with the event higher up and "TO" naming its layer explicitly.
  DemoProject high;
  placeOneColor(high, 0, 0, 10, Color(0, 1, 0, 0));
  DemoScriptEvent* e = placeEvent(high, 3, 0, 10, loadRenderer("CrossFade"));
  e->getConfiguration()->ReplaceInt32("TO", 3);
  expectColorNear(pixelAt(high, 0.5, 0.5, 7.5), Color(0.75, 0.25, 0, 0));
  // Both sides on its own layer: placeholder at every time.
  e->getConfiguration()->ReplaceInt32("FROM", 3);
  EXPECT_EQ(pixelAt(high, 0.5, 0.5, 7.5), Color(1, 0, 0, 0));
}

TEST(FadeColorToColor, NameCategoryAndParameters)
{
  TrovixLayerRendererAddOn* r = loadRenderer("FadeColorToColor");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->getName(), "Fade color to color");
  EXPECT_STREQ(r->getCategory(), "Single");
  TrovixAddOnConfiguration* c = r->newConfigurationInstance();
  EXPECT_EQ(fieldLayout(*c), (Fields{{"ADDONNAME", B_STRING_TYPE},
                                     {"FROM", B_MESSAGE_TYPE},
                                     {"TO", B_MESSAGE_TYPE}}));
  EXPECT_EQ(c->FindColor("FROM"), Color(0.2, 0.3, 0.8, 0));
  EXPECT_EQ(c->FindColor("TO"), Color(0.6, 0.7, 0.2, 0));
  delete c;
}

TEST(FadeColorToColor, FromOneColourToTheOther)
{
  DemoProject doc;
  placeOneColor(doc, 0, 0, 20, Color(1, 1, 1, 1)); // never seen: nothing beneath is asked
  DemoScriptEvent* e = placeEvent(doc, 1, 2, 4, loadRenderer("FadeColorToColor"));
  expectColorNear(pixelAt(doc, 0.1, 0.2, 2.0), Color(0.2, 0.3, 0.8, 0));
  expectColorNear(pixelAt(doc, 0.9, 0.8, 3.0), Color(0.3, 0.4, 0.65, 0));
  expectColorNear(pixelAt(doc, 0.5, 0.5, 4.0), Color(0.4, 0.5, 0.5, 0));
  doc.initializeForRendering(0, 20);
  expectColorNear(renderDirect(e, 0.5, 0.5, 4.0), Color(0.6, 0.7, 0.2, 0));
  doc.deinitializeRendering();
}

TEST(FadeColorToColor, ColoursAreCachedPerRunAndTransparencyBlends)
{
  DemoProject doc;
  DemoScriptEvent* e = placeEvent(doc, 0, 0, 10, loadRenderer("FadeColorToColor"));
  TrovixAddOnConfiguration* c = e->getConfiguration();
  Color out(9, 9, 9, 9);
  doc.getPixel(0.5, 0.5, 5.0, 15, out); // never started: both cached colours are zeros
  EXPECT_EQ(out, Color(0, 0, 0, 0));
  setColour(c, "FROM", Color(0, 0, 0, 0));
  setColour(c, "TO", Color(1, 2, -2, 1));
  doc.initializeForRendering(0, 10);
  setColour(c, "TO", Color(5, 5, 5, 5)); // shows at the next run only
  doc.getPixel(0.5, 0.5, 2.5, 15, out);
  expectColorNear(out, Color(0.25, 0.5, -0.5, 0.25));
  doc.deinitializeRendering();
  expectColorNear(pixelAt(doc, 0.5, 0.5, 2.5), Color(1.25, 1.25, 1.25, 1.25));
}

} // namespace
