#ifndef TROVIX_FRAME_RING_H
#define TROVIX_FRAME_RING_H

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// A finished frame waiting to be shown. `sequence` is its place on the playing timeline:
// lap * frames of the span + frame number, so that a looping span keeps counting up.
struct PlayerFrame {
  uint64_t generation = 0;
  int64_t sequence = 0;
  std::vector<unsigned char> rgb; // three bytes a pixel, rows from the top
  // 1 for a frame rendered at its full size; 2 or 4 for one rendered at a half or a
  // quarter of its width and height (to keep up) and scaled up.
  int reduction = 1;
};

// The frames rendered ahead of the play position, in the order they are to be shown, at
// most `capacity` of them. Every seek or reload starts a new generation: the frames of
// the old one are dropped and a renderer still pushing them is turned away, so a frame
// from before a seek is never shown after it.
class FrameRing {
public:
  explicit FrameRing(size_t capacity);

  size_t capacity() const { return limit; }
  // Makes `generation` the current one, without frames.
  void restart(uint64_t generation);
  // Waits while the ring is full, or holds `limit` frames or more. False when
  // `generation` is not (or no longer) the current one, or the ring is closed.
  bool waitForRoom(uint64_t generation, size_t limit = SIZE_MAX);
  // Waits for room, then keeps the frame; false (the frame is not kept) as waitForRoom.
  bool push(PlayerFrame&& frame);
  // Drops the frames before `sequence`; when the first frame left is that one, moves it
  // into `out` and answers true.
  bool take(int64_t sequence, PlayerFrame& out);
  // The sequence of the first frame, -1 when there is none.
  int64_t firstSequence() const;
  size_t size() const;
  // Turns every push away from now on (the player ends).
  void close();

private:
  const size_t limit;
  mutable std::mutex mutex;
  std::condition_variable room;
  std::deque<PlayerFrame> frames;
  uint64_t current = 0;
  bool closed = false;
};

#endif
