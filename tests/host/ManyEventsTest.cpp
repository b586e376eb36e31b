// Documents of many events on one layer. What the commands cost grows linearly with the
// events: each command run in this process at n and at 2n events,
// counting the steps the document library takes along event lists (DemoLayer::
// listSteps). A command that walks the list once per event (quadratic) takes four
// times the steps at twice the events; a linear one twice.
#include "Commands.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "DocumentFile.h"
#include "HostError.h"
#include "HostTestSupport.h"

#include <functional>
#include <iostream>
#include <map>

namespace {

// Runs a command with its standard output thrown away; the steps it took.
uint64_t stepsOf(const std::function<void()>& command)
{
  std::ostringstream ignored;
  std::streambuf* out = std::cout.rdbuf(ignored.rdbuf());
  const uint64_t before = DemoLayer::listSteps();
  command();
  const uint64_t steps = DemoLayer::listSteps() - before;
  std::cout.rdbuf(out);
  return steps;
}

// n One color events on layer 0 of 2, half a second each, one after another; a Fill
// gradiant circle on layer 1 over them all.
std::string scene(int n)
{
  std::string text = "{\"layers\": 2, \"events\": [";
  for (int k = 0; k < n; k++)
    text += "{\"layer\": 0, \"start\": " + std::to_string(k) + ", \"duration\": 0.5, \"effect\": \"One color\"},";
  text += "{\"layer\": 1, \"start\": 0, \"duration\": " + std::to_string(n) + ", \"effect\": \"Fill gradiant circle\"}]}";
  return text;
}

// The steps of every command on a document of n events on one layer.
std::map<std::string, uint64_t> commandSteps(const TempDir& dir, int n)
{
  const std::string sceneFile = dir.path("scene" + std::to_string(n) + ".json");
  const std::string doc = dir.path("doc" + std::to_string(n) + ".demo");
  writeText(sceneFile, scene(n));
  const std::string last = std::to_string(n - 1);
  const std::string middle = std::to_string(n / 2);
  std::map<std::string, uint64_t> steps;
  steps["import"] = stepsOf([&] { importScene({sceneFile, doc, true}); });
  steps["info"] = stepsOf([&] { showInfo({doc, false}); });
  steps["info --json"] = stepsOf([&] { showInfo({doc, true}); });
  steps["export"] = stepsOf([&] { exportScene({doc, dir.path("out.json")}); });
  steps["set"] = stepsOf([&] { setParameters({doc, last, {"FILLCOLOR=0.5,0.5,0.5,0"}}); });
  steps["add at the end"] = stepsOf([&] { addEvent({doc, "0", std::to_string(n) + ".5", "", "One color", {}}); });
  steps["add in a gap"] = stepsOf([&] { addEvent({doc, "0", middle + ".6", "0.2", "Solarize", {}}); });
  steps["move"] = stepsOf([&] { moveEvent({doc, "0", middle + ".6", middle + ".7"}); });
  steps["remove"] = stepsOf([&] { removeEvent({doc, "0", middle + ".7"}); });
  FrameOptions frame;
  frame.file = doc;
  frame.at = last + ".25";
  frame.target = dir.path("frame.png");
  frame.size = "16x8";
  frame.jobs = "2";
  steps["frame"] = stepsOf([&] { renderOneFrame(frame); });
  RenderOptions render;
  render.file = doc;
  render.from = "0";
  render.to = std::to_string(n);
  render.fps = "0.25";
  render.size = "4x2";
  render.jobs = "2";
  render.output = "crc";
  render.target = dir.path("frames.crc");
  steps["render"] = stepsOf([&] { ::render(render); });
  return steps;
}

TEST(ManyEvents, EveryCommandGrowsLinearlyWithTheEventsOfOneLayer)
{
  loadAddOns(TROVIX_ADDON_DIR);
  TempDir dir;
  const int n = 1500;
  const auto single = commandSteps(dir, n);
  const auto twice = commandSteps(dir, 2 * n);
  for (const auto& [command, steps] : single) {
    const uint64_t more = twice.at(command);
    // Linear: about twice the steps (plus what does not grow), at most a few steps per
    // event; quadratic would be four times, and n steps per event.
    EXPECT_LE(more, 2 * steps + 64) << command << ": " << steps << " steps at " << n << " events, " << more
                                    << " at " << 2 * n;
    EXPECT_LE(steps, uint64_t(40) * n) << command;
  }
}

TEST(ManyEvents, AddRefusesAnEventBeyondTheMostADocumentHolds)
{
  loadAddOns(TROVIX_ADDON_DIR);
  TempDir dir;
  const std::string file = dir.path("full.demo");
  {
    DemoProject document(1);
    DemoLayer* layer = document.getLayer(0);
    DemoScriptEvent* previous = nullptr;
    DemoScriptEvent* head = nullptr;
    for (int k = 0; k < DemoProject::kMaxEvents; k++) {
      auto* e = new DemoScriptEvent(layer);
      e->linkAfter(previous, &head, previous == nullptr ? 0.0 : 1.0, 0.5);
      previous = e;
    }
    layer->setFirstEvent(head);
    saveDocument(document, file);
  }
  const std::string before = fileText(file);
  try {
    addEvent({file, "0", "200000", "", "One color", {}});
    ADD_FAILURE() << "an event beyond the limit was added";
  } catch (const HostError& e) {
    EXPECT_EQ(e.exitCode(), kExitBadInput);
    EXPECT_NE(std::string(e.what()).find("100000 events, the most a document may hold"), std::string::npos) << e.what();
  }
  EXPECT_EQ(fileText(file), before); // nothing written
  EXPECT_EQ(loadDocument(file)->getLayer(0)->getNumberOfEvents(), DemoProject::kMaxEvents);
}

} // namespace
