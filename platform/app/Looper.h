#ifndef TROVIX_PLATFORM_LOOPER_H
#define TROVIX_PLATFORM_LOOPER_H

#include "Handler.h"
#include "Message.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class LooperLock;

// A thread with a message queue. Run() starts the thread, which takes the messages one by
// one and, with the looper locked, hands each to its target handler (the looper itself
// when none is named). Lock()/Unlock() guard the looper's state against other threads.
class BLooper : public BHandler {
public:
  explicit BLooper(const char* name = nullptr);
  ~BLooper() override; // a running looper is stopped first; prefer Quit()

  // Starts the looper's thread; B_BUSY when it runs already.
  virtual status_t Run();
  // Stops the thread and destroys the looper. From another thread the caller should hold
  // the lock; Quit waits for the current message to finish. From the looper's own thread
  // the looper is destroyed once the present message is done: touch nothing afterwards.
  // A looper that never ran is destroyed at once.
  virtual void Quit();
  // Asked on B_QUIT_REQUESTED; true lets the looper quit.
  virtual bool QuitRequested();

  bool Lock();
  void Unlock();
  bool IsLocked() const; // by the calling thread

  // Queues a copy of the message for `handler` (the looper when null), which must belong
  // to this looper: B_MISMATCHED_VALUES otherwise, B_BAD_VALUE for no message.
  status_t PostMessage(uint32 command);
  status_t PostMessage(const BMessage* message, BHandler* handler = nullptr);

  // Delivers one message; called in the looper's thread with the lock held.
  virtual void DispatchMessage(BMessage* message, BHandler* handler);

  void AddHandler(BHandler* handler);
  bool RemoveHandler(BHandler* handler);
  int32 CountHandlers() const { return static_cast<int32>(fHandlers.size()); }
  BHandler* HandlerAt(int32 index) const;

  bool IsRunning() const { return fThread.joinable(); }
  bool IsLooperThread() const { return std::this_thread::get_id() == fThread.get_id(); }

  // Shared with messengers; see LooperLock.
  const std::shared_ptr<LooperLock>& SharedLock() const { return fLock; }

protected:
  // Ends the thread (when called from another one) after its present message; the
  // looper is not destroyed. Destructors of derived loopers call it before they tear
  // down what the thread uses.
  void stopThread();
  // Every `interval` microseconds without messages the thread calls tick() (0: never).
  void setTickInterval(bigtime_t interval);
  virtual void tick() {}
  // Called in the looper's thread, lock held, after each message or tick.
  virtual void dispatchDone() {}

private:
  struct Queued {
    std::unique_ptr<BMessage> message;
    BHandler* target;
  };

  void loop();
  bool ownsHandler(const BHandler* handler) const;

  std::shared_ptr<LooperLock> fLock;
  std::vector<BHandler*> fHandlers;

  std::mutex fQueueMutex;
  std::condition_variable fQueueChanged;
  std::deque<Queued> fQueue;
  bool fQuitting = false;
  bool fQuitFromInside = false;
  std::chrono::microseconds fTickInterval{0};
  std::chrono::steady_clock::time_point fNextTick;

  std::thread fThread;
};

#endif
