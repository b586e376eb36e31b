#ifndef TROVIX_FRAME_PRODUCER_H
#define TROVIX_FRAME_PRODUCER_H

#include "FrameRing.h"
#include "FrameSink.h"
#include "PlaybackClock.h"
#include "PreparedDocument.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class RenderEngine;

// The reduction (1: full size, 2: half of each side, 4: a quarter) the next frames of a
// running clock are rendered at, from the present one: after `framesMeasured` frames at
// it taking `secondsPerFrame` each, with `slack` seconds before the next frame is due, at
// `fps` frames a second. Frames that would come late (a frame started now is finished
// about two frame times later, and the first at a smaller size a little later still)
// go down a step at once; a step up waits for a few frames
// measured, and is taken when the larger frames (about four times the pixels) would keep
// up with a margin and be ready in time.
int nextReduction(int reduction, int framesMeasured, double secondsPerFrame, double slack, double fps);

// Renders frames ahead of the play position on the render threads (a render engine per
// document) into the ring, on a thread of its own. While the clock runs and frames
// would come too late, they are rendered at a half, then a quarter of the width and
// height and scaled up; full size comes back as soon as the renderer would keep up
// with it. Held (paused, stepping, before playing starts) frames are always full size.
// When even a quarter is too slow and a frame is finished too late to be shown, it skips
// ahead to a frame it can finish in time: frames are dropped, the clock is never held
// back.
class FrameProducer {
public:
  // `frameReady` runs on the producer's thread after each frame put into the ring;
  // `failed` once, with the reason, when rendering cannot go on.
  FrameProducer(FrameRing& ring, const PlaybackClock& clock, int width, int height, int jobs,
                std::function<void()> frameReady, std::function<void(const std::string&)> failed);
  ~FrameProducer();
  FrameProducer(const FrameProducer&) = delete;
  FrameProducer& operator=(const FrameProducer&) = delete;

  // From now on renders frames of `document` for the ring's generation `generation`,
  // from the frame at `sequence` on (or later, when the clock runs and that one cannot
  // be finished in time). `toPlay`: the clock is to run once that frame is on screen,
  // so the frames after it are rendered for playing (smaller, when they would come late).
  void start(std::shared_ptr<const PreparedDocument> document, uint64_t generation, int64_t sequence,
             bool toPlay = false);
  // Whether the span is rendered round again after its last frame.
  void setLoop(bool loop);

private:
  struct Work {
    std::shared_ptr<const PreparedDocument> document;
    uint64_t generation = 0;
    int64_t sequence = 0; // the next frame to render
    bool pending = false;
    int64_t playFrom = -1; // the frame the clock starts on, or -1 when it is held
  };
  class RingSink;

  void run();
  // Renders frames from todo.sequence up to the end of its lap; answers the sequence
  // number of the frame that would come next.
  int64_t renderLap(const Work& todo);
  // The first frame worth rendering from `sequence` on while the clock runs.
  int64_t aheadOf(const PlaySpan& span, int64_t sequence) const;
  // The reduction the frames from `next` on are to be rendered at (1, 2 or 4), from how
  // long the frames take at the present one and how far ahead of the clock they are.
  int reductionFor(const PlaySpan& span, int64_t next, bool forPlaying) const;
  void setReduction(int wanted);
  // Frames in flight with the clock held are left when it runs if they would come late.
  void watchTheClock(const PlaySpan& span);
  bool superseded(uint64_t generation);

  FrameRing& ring;
  const PlaybackClock& clock;
  const int width;
  const int height;
  const int jobs;
  std::function<void()> frameReady;
  std::function<void(const std::string&)> failed;

  std::mutex mutex;
  std::condition_variable wake;
  Work work;
  bool loop = false;
  bool stopping = false;

  // On the producer's thread only.
  std::shared_ptr<const PreparedDocument> engineDocument;
  std::unique_ptr<RenderEngine> engine;
  double secondsPerFrame = 0; // how long a frame takes, measured as frames come in
  int reduction = 1;          // frames are rendered at 1 / reduction of each side
  int framesAtReduction = 0;  // frames that came in since it was set

  std::thread thread;
};

#endif
