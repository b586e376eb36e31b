#ifndef TROVIX_RANDOM_SEQUENCE_H
#define TROVIX_RANDOM_SEQUENCE_H

#include <cstdint>

// The random numbers that effects draw while answering requests, uniform in [0, 1):
// drand48's values. drand48 keeps one sequence for the whole process and is not safe to
// call from several threads at once, so the first thread that draws takes the process's
// sequence (a render on one thread gives exactly the plain drand48 sequence, continued
// wherever others drew from it) and keeps it until it ends; every other thread draws
// from an erand48 state of its own, the n-th such thread of the process starting from
// the 48-bit number 0x330E + n * 2^16. No lock: each sequence has one thread.
//
// A thread can remember where its sequence stood before a draw and go back there, so
// that numbers drawn for work that is then done again in another order are drawn again.
//
// Renders that split frames over threads place each row's sequence instead (placeRow):
// the numbers of a row then come from drand48's generator started at a state made from
// the frame's time and the row alone, so a frame is the same whichever thread renders
// which row, with any number of threads and in any part of a span rendered apart.
class RandomSequence {
public:
  static RandomSequence& ofThisThread();
  ~RandomSequence();

  // The 48-bit state the numbers of row `row` of the frame at document time `time`
  // start from (the first number is drawn after one step of the generator).
  static uint64_t rowStart(double time, int row);
  // From now on this thread draws from drand48's generator started at rowStart(time,
  // row), until the next placeRow or unplace.
  void placeRow(double time, int row);
  // Back to the sequence the thread had before its first placeRow.
  void unplace() { placed = false; }
  // Places rows while it lives.
  class Rows {
  public:
    Rows() : sequence(ofThisThread()) {}
    ~Rows() { sequence.unplace(); }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    void place(double time, int row) { sequence.placeRow(time, row); }

  private:
    RandomSequence& sequence;
  };

  // values[0 .. count - 1] from the sequence; with `remember`, where the sequence stood
  // before is remembered for rewind.
  void draw(double* values, int count, bool remember);
  // The sequence moved on past `count` numbers as draw moves it, for code that computes
  // them itself: answers the 48-bit state before them (drand48.h: the first number is one
  // step after it).
  uint64_t skip(int count, bool remember);
  void rewind();

private:
  void start();
  uint64_t state() const;
  void setState(uint64_t x);

  bool started = false;
  bool shared = false; // this thread draws from the process's drand48 sequence
  uint64_t own = 0;    // the state of this thread's own sequence
  bool remembered = false;
  uint64_t rememberedState = 0;
  bool placed = false;      // drawing from a row's sequence
  uint64_t placedState = 0; // its state
};

#endif
