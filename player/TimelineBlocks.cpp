#include "TimelineBlocks.h"

#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"

TimelineBlocks::TimelineBlocks(const DemoProject& document)
{
  for (int i = document.getNumberOfLayers() - 1; i >= 0; i--) {
    const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent();
    if (e != nullptr)
      fUsedLayers.push_back(i);
    for (; e != nullptr; e = e->getNextEvent())
      fBlocks.push_back(TimelineBlock{i, e->startTime(), e->endTime(), e->getNumber(), e->getRendererName()});
  }
}

int TimelineBlocks::topEventAt(double t) const
{
  // Blocks are in order of layers from the top, and a layer's events never overlap.
  for (const TimelineBlock& block : fBlocks) {
    if (block.start <= t && t < block.end)
      return block.event;
  }
  return -1;
}
