/*
 * Decides whether a pixel request may be answered, from the thread's stack of active requests and
 * its running count. enterPoint and enterRun push an entry that the caller must pop with leave().
 * A run is counted once for its points while their counts agree; after eachPoint, settle works out
 * whether they still do.
 */
#include "Requests.h"

#include <algorithm>
#include <cstring>

namespace {

thread_local constinit Requests requests;

// Comparing bytes lets a NaN time match itself, so a chain of such requests still stops.
bool sameTime(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

Requests& Requests::ofThisThread() { return requests; }

bool Requests::leadsBack(const DemoScriptEvent* event, double time) const
{
  for (int i = depth - 1; i >= 0; i--) {
    if (active[i].event == event && sameTime(active[i].time, time))
      return true;
  }
  return false;
}

bool Requests::enterPoint(const DemoScriptEvent* event, double time)
{
  if (depth >= DemoScriptEvent::kMaxRequestDepth)
    return false;
  if (depth == 0)
    answered = 0;
  else if (answered >= DemoScriptEvent::kMaxRequestsPerPixel)
    return false;
  if (leadsBack(event, time))
    return false;
  active[depth++] = {event, time};
  answered++;
  return true;
}

Requests::Admission Requests::enterRun(const DemoScriptEvent* event, double time)
{
  if (depth >= DemoScriptEvent::kMaxRequestDepth || leadsBack(event, time))
    return Admission::Refused;
  if (depth > 0) {
    // With answered 5 and extras from 0 to 3 the points stand at 5 to 8: a limit of 5 refuses, 6
    // to 8 gives PointByPoint, 9 admits.
    const int64_t fewest = answered + (uneven ? minExtra : 0);
    const int64_t most = answered + (uneven ? maxExtra : 0);
    if (fewest >= DemoScriptEvent::kMaxRequestsPerPixel)
      return Admission::Refused;
    if (most >= DemoScriptEvent::kMaxRequestsPerPixel)
      return Admission::PointByPoint;
  }
  active[depth++] = {event, time};
  answered++;
  return Admission::Admitted;
}

void Requests::beginRun(int count)
{
  points = count;
  answered = 0;
  uneven = false;
  lastDraw = -1;
  drawsOutOfOrder = false;
}

void Requests::settle(int count)
{
  const auto [fewest, most] = std::minmax_element(extra, extra + count);
  minExtra = *fewest;
  maxExtra = *most;
  uneven = minExtra != maxExtra;
  // Equal extras move into the shared count, so extra[] need not be read again.
  if (!uneven)
    answered += minExtra;
}

bool Requests::noteDraws(int count)
{
  // Taken before lastDraw changes below.
  const bool first = (points > 0 || current >= 0) && lastDraw < 0;
  if (points > 0) {
    // A run form draws for points 0 to count - 1 in turn: in order when nothing was
    // drawn for a later point before.
    if (lastDraw > 0 || count != points)
      drawsOutOfOrder = true;
    lastDraw = std::max(lastDraw, count - 1);
  } else if (current >= 0) {
    if (lastDraw > current)
      drawsOutOfOrder = true;
    lastDraw = current;
  }
  return first;
}
