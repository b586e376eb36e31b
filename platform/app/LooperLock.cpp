/*
 * Implements a recursive lock as an owner and a depth count, both guarded by fMutex, while waiters
 * sleep on fReleased. Kill() clears the looper pointer and wakes them, and they answer false.
 */
#include "LooperLock.h"

#include "Looper.h"

bool LooperLock::Lock()
{
  std::unique_lock<std::mutex> guard(fMutex);
  const std::thread::id me = std::this_thread::get_id();
  if (fLooper == nullptr)
    return false;
  if (fCount > 0 && fOwner == me) {
    fCount++;
    return true;
  }
  fReleased.wait(guard, [this] { return fCount == 0 || fLooper == nullptr; });
  // Looked at again because a release and Kill() both leave the count at 0.
  if (fLooper == nullptr)
    return false;
  fOwner = me;
  fCount = 1;
  return true;
}

void LooperLock::Unlock()
{
  std::lock_guard<std::mutex> guard(fMutex);
  // A thread that does not own the lock cannot release it; such calls are ignored.
  if (fCount == 0 || fOwner != std::this_thread::get_id())
    return;
  if (--fCount == 0) {
    fOwner = std::thread::id();
    fReleased.notify_all();
  }
}

bool LooperLock::IsLockedByCaller() const
{
  std::lock_guard<std::mutex> guard(fMutex);
  return fCount > 0 && fOwner == std::this_thread::get_id();
}

int32 LooperLock::ReleaseAll()
{
  std::lock_guard<std::mutex> guard(fMutex);
  if (fCount == 0 || fOwner != std::this_thread::get_id())
    return 0;
  const int32 held = fCount;
  fCount = 0;
  fOwner = std::thread::id();
  fReleased.notify_all();
  return held;
}

bool LooperLock::IsAlive() const
{
  std::lock_guard<std::mutex> guard(fMutex);
  return fLooper != nullptr;
}

status_t LooperLock::Post(const BMessage* message, BHandler* target)
{
  // Held during the whole post, so Kill() has to wait until the message is queued.
  std::lock_guard<std::mutex> guard(fMutex);
  if (fLooper == nullptr)
    return B_BAD_VALUE;
  return fLooper->PostMessage(message, target);
}

void LooperLock::Kill()
{
  std::lock_guard<std::mutex> guard(fMutex);
  fLooper = nullptr;
  fCount = 0;
  fOwner = std::thread::id();
  fReleased.notify_all();
}

BLooper* LooperLock::Looper() const
{
  std::lock_guard<std::mutex> guard(fMutex);
  return fLooper;
}
