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

  // For an admitted outermost guard that answers a row of points: the next point
  // begins, with the count of requests reset as for a pixel asked on its own (the
  // outermost request only). Nothing for other guards.
  void nextPoint();

  // True when this thread is answering no request: a request made now is outermost.
  static bool idle();

private:
  void* thread = nullptr; // this thread's requests, once admitted
  bool outermost = false;
};

#endif
