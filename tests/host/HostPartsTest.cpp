// The host's parts in process: strict readers, frame times, the add-on registry and the
// render engine.
#include "AddOnRegistry.h"
#include "Adler32.h"
#include "AtomicFile.h"
#include "Color.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "FrameRange.h"
#include "HostError.h"
#include "Parameters.h"
#include "RenderEngine.h"
#include "TextParse.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"
#include "VisualLayer.h"

#include <tuple>

#include "HostTestSupport.h"

namespace {

TEST(TextParse, NumbersAreReadWhole)
{
  EXPECT_EQ(parseNumber("0.5"), 0.5);
  EXPECT_EQ(parseNumber("+2"), 2.0);
  EXPECT_EQ(parseNumber("-1e-3"), -1e-3);
  for (const char* bad : {"", " 1", "1 ", "1s", "0x10", "nan", "inf", "1e999", "+", "--1", "1,5"})
    EXPECT_FALSE(parseNumber(bad)) << bad;
  EXPECT_EQ(parseInteger("-42"), -42);
  for (const char* bad : {"", "1.0", "1e3", "4x", " 4", "99999999999999999999"})
    EXPECT_FALSE(parseInteger(bad)) << bad;
}

TEST(TextParse, FrameSizes)
{
  const auto size = parseFrameSize("640x480");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 640);
  EXPECT_EQ(size->height, 480);
  for (const char* bad : {"640", "x480", "640x", "0x10", "-4x4", "4x4x4", "4 x 4"})
    EXPECT_FALSE(parseFrameSize(bad)) << bad;
}

TEST(TextParse, NumbersAreWrittenExactly)
{
  EXPECT_EQ(formatNumber(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(formatNumber(2.0), "2");
  EXPECT_EQ(parseNumber(formatNumber(1.0 / 3)), 1.0 / 3);
}

TEST(Parameters, ColoursAndFormulas)
{
  Color c;
  EXPECT_TRUE(parseColour("1,0.5, 0 ,0.25", c));
  EXPECT_EQ(c, Color(1, 0.5, 0, 0.25));
  for (const char* bad : {"1,0,0", "1,0,0,0,0", "a,b,c,d", "1,,0,0", ""})
    EXPECT_FALSE(parseColour(bad, c)) << bad;
  EXPECT_EQ(formulaProblem("0.4*cos((x/5.5)*pi*2) + 0.5"), "");
  EXPECT_EQ(formulaProblem("1/x"), "");  // only at 0
  EXPECT_NE(formulaProblem("1/0"), "");
  EXPECT_NE(formulaProblem(""), "");
  EXPECT_NE(formulaProblem("frob(x)"), "");
}

TEST(FrameTimes, FramesBeforeTheEnd)
{
  EXPECT_EQ(frameCount(0, 1, 25), 25);
  EXPECT_EQ(frameCount(0, 1.01, 25), 26);
  EXPECT_EQ(frameCount(0.5, 0.5, 25), 0);
  EXPECT_EQ(frameCount(1, 0, 25), 0);
  EXPECT_EQ(frameCount(0, 0.1, 30), 3);  // 0, 1/30, 2/30; 3/30 is not before 0.1
  EXPECT_EQ(frameCount(0, 1e4, 1000), 10000000);
  EXPECT_THROW(frameCount(0, 1e4 + 0.01, 1000), HostError);
}

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporary)
{
  TempDir dir;
  writeFileAtomically(dir.path("f"), "first");
  writeFileAtomically(dir.path("f"), "second");
  EXPECT_EQ(fileText(dir.path("f")), "second");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path("")))
    entries += e.path().filename() != ".stdout" && e.path().filename() != ".stderr";
  EXPECT_EQ(entries, 1);
  EXPECT_THROW(writeFileAtomically(dir.path("missing/f"), "x"), HostError);
}

// A position- and time-dependent document of three layers: layer 0 One color, layers 1
// and 2 the probe gradient, each mixing in the layer beneath.
class RenderEngineTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    AddOnRegistry::instance().loadFrom({TROVIX_ADDON_DIR, HOST_TEST_ADDON_DIR});
    TrovixLayerRendererAddOn* probe = AddOnRegistry::instance().findRenderer("Probe gradient");
    TrovixLayerRendererAddOn* one = AddOnRegistry::instance().findRenderer("OneColor");
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(one, nullptr);
    for (int layer = 0; layer < 3; layer++) {
      ASSERT_TRUE(document.getLayer(layer)->addEventAt(0));
      DemoScriptEvent* e = document.getLayer(layer)->eventAt(0);
      e->setDuration(2);
      e->changeLayerRenderer(layer == 0 ? one : probe);
      if (layer > 0) {
        setParameter(*e->getConfiguration(), "LAYER", std::to_string(layer - 1));
        setParameter(*e->getConfiguration(), "BLUE", "x*x+0.1");
      }
    }
    setParameter(*document.getLayer(0)->eventAt(0)->getConfiguration(), "FILLCOLOR", "0.2,0.4,0.6,0");
  }

  std::vector<Color> renderOne(int jobs, int width, int height, double t)
  {
    RenderEngine engine(document, jobs);
    VisualLayer frame;
    frame.setSize(width, height);
    document.initializeForRendering(0, 2);
    engine.renderFrame(t, frame);
    document.deinitializeRendering();
    return std::vector<Color>(frame.getPixels(), frame.getPixels() + frame.getSize());
  }

  DemoProject document{3};
};

// Keeps every frame it is given, with its index and time, as colours, as RGB bytes (then
// it keeps the engine's bytes themselves) or as checksums.
class KeepingSink : public FrameSink {
public:
  explicit KeepingSink(FrameFormat wanted, FrameContent content = FrameContent::Colours)
      : wanted(wanted), content(content) {}
  FrameFormat format() const override { return wanted; }
  void open(WorkerPool&) override {}
  FrameContent takes() const override { return content; }
  void write(int64_t index, double time, RenderedFrame& frame) override
  {
    indices.push_back(index);
    times.push_back(time);
    frames.emplace_back(frame.colours.getPixels(), frame.colours.getPixels() + frame.colours.getSize());
    bytes.push_back(std::move(frame.rgb24));
    sums.push_back(frame.adler32);
  }
  void close() override { closed = true; }

  FrameFormat wanted;
  FrameContent content;
  std::vector<std::vector<unsigned char>> bytes;
  std::vector<uint32_t> sums;
  std::vector<int64_t> indices;
  std::vector<double> times;
  std::vector<std::vector<Color>> frames;
  bool closed = false;
};

TEST_F(RenderEngineTest, BandsOfAnyNumberOfThreadsGiveTheSameFrame)
{
  const std::vector<Color> serial = renderOne(1, 31, 17, 0.75);
  EXPECT_EQ(renderOne(7, 31, 17, 0.75), serial);
  EXPECT_EQ(renderOne(40, 31, 17, 0.75), serial);  // more threads than rows
  // Column 10, row 5: layer 2 mixes its own (x, y) with layer 1 at (x/2, y/2).
  const double x = 10.0 / 31, y = 5.0 / 17;
  const Color& c = serial[5 * 31 + 10];
  EXPECT_DOUBLE_EQ(c.red, (x + (x / 2 + 0.2) / 2) / 2);
  EXPECT_DOUBLE_EQ(c.green, (y + (y / 2 + 0.4) / 2) / 2);
}

// A run keeps several frames in flight (more for small frames, with fewer tasks each):
// the frames reach the sink in order, each the frame rendered alone, at any thread count,
// as colours, as RGB bytes converted by the render threads, or not at all.
TEST_F(RenderEngineTest, FramesInFlightArriveInOrderAndAlike)
{
  const double fps = 10;
  for (const auto& [width, height, count] : {std::tuple{9, 5, 40}, {200, 150, 21}, {512, 512, 2}, {3, 700, 2}}) {
    const FrameRange frames{3, count};
    const std::vector<Color> last = renderOne(1, width, height, frameTime(0.1, 3 + count - 1, fps));
    std::vector<unsigned char> lastBytes(last.size() * 3);
    VisualLayer::toRGB24(last.data(), last.size(), lastBytes.data());
    const uint32_t lastSum = adler32(lastBytes.data(), lastBytes.size());
    for (FrameContent content :
         {FrameContent::Colours, FrameContent::RGB24, FrameContent::Adler32, FrameContent::Nothing}) {
      for (int jobs : {1, 3, 16}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(jobs) +
                     " threads, content " + std::to_string(int(content)));
        KeepingSink sink({width, height, fps}, content);
        int64_t reported = 0;
        RenderEngine engine(document, jobs);
        document.initializeForRendering(0, 2);
        engine.run(0.1, frames, sink.format(), sink, [] { return false; }, [&](int64_t done) { reported = done; });
        document.deinitializeRendering();
        ASSERT_EQ(sink.frames.size(), size_t(count));
        EXPECT_TRUE(sink.closed);
        EXPECT_EQ(reported, count);
        for (int i = 0; i < count; i++) {
          EXPECT_EQ(sink.indices[i], 3 + i);
          EXPECT_EQ(sink.times[i], frameTime(0.1, 3 + i, fps));
          EXPECT_EQ(sink.frames[i].empty(), content != FrameContent::Colours);
          EXPECT_EQ(sink.bytes[i].empty(), content != FrameContent::RGB24);
        }
        if (content == FrameContent::Colours) {
          EXPECT_EQ(sink.frames.back(), last);
          EXPECT_NE(sink.frames.front(), last);  // BLUE changes with the time
        }
        if (content == FrameContent::RGB24) {
          EXPECT_EQ(sink.bytes.back(), lastBytes);
          EXPECT_NE(sink.bytes.front(), lastBytes);
        }
        if (content == FrameContent::Adler32) { // summed band by band, then combined
          EXPECT_EQ(sink.sums.back(), lastSum);
          EXPECT_NE(sink.sums.front(), lastSum);
        }
      }
    }
  }
}

// A stop asked for between frames ends the run with the frames so far written and the
// sink closed; no task is left filling a buffer (the sanitizer builds check).
TEST_F(RenderEngineTest, StopEndsTheRunAfterWholeFrames)
{
  KeepingSink sink({16, 8, 25});
  RenderEngine engine(document, 5);
  document.initializeForRendering(0, 2);
  int asked = 0;
  try {
    engine.run(0, FrameRange{0, 40}, sink.format(), sink, [&] { return ++asked > 6; }, [](int64_t) {});
    ADD_FAILURE() << "the run was not interrupted";
  } catch (const HostError& e) {
    EXPECT_EQ(e.exitCode(), kExitInterrupted);
  }
  document.deinitializeRendering();
  EXPECT_EQ(sink.frames.size(), 6u);
  EXPECT_TRUE(sink.closed);
}

} // namespace

namespace {

// The parts of any split cover the frames once, in order, and differ by one frame at most.
TEST(FrameRangeTest, ChunksPartitionTheSpan)
{
  for (int64_t total : {1, 2, 7, 20, 101, 10000000}) {
    for (int64_t parts : {int64_t(1), int64_t(2), int64_t(3), int64_t(7), total}) {
      if (parts > total || parts > 1000)
        continue;
      int64_t next = 0, shortest = total, longest = 0;
      for (int64_t part = 1; part <= parts; part++) {
        const FrameRange r = chunkOption(std::to_string(part) + "/" + std::to_string(parts), total);
        EXPECT_EQ(r.first, next) << part << "/" << parts << " of " << total;
        next = r.first + r.count;
        shortest = std::min(shortest, r.count);
        longest = std::max(longest, r.count);
      }
      EXPECT_EQ(next, total);
      EXPECT_GE(shortest, 1);
      EXPECT_LE(longest - shortest, 1);
    }
  }
}

TEST(FrameRangeTest, PatternsAndChecksums)
{
  EXPECT_EQ(FramePattern().name(123), "frame_000123.png");
  EXPECT_EQ(FramePattern("%d").name(10000000), "10000000");
  EXPECT_EQ(FramePattern("a%%b%-4ic.png").name(7), "a%b7   c.png");
  for (const char* bad : {"", "x.png", "%d%d", "%s", "%ld", "%5.2d", "%123d", "a/%d", "%d%", "%%d"})
    EXPECT_THROW(FramePattern{bad}, HostError) << bad;
  // RFC 1950's example, and a run longer than the one between reductions.
  const std::string wikipedia = "Wikipedia";
  EXPECT_EQ(adler32(reinterpret_cast<const unsigned char*>(wikipedia.data()), wikipedia.size()), 0x11E60398u);
  EXPECT_EQ(adler32(nullptr, 0), 1u);
  const std::vector<unsigned char> ones(100000, 0xff);
  EXPECT_EQ(adler32(ones.data(), ones.size()), 0x149a302cu);
  // Combined from two parts at any split, empty parts and parts beyond 65521 bytes included.
  std::vector<unsigned char> bytes(150000);
  for (size_t i = 0; i < bytes.size(); i++)
    bytes[i] = static_cast<unsigned char>((i * 7919 + i / 251) & 0xff);
  for (size_t split : {size_t(0), size_t(1), size_t(9), size_t(65521), size_t(70000), bytes.size()}) {
    const uint32_t whole = adler32(bytes.data(), bytes.size());
    const uint32_t head = adler32(bytes.data(), split);
    const uint32_t tail = adler32(bytes.data() + split, bytes.size() - split);
    EXPECT_EQ(adler32Combine(head, tail, bytes.size() - split), whole) << split;
  }
}

// The AVX2 checksum gives the portable one's for any length (the 32-byte blocks, the runs
// between reductions, the tail), any start and the largest bytes, continued from any sum.
TEST(FrameRangeTest, ChecksumTheSameWithEveryKernel)
{
  if (!processorHasAvx2())
    GTEST_SKIP() << "this processor runs the portable checksum only";
  std::vector<unsigned char> bytes(3 * 5552 + 100);
  for (size_t i = 0; i < bytes.size(); i++)
    bytes[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
  const std::vector<unsigned char> full(bytes.size(), 0xff);
  for (const std::vector<unsigned char>* data : std::initializer_list<const std::vector<unsigned char>*>{&bytes, &full}) {
    for (size_t size = 0; size < 200; size++)
      for (size_t start : {size_t(0), size_t(1), size_t(31)})
        ASSERT_EQ(adler32Continue(1, data->data() + start, size, Kernels::Avx2),
                  adler32Continue(1, data->data() + start, size, Kernels::Portable))
            << size << " from " << start;
    for (size_t size : {size_t(5551), size_t(5552), size_t(5553), size_t(5536 + 31), bytes.size() - 7, bytes.size()})
      for (uint32_t sum : {1u, 0xfff0fff0u, 0x12345678u & 0xfff0fff0u})
        EXPECT_EQ(adler32Continue(sum, data->data(), size, Kernels::Avx2),
                  adler32Continue(sum, data->data(), size, Kernels::Portable))
            << size << ", sum " << sum;
  }
}

} // namespace
