/*
 * Runs a message loop in a thread of its own. PostMessage() queues copies; loop() takes one
 * message or due tick at a time, then takes the looper lock and dispatches. fQueueMutex protects
 * the queue and the quit flags and is released before dispatch, so a handler can post further
 * messages. Quitting sets fQuitting and wakes the loop; the thread is then joined from outside, or
 * destroys the looper itself when the request came from within.
 */
#include "Looper.h"

#include "AppDefs.h"
#include "LooperLock.h"

#include <algorithm>

BLooper::BLooper(const char* name) : BHandler(name), fLock(std::make_shared<LooperLock>(this))
{
  // The looper is its own first handler, so ownsHandler() accepts it as the default target.
  fHandlers.push_back(this);
  BHandler::fLooper = this;
}

BLooper::~BLooper()
{
  stopThread();
  {
    std::lock_guard<std::mutex> guard(fQueueMutex);
    // Handlers may outlive the looper; with fLooper cleared, their destructors do not call back
    // into it.
    for (BHandler* handler : fHandlers)
      handler->fLooper = nullptr;
    fHandlers.clear();
  }
  fLock->Kill();
}

void BLooper::stopThread()
{
  if (!fThread.joinable() || IsLooperThread())
    return;
  {
    std::lock_guard<std::mutex> guard(fQueueMutex);
    fQuitting = true;
  }
  fQueueChanged.notify_all();
  // The message in progress may need the lock that this caller holds, so every level is given up
  // before the join and taken again after it.
  const int32 held = fLock->ReleaseAll();
  fThread.join();
  for (int32 i = 0; i < held; i++)
    fLock->Lock();
}

status_t BLooper::Run()
{
  if (fThread.joinable())
    return B_BUSY;
  fNextTick = std::chrono::steady_clock::now() + fTickInterval;
  fThread = std::thread([this] { loop(); });
  return B_OK;
}

void BLooper::Quit()
{
  if (!fThread.joinable()) {
    delete this;
    return;
  }
  {
    std::lock_guard<std::mutex> guard(fQueueMutex);
    fQuitting = true;
    fQuitFromInside = IsLooperThread();
  }
  fQueueChanged.notify_all();
  if (fQuitFromInside)
    return; // the loop ends after this message and destroys the looper
  fLock->ReleaseAll();
  fThread.join();
  delete this;
}

bool BLooper::QuitRequested() { return true; }

bool BLooper::Lock() { return fLock->Lock(); }
void BLooper::Unlock() { fLock->Unlock(); }
bool BLooper::IsLocked() const { return fLock->IsLockedByCaller(); }

status_t BLooper::PostMessage(uint32 command)
{
  BMessage message(command);
  return PostMessage(&message, nullptr);
}

status_t BLooper::PostMessage(const BMessage* message, BHandler* handler)
{
  if (message == nullptr)
    return B_BAD_VALUE;
  {
    std::lock_guard<std::mutex> guard(fQueueMutex);
    // Checked under the same mutex as the push, so the handler cannot be removed between the two.
    if (handler != nullptr && !ownsHandler(handler))
      return B_MISMATCHED_VALUES;
    fQueue.push_back(Queued{std::make_unique<BMessage>(*message), handler});
  }
  fQueueChanged.notify_one();
  return B_OK;
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
  if (message->what == B_QUIT_REQUESTED && handler == this) {
    if (QuitRequested())
      Quit();
    return;
  }
  handler->MessageReceived(message);
}

void BLooper::AddHandler(BHandler* handler)
{
  if (handler == nullptr || handler->fLooper == this)
    return;
  // Done before this looper's mutex is taken, so the two loopers' queue mutexes are not held
  // together.
  if (handler->fLooper != nullptr)
    handler->fLooper->RemoveHandler(handler);
  std::lock_guard<std::mutex> guard(fQueueMutex);
  fHandlers.push_back(handler);
  handler->fLooper = this;
}

bool BLooper::RemoveHandler(BHandler* handler)
{
  if (handler == nullptr || handler == this)
    return false;
  std::lock_guard<std::mutex> guard(fQueueMutex);
  auto found = std::find(fHandlers.begin(), fHandlers.end(), handler);
  if (found == fHandlers.end())
    return false;
  fHandlers.erase(found);
  handler->fLooper = nullptr;
  // Messages still queued for it are dropped when their turn comes.
  return true;
}

BHandler* BLooper::HandlerAt(int32 index) const
{
  if (index < 0 || index >= CountHandlers())
    return nullptr;
  return fHandlers[index];
}

void BLooper::setTickInterval(bigtime_t interval)
{
  {
    std::lock_guard<std::mutex> guard(fQueueMutex);
    fTickInterval = std::chrono::microseconds(std::max<bigtime_t>(interval, 0));
    fNextTick = std::chrono::steady_clock::now() + fTickInterval;
  }
  fQueueChanged.notify_one();
}

bool BLooper::ownsHandler(const BHandler* handler) const
{
  return std::find(fHandlers.begin(), fHandlers.end(), handler) != fHandlers.end();
}

void BLooper::loop()
{
  for (;;) {
    Queued item{nullptr, nullptr};
    bool ticked = false;
    {
      std::unique_lock<std::mutex> guard(fQueueMutex);
      for (;;) {
        // Quitting is looked at before the queue, so messages still waiting are dropped. Messages
        // in turn go before ticks: an overdue tick waits until the queue is empty.
        if (fQuitting)
          break;
        if (!fQueue.empty()) {
          item = std::move(fQueue.front());
          fQueue.pop_front();
          break;
        }
        if (fTickInterval.count() == 0) {
          fQueueChanged.wait(guard);
          continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= fNextTick) {
          // Counted from now and not from the missed time, so a late tick is not followed by a
          // burst of others.
          fNextTick = now + fTickInterval;
          ticked = true;
          break;
        }
        fQueueChanged.wait_until(guard, fNextTick);
      }
    }
    if (item.message == nullptr && !ticked)
      break;
    if (!Lock())
      break;
    if (ticked) {
      tick();
    } else {
      BHandler* target = item.target != nullptr ? item.target : this;
      bool known;
      {
        std::lock_guard<std::mutex> guard(fQueueMutex);
        // The target is only compared until it is found in the list, so a handler that has left
        // since the post is not touched.
        known = ownsHandler(target);
      }
      if (known)
        DispatchMessage(item.message.get(), target);
    }
    bool quitting;
    {
      std::lock_guard<std::mutex> guard(fQueueMutex);
      quitting = fQuitting;
    }
    if (!quitting)
      dispatchDone();
    Unlock();
  }
  bool destroySelf;
  {
    std::lock_guard<std::mutex> guard(fQueueMutex);
    destroySelf = fQuitFromInside;
  }
  if (destroySelf) {
    // Destroying a joinable std::thread ends the program, and this thread cannot join itself.
    fThread.detach();
    // Waits until other threads have let go of the lock before the looper is destroyed.
    Lock();
    delete this;
  }
}
