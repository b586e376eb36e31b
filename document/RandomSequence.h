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
class RandomSequence {
public:
  static RandomSequence& ofThisThread();
  ~RandomSequence();

  // values[0 .. count - 1] from the sequence; with `remember`, where the sequence stood
  // before is remembered for rewind.
  void draw(double* values, int count, bool remember);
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
};

#endif
