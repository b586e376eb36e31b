#ifndef TROVIX_REQUEST_GUARD_H
#define TROVIX_REQUEST_GUARD_H

class DemoScriptEvent;

// Marks an event as answering a pixel request on this thread for the time of the
// guard. A request is refused (admitted() false) when it would nest deeper than
// DemoScriptEvent::kMaxRequestDepth, when the same event is already answering a
// request for the same document time further up the chain (such a chain would only
// ever come back to it again), or when the pixel being answered has used up
// DemoScriptEvent::kMaxRequestsPerPixel requests.
class RequestGuard {
public:
  RequestGuard(const DemoScriptEvent* event, double time);
  ~RequestGuard();
  RequestGuard(const RequestGuard&) = delete;
  RequestGuard& operator=(const RequestGuard&) = delete;

  bool admitted() const { return thread != nullptr; }

private:
  void* thread = nullptr; // this thread's requests, once admitted
};

#endif
