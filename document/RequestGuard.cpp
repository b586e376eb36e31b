#include "RequestGuard.h"

#include "DemoScriptEvent.h"

#include <cstdint>
#include <cstring>

namespace {

struct ActiveRequest {
  const DemoScriptEvent* event;
  double time;
};

// The requests this thread is answering, innermost last. One thread_local object, so a
// guard reaches it with one lookup of the thread's storage.
struct ActiveRequests {
  int depth = 0;
  int64_t answered = 0; // requests admitted since the outermost one began
  ActiveRequest requests[DemoScriptEvent::kMaxRequestDepth] = {};
};

thread_local constinit ActiveRequests active;

bool sameTime(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

RequestGuard::RequestGuard(const DemoScriptEvent* event, double time)
{
  ActiveRequests& a = active;
  const int depth = a.depth;
  if (depth >= DemoScriptEvent::kMaxRequestDepth)
    return;
  if (depth == 0)
    a.answered = 0;
  else if (a.answered >= DemoScriptEvent::kMaxRequestsPerPixel)
    return;
  for (int i = depth - 1; i >= 0; i--) {
    if (a.requests[i].event == event && sameTime(a.requests[i].time, time))
      return;
  }
  a.requests[depth] = {event, time};
  a.depth = depth + 1;
  a.answered++;
  thread = &a;
  outermost = depth == 0;
}

void RequestGuard::nextPoint()
{
  if (outermost)
    static_cast<ActiveRequests*>(thread)->answered = 1;
}

bool RequestGuard::idle() { return active.depth == 0; }

RequestGuard::~RequestGuard()
{
  if (thread != nullptr)
    static_cast<ActiveRequests*>(thread)->depth--;
}
