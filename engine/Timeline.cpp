/*
 * Answers where a document's layers leave time without events, and prints such ranges. Events of
 * all layers are pooled and swept once in order of start time, so a gap counts only when no layer
 * fills it.
 */
#include "Timeline.h"

#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "TextParse.h"

#include <algorithm>

namespace {

constexpr double kShortestGap = 1e-6;

} // namespace

std::vector<TimeRange> emptyRanges(const DemoProject& document, double from, double to)
{
  std::vector<TimeRange> spans;
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent())
      spans.push_back({e->startTime(), e->endTime()});
  }
  std::sort(spans.begin(), spans.end(), [](const TimeRange& a, const TimeRange& b) { return a.from < b.from; });
  std::vector<TimeRange> empty;
  double covered = from; // everything before this is covered or outside the range
  for (const TimeRange& span : spans) {
    // The spans are sorted by start, so no later one can matter either; the check after the loop
    // adds what is left up to `to`.
    if (span.from >= to)
      break;
    if (span.from - covered > kShortestGap)
      empty.push_back({covered, span.from});
    // Spans may nest: after 0 to 10, a span 2 to 3 must leave this at 10, or 3 to 10 would be
    // reported empty.
    covered = std::max(covered, span.to);
  }
  if (to - covered > kShortestGap)
    empty.push_back({covered, to});
  return empty;
}

bool anyEventAt(const DemoProject& document, double t)
{
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    if (document.getLayer(i)->hasEventAt(t))
      return true;
  }
  return false;
}

std::string rangesText(const std::vector<TimeRange>& ranges)
{
  std::string text;
  for (const TimeRange& r : ranges)
    text += (text.empty() ? "" : ", ") + formatNumber(r.from) + " to " + formatNumber(r.to) + " s";
  return text;
}
