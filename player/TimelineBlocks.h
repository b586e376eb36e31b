#ifndef TROVIX_TIMELINE_BLOCKS_H
#define TROVIX_TIMELINE_BLOCKS_H

#include <string>
#include <vector>

class DemoProject;

// One event as the timeline strip shows it.
struct TimelineBlock {
  int layer = 0;
  double start = 0;
  double end = 0;
  int event = 0; // its number, as `info` shows it
  std::string effect;
};

// The events of a document, taken once when it is loaded, so that the window's thread
// never looks into a document that the render threads are reading.
class TimelineBlocks {
public:
  TimelineBlocks() = default;
  explicit TimelineBlocks(const DemoProject& document);

  const std::vector<TimelineBlock>& blocks() const { return fBlocks; }
  // The layers that hold events, from the top layer down.
  const std::vector<int>& usedLayers() const { return fUsedLayers; }
  // The event that answers at document time t: the highest layer with an event there;
  // -1 when no layer has one.
  int topEventAt(double t) const;

private:
  std::vector<TimelineBlock> fBlocks;
  std::vector<int> fUsedLayers;
};

#endif
