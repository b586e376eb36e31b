#ifndef TROVIX_PLATFORM_HANDLER_H
#define TROVIX_PLATFORM_HANDLER_H

#include "SupportDefs.h"

#include <string>

class BLooper;
class BMessage;

// Something messages can be delivered to. A handler belongs to at most one looper, and
// its MessageReceived runs in that looper's thread.
class BHandler {
public:
  explicit BHandler(const char* name = nullptr);
  virtual ~BHandler(); // leaves its looper first

  const char* Name() const { return fHasName ? fName.c_str() : nullptr; }
  void SetName(const char* name);

  // Unknown messages go on to the next handler, if any.
  virtual void MessageReceived(BMessage* message);

  BLooper* Looper() const { return fLooper; }
  void SetNextHandler(BHandler* handler) { fNextHandler = handler; }
  BHandler* NextHandler() const { return fNextHandler; }

  // Locks the handler's looper; false when it has none.
  bool LockLooper();
  void UnlockLooper();

private:
  friend class BLooper;
  BHandler(const BHandler&) = delete;
  BHandler& operator=(const BHandler&) = delete;

  std::string fName;
  bool fHasName = false;
  BLooper* fLooper = nullptr;
  BHandler* fNextHandler = nullptr;
};

#endif
