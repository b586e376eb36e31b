// The player's parts without a window: the ring of frames, the clock, the span's frame
// numbers, the timeline, the file watcher, and the renderer that stays ahead of the clock.
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "FileWatcher.h"
#include "FrameProducer.h"
#include "FrameRing.h"
#include "PlaySpan.h"
#include "PlaybackClock.h"
#include "PreparedDocument.h"
#include "SoundOutput.h"
#include "SoundRamp.h"
#include "TestRenderers.h"
#include "TimelineBlocks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <cstdlib>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

// Waits, up to 20 s, for something that other threads make true.
bool eventually(const std::function<bool()>& condition)
{
  for (int i = 0; i < 2000; i++) {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

PlayerFrame frame(uint64_t generation, int64_t sequence) { return PlayerFrame{generation, sequence, {}}; }

TEST(FrameRing, KeepsTheCurrentGenerationInOrderAndDropsWhatWasPassed)
{
  FrameRing ring(3);
  ring.restart(1);
  EXPECT_FALSE(ring.push(frame(0, 0))) << "a frame of an older generation is turned away";
  for (int64_t s : {4, 5, 6})
    EXPECT_TRUE(ring.push(frame(1, s)));
  PlayerFrame out;
  struct Case {
    int64_t take;
    bool found;
    int64_t firstAfter; // -1: empty
  };
  for (const Case& c : {Case{3, false, 4}, Case{5, true, 6}, Case{5, false, 6}, Case{7, false, -1}}) {
    EXPECT_EQ(ring.take(c.take, out), c.found) << c.take;
    if (c.found) {
      EXPECT_EQ(out.sequence, c.take);
    }
    EXPECT_EQ(ring.firstSequence(), c.firstAfter) << c.take;
  }
}

TEST(FrameRing, AFullRingHoldsThePusherUntilRoomOrANewGeneration)
{
  for (const bool seek : {false, true}) {
    FrameRing ring(1);
    ring.restart(1);
    ASSERT_TRUE(ring.push(frame(1, 0)));
    bool kept = false;
    std::atomic<bool> returned{false};
    std::thread pusher([&] {
      kept = ring.push(frame(1, 1));
      returned = true;
    });
    PlayerFrame out;
    if (seek)
      ring.restart(2);
    else
      ASSERT_TRUE(ring.take(0, out));
    pusher.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(kept, !seek);
    EXPECT_EQ(ring.size(), seek ? 0u : 1u);
  }
  FrameRing closed(1);
  closed.close();
  EXPECT_FALSE(closed.push(frame(0, 0)));
}

// A time source the test moves by hand.
class ManualTime : public TimeSource {
public:
  void begin(double position) override
  {
    begun = position;
    seconds = 0;
    running = true;
  }
  double elapsed() override { return seconds.load(); }
  void end() override { running = false; }
  std::atomic<double> seconds{0};
  double begun = -1;
  bool running = false;
};

TEST(PlaybackClock, RunsFromWhereItIsHoldsAndMoves)
{
  ManualTime time;
  PlaybackClock clock(time);
  EXPECT_EQ(clock.position(), 0);
  clock.set(2);
  time.seconds = 5; // not running: nothing passes
  EXPECT_EQ(clock.position(), 2);
  clock.run();
  EXPECT_TRUE(time.running);
  EXPECT_EQ(time.begun, 2);
  time.seconds = 1.5;
  EXPECT_EQ(clock.position(), 3.5);
  clock.set(10); // running on from there: the source starts anew
  EXPECT_EQ(time.begun, 10);
  time.seconds = 0.25;
  EXPECT_EQ(clock.position(), 10.25);
  clock.hold();
  EXPECT_FALSE(time.running);
  time.seconds = 7;
  EXPECT_EQ(clock.position(), 10.25);
  EXPECT_FALSE(clock.running());
}

TEST(PlaySpan, FramesOfTheSpanAndOfItsLaps)
{
  const PlaySpan span(1, 2, 25); // 25 frames: 1, 1.04, ... 1.96
  EXPECT_EQ(span.frames, 25);
  EXPECT_DOUBLE_EQ(span.lapSeconds(), 1);
  struct Case {
    double position;
    int64_t sequence;
    int64_t frame;
    double time;
  };
  for (const Case& c : {Case{0, 0, 0, 1}, Case{0.039, 0, 0, 1}, Case{0.04, 1, 1, 1.04}, Case{0.96, 24, 24, 1.96},
                        Case{1.0, 25, 0, 1}, Case{2.5, 62, 12, 1.48}, Case{-3, 0, 0, 1}}) {
    const int64_t s = span.sequenceAt(c.position);
    EXPECT_EQ(s, c.sequence) << c.position;
    EXPECT_EQ(span.frameOf(s), c.frame) << c.position;
    EXPECT_DOUBLE_EQ(span.timeOf(s), c.time) << c.position;
  }
  // A position set to a frame's due time is on that frame.
  for (int64_t s = 0; s < 1000; s++)
    EXPECT_EQ(span.sequenceAt(span.positionOf(s)), s);
  EXPECT_EQ(PlaySpan(0, 1, 30).frames, 30);
  EXPECT_EQ(PlaySpan(0, 0.1, 25).frames, 3); // 0, 0.04, 0.08
}

TEST(TimelineBlocks, TheTopEventIsTheHighestLayersAtThatTime)
{
  ProbeRenderer probe;
  DemoProject document(8);
  place(document, 0, 0, 10, &probe);  // event 0
  place(document, 2, 1, 2, &probe);   // event 1
  place(document, 2, 5, 1, nullptr);  // event 2: no effect, it still answers
  place(document, 5, 2, 0.5, &probe); // event 3
  const TimelineBlocks timeline(document);
  EXPECT_EQ(timeline.usedLayers(), (std::vector<int>{5, 2, 0}));
  EXPECT_EQ(timeline.blocks().size(), 4u);
  struct Case {
    double t;
    int event;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 3}, Case{2.5, 1}, Case{3, 0}, Case{5.5, 2}, Case{10, -1},
                        Case{-1, -1}})
    EXPECT_EQ(timeline.topEventAt(c.t), c.event) << c.t;
}

class TempDirectory {
public:
  TempDirectory()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "trovix-player-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  ~TempDirectory() { std::filesystem::remove_all(root); }
  std::string path(const std::string& name) const { return (root / name).string(); }

private:
  std::filesystem::path root;
};

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(FileWatcher, EveryWayOfChangingAWatchedFileIsToldAndOtherFilesAreNot)
{
  TempDirectory dir;
  std::filesystem::create_directory(dir.path("pictures"));
  writeFile(dir.path("a.demo"), "1");
  writeFile(dir.path("pictures/real.png"), "1");
  std::filesystem::create_symlink("real.png", dir.path("pictures/link.png"));
  std::mutex mutex;
  int told = 0;
  FileWatcher watcher([&] {
    std::lock_guard lock(mutex);
    told++;
  });
  watcher.watch({dir.path("a.demo"), dir.path("pictures/link.png")});
  std::string error;
  ASSERT_TRUE(watcher.start(&error)) << error;
  const auto count = [&] {
    std::lock_guard lock(mutex);
    return told;
  };
  struct Case {
    const char* how;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"written in place", [&] { writeFile(dir.path("a.demo"), "2"); }},
      {"replaced by a rename", [&] {
         writeFile(dir.path(".a.demo.tmp"), "3");
         std::filesystem::rename(dir.path(".a.demo.tmp"), dir.path("a.demo"));
       }},
      {"removed", [&] { std::filesystem::remove(dir.path("a.demo")); }},
      {"created", [&] { writeFile(dir.path("a.demo"), "4"); }},
      {"the target of a link written", [&] { writeFile(dir.path("pictures/real.png"), "2"); }},
  };
  for (const Case& c : cases) {
    const int before = count();
    // A change to another file of the same directory is not told: had it been, the
    // count would have moved by the time the watched file changes (the quiet time is
    // well below 200 ms).
    writeFile(dir.path("other.txt"), c.how);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(count(), before) << c.how;
    c.change();
    EXPECT_TRUE(eventually([&] { return count() > before; })) << c.how;
  }
  watcher.stop();
}

// The producer of a one-layer document whose blue is the time (ProbeRenderer), at 10
// frames a second, driven by a clock the test moves.
class Producer : public ::testing::Test {
protected:
  void SetUp() override
  {
    auto document = std::make_unique<DemoProject>(1);
    place(*document, 0, 0, 100, &probe);
    prepared = std::make_shared<PreparedDocument>(std::move(document), PlaySpan(0, 1, 10));
    producer = std::make_unique<FrameProducer>(ring, clock, 4, 2, 2, [] {}, [this](const std::string& why) {
      failure = why;
    });
  }
  void TearDown() override
  {
    producer.reset();
    EXPECT_EQ(failure, "");
  }
  // Takes the frames of the ring one after the other until `count` came.
  std::vector<PlayerFrame> takeFrames(size_t count)
  {
    std::vector<PlayerFrame> taken;
    while (taken.size() < count) {
      if (!eventually([&] { return ring.firstSequence() >= 0; }))
        break;
      PlayerFrame f;
      EXPECT_TRUE(ring.take(ring.firstSequence(), f));
      taken.push_back(std::move(f));
    }
    return taken;
  }

  ProbeRenderer probe;
  FrameRing ring{3};
  ManualTime time;
  PlaybackClock clock{time};
  std::shared_ptr<PreparedDocument> prepared;
  std::unique_ptr<FrameProducer> producer;
  std::string failure;
};

TEST_F(Producer, RendersTheFramesInOrderAndRoundTheLoop)
{
  ring.restart(1);
  producer->setLoop(true);
  producer->start(prepared, 1, 8);
  const std::vector<PlayerFrame> frames = takeFrames(6);
  ASSERT_EQ(frames.size(), 6u);
  for (size_t i = 0; i < frames.size(); i++) {
    const int64_t sequence = 8 + int64_t(i); // 8, 9, then frames 0 to 3 of the next lap
    EXPECT_EQ(frames[i].generation, 1u);
    EXPECT_EQ(frames[i].sequence, sequence);
    ASSERT_EQ(frames[i].rgb.size(), 4u * 2u * 3u);
    // The frame's time is in its blue: 255 * t, truncated.
    const double t = static_cast<double>(sequence % 10) / 10;
    EXPECT_EQ(frames[i].rgb[2], static_cast<unsigned char>(t * 255)) << sequence;
  }
}

TEST_F(Producer, StopsAtTheEndOfTheSpanWithoutLoop)
{
  ring.restart(1);
  producer->start(prepared, 1, 7);
  const std::vector<PlayerFrame> frames = takeFrames(3);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames.back().sequence, 9);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ring.size(), 0u) << "nothing after the last frame";
  producer->setLoop(true); // the next lap is wanted now
  const std::vector<PlayerFrame> more = takeFrames(1);
  ASSERT_EQ(more.size(), 1u);
  EXPECT_EQ(more[0].sequence, 10);
}

TEST_F(Producer, ANewStartTurnsTheOldFramesAway)
{
  ring.restart(1);
  producer->start(prepared, 1, 0);
  ASSERT_TRUE(eventually([&] { return ring.size() == ring.capacity(); })); // and it waits for room
  ring.restart(2);
  producer->start(prepared, 2, 5);
  const std::vector<PlayerFrame> frames = takeFrames(3);
  ASSERT_EQ(frames.size(), 3u);
  for (size_t i = 0; i < frames.size(); i++) {
    EXPECT_EQ(frames[i].generation, 2u);
    EXPECT_EQ(frames[i].sequence, 5 + int64_t(i));
  }
}

// Frames that come too late for the running clock are dropped, never shown late: the
// clock jumps ahead while the renderer waits for room, and every frame put into the ring
// afterwards is one still due.
TEST_F(Producer, SkipsAheadOfARunningClockInsteadOfHoldingItBack)
{
  ring.restart(1);
  producer->setLoop(true);
  producer->start(prepared, 1, 0);
  ASSERT_TRUE(eventually([&] { return ring.size() == ring.capacity(); }));
  clock.run();
  time.seconds = 4.55; // due: frame 45 (lap 4, frame 5)
  const std::vector<PlayerFrame> frames = takeFrames(ring.capacity() + 4);
  ASSERT_EQ(frames.size(), ring.capacity() + 4);
  for (size_t i = 0; i < ring.capacity(); i++)
    EXPECT_EQ(frames[i].sequence, int64_t(i)); // rendered before the jump
  for (size_t i = ring.capacity(); i < frames.size(); i++) {
    EXPECT_GE(frames[i].sequence, 45) << "a frame whose time had passed was put into the ring";
    EXPECT_EQ(frames[i].rgb[2], static_cast<unsigned char>(double(frames[i].sequence % 10) / 10 * 255));
    if (i > ring.capacity()) {
      EXPECT_EQ(frames[i].sequence, frames[i - 1].sequence + 1);
    }
  }
}

// Slow before 0.5 s (a millisecond a point), counting those points; quick after.
class SlowStart : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Slow start"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override { return new TrovixAddOnConfiguration(getName()); }
  void render(double, double, const TrovixAddOnConfiguration&, double time, Color& out,
              const DemoScriptEvent&) override
  {
    if (time < 0.5) {
      slowPoints++;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    out = Color(0, 0, time, 0);
  }
  std::atomic<int> slowPoints{0};
};

// A seek in the middle of a frame that takes long leaves it at its next row: the frames
// of the new place do not wait for it.
TEST(ProducerOfAHeavyFrame, LeavesItWhenStartedElsewhere)
{
  SlowStart slow;
  auto document = std::make_unique<DemoProject>(1);
  place(*document, 0, 0, 100, &slow);
  auto prepared = std::make_shared<PreparedDocument>(std::move(document), PlaySpan(0, 1, 10));
  FrameRing ring(3);
  ManualTime time;
  PlaybackClock clock(time);
  constexpr int kWidth = 8, kHeight = 400; // 3200 points: 1.6 s a frame on 2 threads
  FrameProducer producer(ring, clock, kWidth, kHeight, 2, [] {}, [](const std::string&) {});
  ring.restart(1);
  producer.start(prepared, 1, 0);
  ASSERT_TRUE(eventually([&] { return slow.slowPoints > 0; }));
  ring.restart(2);
  producer.start(prepared, 2, 7);
  ASSERT_TRUE(eventually([&] { return ring.firstSequence() == 7; }));
  EXPECT_LT(slow.slowPoints.load(), kWidth * kHeight) << "the slow frame was rendered to its end";
}

// Frames of a running clock that would come late go down a step at once; a step up
// waits for a few frames and needs the larger frames to keep up with a margin and be
// ready in time.
TEST(PlayReduction, StepsDownAtOnceAndUpWhenTheLargerFramesKeepUp)
{
  struct Case {
    int reduction, measured;
    double secondsPerFrame, slack;
    int expected;
    const char* what;
  } cases[] = {
      {1, 0, 0.100, 0.15, 2, "full size would come late"},
      {1, 9, 0.010, 1.00, 1, "full size keeps up"},
      {2, 1, 0.030, 0.05, 4, "half would come late too"},
      {4, 9, 0.030, 0.05, 4, "a quarter is the smallest"},
      {2, 9, 0.005, 0.30, 1, "full size would keep up"},
      {2, 2, 0.005, 0.30, 2, "too few frames measured to go up"},
      {2, 9, 0.009, 0.30, 2, "full size would take more than 0.8 of a frame's time"},
      {4, 9, 0.001, 0.01, 4, "half would not be ready in time"},
      {4, 9, 0.001, 0.20, 2, "half keeps up"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nextReduction(c.reduction, c.measured, c.secondsPerFrame, c.slack, 25), c.expected) << c.what;
}

// Slow while `slow` is set: a fixed time a point, so a frame's cost follows its pixels.
class CostPerPoint : public TrovixLayerRendererAddOn {
public:
  const char* getName() const override { return "Cost per point"; }
  const char* getCategory() const override { return "Test"; }
  TrovixAddOnConfiguration* newConfigurationInstance() override { return new TrovixAddOnConfiguration(getName()); }
  void render(double, double, const TrovixAddOnConfiguration&, double time, Color& out,
              const DemoScriptEvent&) override
  {
    if (slow)
      std::this_thread::sleep_for(std::chrono::microseconds(600));
    out = Color(0, 0, time, 0);
  }
  std::atomic<bool> slow{true};
};

// A running clock the renderer cannot keep up with at full size (16 x 16 points of 0.6 ms
// at 10 frames a second on one thread: about 150 ms a frame): its frames come smaller and
// scaled up, none of them late; once the frames are quick, full size comes back. Held,
// frames are full size however slow.
TEST(ProducerThatCannotKeepUp, RendersSmallerFramesThenFullSizeAgain)
{
  CostPerPoint cost;
  auto document = std::make_unique<DemoProject>(1);
  place(*document, 0, 0, 1000, &cost);
  const PlaySpan span(0, 1000, 10);
  auto prepared = std::make_shared<PreparedDocument>(std::move(document), span);
  FrameRing ring(20);
  SteadyTimeSource steady;
  PlaybackClock clock(steady);
  constexpr int kSide = 16;
  FrameProducer producer(ring, clock, kSide, kSide, 1, [] {}, [](const std::string&) {});
  ring.restart(1);
  producer.start(prepared, 1, 0);
  PlayerFrame held;
  ASSERT_TRUE(eventually([&] { return ring.take(0, held); }));
  EXPECT_EQ(held.reduction, 1);

  // Shows what is due as the clock runs; the reductions of the frames shown.
  const auto play = [&](double seconds) {
    std::vector<int> shown;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      PlayerFrame f;
      if (ring.take(span.sequenceAt(clock.position()), f)) {
        EXPECT_EQ(f.rgb.size(), size_t(kSide) * kSide * 3);
        shown.push_back(f.reduction);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return shown;
  };
  clock.set(0.1);
  clock.run();
  const std::vector<int> slowly = play(3);
  ASSERT_FALSE(slowly.empty());
  EXPECT_GT(slowly.back(), 1) << "frames that cannot keep up at full size";
  cost.slow = false;
  const std::vector<int> quickly = play(2.5);
  ASSERT_FALSE(quickly.empty());
  EXPECT_EQ(quickly.back(), 1) << "full size again once it keeps up";
}

// The sound as SDL's disk driver writes it: from the document's time at the play position
// plus the offset, round the loop at the end of each lap, on past the span's end without.
TEST(SoundOutput, PlaysFromThePositionRoundTheLoopAndWithItsOffset)
{
  TempDirectory dir;
  writeTimeRamp(dir.path("ramp.wav"), 4);
  struct Case {
    bool loop;
    double offset;
    double begin;            // play position; the span is from 1 s, laps of 0.5 s
    std::vector<double> runs; // where each run of sound starts, in the file's time
  };
  const Case cases[] = {
      {true, 0, 0.3, {1.3, 1.0, 1.0}}, // 0.2 s to the end of the lap, then whole laps
      {false, 0.25, 0.1, {1.35}},       // on past the end of the span
  };
  for (const Case& c : cases) {
    const std::string raw = dir.path("sound.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    {
      SoundOutput sound;
      std::string problem;
      ASSERT_TRUE(sound.open(&problem)) << problem;
      sound.setSound(dir.path("ramp.wav"), c.offset);
      sound.setSpan(1, 0.5);
      sound.setLoop(c.loop);
      sound.begin(c.begin);
      double played = 0, before = 0;
      EXPECT_TRUE(eventually([&] {
        played = sound.elapsed();
        EXPECT_GE(played, before) << "the sound's time went back";
        before = played;
        return played >= 1.2;
      }));
      sound.end();
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream file(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::vector<SoundRun> runs = soundRuns(bytes);
    ASSERT_GE(runs.size(), c.runs.size()) << c.loop;
    for (size_t i = 0; i < c.runs.size(); i++)
      EXPECT_NEAR(runs[i].first, c.runs[i], 0.003) << c.loop << " run " << i;
    if (c.loop) {
      EXPECT_NEAR(runs[0].last, 1.5, 0.003); // the lap's end
      EXPECT_NEAR(runs[1].last, 1.5, 0.003);
    } else {
      EXPECT_EQ(runs.size(), 1u);
      EXPECT_GE(runs[0].last, 1.35 + 1.2 - 0.01);
    }
  }
}

// Files are opened on the sound's own thread, regular files only: setSound returns at
// once whatever the file is, a FIFO is refused without ever being opened (nothing writes
// to it), and the sound card's clock runs on in silence. A file of damaged samples plays
// as silence, said once; nothing but numbers within full scale reaches the device.
TEST(SoundOutput, OpensOnItsOwnThreadNeverBlocksAndSendsOnlyNumbers)
{
  TempDirectory dir;
  const std::string fifo = dir.path("live.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // 0.2 s of a quiet level, then 0.2 s of NaN.
  {
    std::vector<float> samples(9600, 0.25f);
    samples.resize(19200, std::numeric_limits<float>::quiet_NaN());
    std::string wav = "RIFF";
    const auto u32 = [&](uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36 + 19200 * 4);
    wav += "WAVEfmt ";
    u32(16);
    u16(3);
    u16(1);
    u32(48000);
    u32(48000 * 4);
    u16(4);
    u16(32);
    wav += "data";
    u32(19200 * 4);
    wav.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 4);
    std::ofstream(dir.path("nan.wav"), std::ios::binary) << wav;
  }
  struct Case {
    std::string file;
    std::string problem;
  };
  for (const Case& c : {Case{fifo, "is a FIFO, not a regular file"},
                        Case{dir.path("nan.wav"), "damaged at 0.200 s (samples that are not numbers, infinite or far "
                                                  "beyond full scale): silence there"}}) {
    SCOPED_TRACE(c.file);
    const std::string raw = dir.path("sound.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    {
      SoundOutput sound;
      std::string problem;
      ASSERT_TRUE(sound.open(&problem)) << problem;
      std::mutex told;
      std::vector<std::string> problems;
      sound.setProblemHandler([&](const std::string& file, const std::string& why) {
        std::lock_guard lock(told);
        problems.push_back(file + ": " + why);
      });
      const auto before = std::chrono::steady_clock::now();
      sound.setSound(c.file, 0);
      sound.setSpan(0, 10);
      sound.begin(0);
      EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
      EXPECT_TRUE(eventually([&] { return sound.elapsed() >= 0.6; })) << "the sound card's clock stopped";
      sound.end();
      std::lock_guard lock(told);
      EXPECT_EQ(problems, std::vector<std::string>{c.file + ": " + c.problem});
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream file(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), size_t(48000) * 8 / 2);
    bool heard = false;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      float v;
      std::memcpy(&v, bytes.data() + i, 4);
      ASSERT_TRUE(v >= -1 && v <= 1) << "sample " << i / 4 << " is " << v;
      heard = heard || v != 0;
    }
    EXPECT_EQ(heard, c.problem.rfind("damaged", 0) == 0); // the good part of the damaged file plays
  }
}

} // namespace
