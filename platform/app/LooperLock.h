#ifndef TROVIX_PLATFORM_LOOPER_LOCK_H
#define TROVIX_PLATFORM_LOOPER_LOCK_H

#include "SupportDefs.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class BLooper;
class BMessage;
class BHandler;

// The lock of one looper, shared with the messengers that point at it, so it outlives
// the looper: once the looper is gone, Lock() answers false instead of touching freed
// memory. Recursive: the owning thread may lock again.
class LooperLock {
public:
  explicit LooperLock(BLooper* looper) : fLooper(looper) {}

  bool Lock(); // false when the looper is gone (also when it goes while waiting)
  void Unlock();
  bool IsLockedByCaller() const;
  // Gives up every level the calling thread holds; returns how many there were.
  int32 ReleaseAll();

  bool IsAlive() const;
  // Posts to the looper if it still exists; B_BAD_VALUE when it is gone.
  status_t Post(const BMessage* message, BHandler* target);
  // The looper is being destroyed: wakes and refuses every waiter from now on.
  void Kill();

  // The looper, or null when gone. Only safe to use while holding the lock.
  BLooper* Looper() const;

private:
  mutable std::mutex fMutex;
  std::condition_variable fReleased;
  std::thread::id fOwner;
  int32 fCount = 0;
  BLooper* fLooper;
};

#endif
