#ifndef TROVIX_TIMELINE_H
#define TROVIX_TIMELINE_H

#include <string>
#include <vector>

class DemoProject;

struct TimeRange {
  double from = 0;
  double to = 0;
};

// The parts of [from, to) in which no layer of the document has an event: there every
// point shows the placeholder colour (opaque red). Pieces shorter than a microsecond,
// left by rounding where events meet, do not count.
std::vector<TimeRange> emptyRanges(const DemoProject& document, double from, double to);

// True when some layer has an event at time t.
bool anyEventAt(const DemoProject& document, double t);

// "2 to 3 s, 5 to 6.5 s".
std::string rangesText(const std::vector<TimeRange>& ranges);

#endif
