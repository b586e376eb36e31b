/*
 * Reaches a handler through the LooperLock it shares with the handler's looper, holding a
 * reference of its own to that lock. Validity, locking and posting all go through it, so a
 * messenger whose lock is null is invalid and sends nothing.
 */
#include "Messenger.h"

#include "Looper.h"
#include "LooperLock.h"

BMessenger::BMessenger(const BHandler* handler)
{
  if (handler == nullptr || handler->Looper() == nullptr)
    return;
  fLock = handler->Looper()->SharedLock();
  fHandler = const_cast<BHandler*>(handler);
}

bool BMessenger::IsValid() const { return fLock != nullptr && fLock->IsAlive(); }

bool BMessenger::LockTarget() const { return fLock != nullptr && fLock->Lock(); }

void BMessenger::UnlockTarget() const
{
  if (fLock != nullptr)
    fLock->Unlock();
}

BHandler* BMessenger::Target(BLooper** looper) const
{
  BLooper* target = fLock != nullptr ? fLock->Looper() : nullptr;
  if (looper != nullptr)
    *looper = target;
  return target != nullptr ? fHandler : nullptr;
}

status_t BMessenger::SendMessage(uint32 command) const
{
  BMessage message(command);
  return SendMessage(&message);
}

status_t BMessenger::SendMessage(const BMessage* message) const
{
  if (fLock == nullptr)
    return B_BAD_VALUE;
  BLooper* looper = fLock->Looper();
  // When the looper is itself the target, Post() gets a null handler.
  return fLock->Post(message, looper == fHandler ? nullptr : fHandler);
}
