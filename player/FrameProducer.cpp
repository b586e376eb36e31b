#include "FrameProducer.h"

#include "EnlargedFrame.h"
#include "HostError.h"
#include "RenderEngine.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

// Frames being rendered for a start that was superseded (a seek, a reload, the end) are
// left at their next row: a frame of a heavy document may take seconds. The render
// threads ask a plain function; one producer renders at a time.
std::atomic<bool> rowsAbandoned{false};
// Frames rendered while the clock is held that would come too late once it runs (they
// take longer than two frame times) are left as soon as it runs: the clock to watch.
std::atomic<const PlaybackClock*> leftWhenRunning{nullptr};
bool abandonRows()
{
  if (rowsAbandoned.load(std::memory_order_relaxed))
    return true;
  const PlaybackClock* clock = leftWhenRunning.load(std::memory_order_relaxed);
  return clock != nullptr && clock->running();
}

// Frames rendered at a half and at a quarter of each side, when full size cannot keep up.
constexpr int kSmallestReduction = 4;
// Frames go down a step when the next one is due in less than this many frame times: a
// frame started now is finished about two frame times later, and the first frames at
// the smaller size take half a frame time more to come.
constexpr double kLateFrames = 2.5;
// Frames measured at a reduction before it is judged again: the first ones come in
// together with frames still in flight at the one before.
constexpr int kFramesToJudge = 4;
// Reduced frames are rendered at most this far ahead of the clock, so that full size
// comes back soon after the renderer keeps up with it again.
constexpr double kReducedSecondsAhead = 0.5;
// Full size (or the next larger reduction) comes back when it would take at most this
// part of a frame's time: a frame costs about as much as its pixels (a side twice as
// long, four times the pixels), and the margin keeps it from going back and forth.
constexpr double kKeepsUpPart = 0.8;

int reducedSide(int side, int reduction) { return std::max(1, (side + reduction - 1) / reduction); }

} // namespace

// Puts each finished frame into the ring under its sequence number.
class FrameProducer::RingSink : public FrameSink {
public:
  RingSink(FrameProducer& producer, const Work& work, int64_t lapStart)
    : producer(producer), generation(work.generation), lapStart(lapStart), span(work.document->span()),
      reduction(producer.reduction),
      wanted{reducedSide(producer.width, reduction), reducedSide(producer.height, reduction), span.fps}
  {
  }
  FrameFormat format() const override { return wanted; }
  void open(WorkerPool&) override { lastReturn = std::chrono::steady_clock::now(); }
  FrameContent takes() const override { return FrameContent::RGB24; }
  void write(int64_t index, double, RenderedFrame& frame) override
  {
    using Clock = std::chrono::steady_clock;
    const auto arrived = Clock::now();
    // How long the renderer made this frame wait: a frame's time when rendering is
    // what holds playback up.
    const double waited = std::chrono::duration<double>(arrived - lastReturn).count();
    double& measured = producer.secondsPerFrame;
    measured = producer.framesAtReduction == 0 ? waited : measured + 0.25 * (waited - measured);
    producer.framesAtReduction++;
    producer.watchTheClock(span);
    // The frame may have waited for room so long that its time has passed: then it is
    // dropped, and the renderer goes ahead.
    const int64_t sequence = lapStart + index;
    const size_t room = reduction > 1 ? static_cast<size_t>(std::ceil(kReducedSecondsAhead * span.fps)) + 1 : SIZE_MAX;
    if (!producer.ring.waitForRoom(generation, room)) {
      turnedAway = true;
      return;
    }
    if (producer.clock.running() && sequence < span.sequenceAt(producer.clock.position())) {
      late = true;
      return;
    }
    std::vector<unsigned char> rgb = reduction > 1 ? enlargedFrame(frame.rgb24, wanted.width, wanted.height,
                                                                   producer.width, producer.height)
                                                   : std::move(frame.rgb24);
    if (!producer.ring.push(PlayerFrame{generation, sequence, std::move(rgb), reduction})) {
      turnedAway = true;
      return;
    }
    next = lapStart + index + 1;
    producer.frameReady();
    lastReturn = Clock::now();
  }
  void close() override {}

  int64_t next = 0;
  bool turnedAway = false;
  bool late = false;

private:
  FrameProducer& producer;
  const uint64_t generation;
  const int64_t lapStart;
  const PlaySpan span;
  const int reduction;
  const FrameFormat wanted;
  std::chrono::steady_clock::time_point lastReturn;
};

FrameProducer::FrameProducer(FrameRing& ring, const PlaybackClock& clock, int width, int height, int jobs,
                             std::function<void()> frameReady, std::function<void(const std::string&)> failed)
  : ring(ring), clock(clock), width(width), height(height), jobs(jobs), frameReady(std::move(frameReady)),
    failed(std::move(failed))
{
  thread = std::thread([this] { run(); });
}

FrameProducer::~FrameProducer()
{
  {
    std::lock_guard lock(mutex);
    stopping = true;
    rowsAbandoned = true;
  }
  wake.notify_all();
  ring.close(); // a frame waiting for room is turned away
  thread.join();
}

void FrameProducer::start(std::shared_ptr<const PreparedDocument> document, uint64_t generation, int64_t sequence,
                          bool toPlay)
{
  {
    std::lock_guard lock(mutex);
    work = Work{std::move(document), generation, sequence, true, toPlay ? sequence : -1};
    rowsAbandoned = true;
  }
  wake.notify_all();
}

void FrameProducer::setLoop(bool on)
{
  {
    std::lock_guard lock(mutex);
    loop = on;
    // Idle after the last frame of a lap: the next lap is wanted now.
    if (on && !work.pending && work.document && work.sequence > 0 &&
        work.document->span().frameOf(work.sequence) == 0)
      work.pending = true;
  }
  wake.notify_all();
}

bool FrameProducer::superseded(uint64_t generation)
{
  std::lock_guard lock(mutex);
  return stopping || work.generation != generation;
}

int64_t FrameProducer::aheadOf(const PlaySpan& span, int64_t sequence) const
{
  if (!clock.running())
    return sequence;
  // A frame started now is finished about two frame times later (the frame before it
  // may still hold the threads); the frame due now is too late already.
  const int64_t due = span.sequenceAt(clock.position());
  const int64_t lead = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(2 * secondsPerFrame * span.fps)));
  return std::max(sequence, due + lead);
}

int nextReduction(int reduction, int framesMeasured, double secondsPerFrame, double slack, double fps)
{
  if (reduction < kSmallestReduction && slack < kLateFrames * secondsPerFrame)
    return reduction * 2;
  if (framesMeasured < kFramesToJudge)
    return reduction;
  const double larger = secondsPerFrame * 4; // the same frames at twice the side
  if (reduction > 1 && larger < kKeepsUpPart / fps && slack > 3 * larger)
    return reduction / 2;
  return reduction;
}

int FrameProducer::reductionFor(const PlaySpan& span, int64_t next, bool forPlaying) const
{
  if (!forPlaying)
    return 1;
  return nextReduction(reduction, framesAtReduction, secondsPerFrame, span.positionOf(next) - clock.position(),
                       span.fps);
}

void FrameProducer::watchTheClock(const PlaySpan& span)
{
  leftWhenRunning = !clock.running() && secondsPerFrame > 2 / span.fps ? &clock : nullptr;
}

void FrameProducer::setReduction(int wanted)
{
  if (wanted == reduction)
    return;
  // What was measured at the old size, scaled to the new one, until frames come in.
  secondsPerFrame *= wanted < reduction ? 4 : 0.25;
  reduction = wanted;
  framesAtReduction = 0;
}

int64_t FrameProducer::renderLap(const Work& todo)
{
  const PlaySpan& span = todo.document->span();
  bool looping;
  {
    std::lock_guard lock(mutex);
    if (stopping || work.generation != todo.generation)
      return todo.sequence; // superseded already
    looping = loop;
    rowsAbandoned = false; // for this start's frames
  }
  // Held, frames are full size; so is the frame the clock starts on, but the frames after
  // it are for playing.
  const bool held = !clock.running();
  if (held && (todo.playFrom < 0 || todo.sequence <= todo.playFrom)) {
    setReduction(1);
  } else {
    // Frames that would come too late are rendered smaller from the first one on.
    for (int wanted; (wanted = reductionFor(span, aheadOf(span, todo.sequence), true)) > reduction;)
      setReduction(wanted);
  }
  watchTheClock(span);
  const int64_t first = aheadOf(span, todo.sequence);
  const int64_t lapEnd = (span.lapOf(todo.sequence) + 1) * span.frames;
  if (!looping && first >= lapEnd)
    return lapEnd;
  const int64_t lapStart = span.lapOf(first) * span.frames;
  if (engineDocument != todo.document) {
    engine.reset();
    engineDocument = todo.document;
    engine = std::make_unique<RenderEngine>(engineDocument->document(), jobs);
    engine->stopRowsWhen(abandonRows);
  }
  RingSink sink(*this, todo, lapStart);
  sink.next = first;
  bool behind = false;
  int reduce = reduction;
  const auto stop = [&] {
    if (sink.turnedAway || superseded(todo.generation))
      return true;
    behind = sink.late || (clock.running() && sink.next < span.sequenceAt(clock.position()));
    const bool forPlaying = clock.running() || (todo.playFrom >= 0 && sink.next > todo.playFrom);
    reduce = behind ? std::min(reduction * 2, kSmallestReduction) : reductionFor(span, sink.next, forPlaying);
    if (reduce > reduction)
      rowsAbandoned = true; // the frames in flight would come too late as well
    return behind || reduce != reduction;
  };
  const int64_t index = first - lapStart;
  try {
    engine->run(span.from, FrameRange{index, span.frames - index}, sink.format(), sink, stop, [](int64_t) {});
  } catch (const HostError& e) {
    if (e.exitCode() != kExitInterrupted)
      throw;
  }
  setReduction(reduce);
  const int64_t next = behind ? aheadOf(span, sink.next) : sink.next;
  return looping ? next : std::min(next, lapEnd);
}

void FrameProducer::run()
{
  for (;;) {
    Work now;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [this] { return stopping || work.pending; });
      if (stopping)
        break;
      now = work;
    }
    int64_t next;
    try {
      next = renderLap(now);
    } catch (const HostError& e) {
      failed(e.what());
      break;
    } catch (const std::bad_alloc&) {
      failed("not enough memory to render the frames");
      break;
    }
    std::lock_guard lock(mutex);
    if (work.generation != now.generation)
      continue; // started anew meanwhile
    const PlaySpan& span = now.document->span();
    const int64_t lapEnd = (span.lapOf(now.sequence) + 1) * span.frames;
    work.sequence = loop ? next : std::min(next, lapEnd);
    if (work.sequence == lapEnd && !loop)
      work.pending = false; // the last frame is done: idle until told otherwise
  }
  leftWhenRunning = nullptr; // the clock may go with the producer
  engine.reset();
  engineDocument.reset();
}
