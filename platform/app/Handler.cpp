/*
 * Keeps a handler's optional name, passes unhandled messages along the chain of next handlers and
 * locks through the looper it belongs to.
 */
#include "Handler.h"

#include "Looper.h"

BHandler::BHandler(const char* name) { SetName(name); }

BHandler::~BHandler()
{
  // A looper is its own handler and must not be asked to remove itself.
  if (fLooper != nullptr && fLooper != this)
    fLooper->RemoveHandler(this);
}

void BHandler::SetName(const char* name)
{
  fHasName = name != nullptr;
  fName = name != nullptr ? name : "";
}

void BHandler::MessageReceived(BMessage* message)
{
  if (fNextHandler != nullptr)
    fNextHandler->MessageReceived(message);
}

bool BHandler::LockLooper() { return fLooper != nullptr && fLooper->Lock(); }

void BHandler::UnlockLooper()
{
  if (fLooper != nullptr)
    fLooper->Unlock();
}
