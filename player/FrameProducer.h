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

// Renders frames ahead of the play position on the render threads (a render engine per
// document) into the ring, on a thread of its own. When the clock runs and a frame is
// finished too late to be shown, it skips ahead to a frame it can finish in time:
// frames are dropped, the clock is never held back.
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
  // be finished in time).
  void start(std::shared_ptr<const PreparedDocument> document, uint64_t generation, int64_t sequence);
  // Whether the span is rendered round again after its last frame.
  void setLoop(bool loop);

private:
  struct Work {
    std::shared_ptr<const PreparedDocument> document;
    uint64_t generation = 0;
    int64_t sequence = 0; // the next frame to render
    bool pending = false;
  };
  class RingSink;

  void run();
  // Renders frames from todo.sequence up to the end of its lap; answers the sequence
  // number of the frame that would come next.
  int64_t renderLap(const Work& todo);
  // The first frame worth rendering from `sequence` on while the clock runs.
  int64_t aheadOf(const PlaySpan& span, int64_t sequence) const;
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

  std::thread thread;
};

#endif
