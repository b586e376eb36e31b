#include "RequestGuard.h"

#include "DemoScriptEvent.h"

#include <cstring>

namespace {

struct ActiveRequest {
  const DemoScriptEvent* event;
  double time;
};

thread_local ActiveRequest activeRequests[DemoScriptEvent::kMaxRequestDepth];
thread_local int depth = 0;

bool sameTime(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

RequestGuard::RequestGuard(const DemoScriptEvent* event, double time)
{
  if (depth >= DemoScriptEvent::kMaxRequestDepth)
    return;
  for (int i = depth - 1; i >= 0; i--) {
    if (activeRequests[i].event == event && sameTime(activeRequests[i].time, time))
      return;
  }
  activeRequests[depth++] = {event, time};
  entered = true;
}

RequestGuard::~RequestGuard()
{
  if (entered)
    depth--;
}
