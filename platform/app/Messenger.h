#ifndef TROVIX_PLATFORM_MESSENGER_H
#define TROVIX_PLATFORM_MESSENGER_H

#include "SupportDefs.h"

#include <memory>

class BHandler;
class BLooper;
class BMessage;
class LooperLock;

// A safe way to reach a handler whose looper may go away (a window the user closes):
// once the looper is destroyed the messenger is invalid and every call fails.
class BMessenger {
public:
  BMessenger() = default;
  // Targets the handler in its looper; invalid when it has none.
  explicit BMessenger(const BHandler* handler);

  bool IsValid() const;
  // Locks the target's looper; false when it is gone. Unlock with UnlockTarget.
  bool LockTarget() const;
  void UnlockTarget() const;
  // The handler and (into *looper) its looper; only meaningful while the target is locked.
  BHandler* Target(BLooper** looper) const;

  status_t SendMessage(uint32 command) const;
  status_t SendMessage(const BMessage* message) const;

private:
  std::shared_ptr<LooperLock> fLock;
  BHandler* fHandler = nullptr;
};

#endif
