/*
 * Decodes the picture files of a run on several threads, through functions the add-ons export. The
 * constructor collects the files and starts the threads without waiting for them; the destructor
 * waits, then has each add-on involved forget what was decoded ahead.
 */
#include "PicturesAhead.h"

#include "AddOnRegistry.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "Parameters.h"
#include "ProcessorSet.h"
#include "TrovixAddOnConfiguration.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <utility>

PicturesAhead::PicturesAhead(const DemoProject& document, double from, double to)
{
  using DecodeAhead = void (*)(const char*);
  using ForgetAhead = void (*)();
  // The files of the events the run prepares (as initializeForRendering picks them),
  // each with the add-on that reads it; the names are read here, before the threads go.
  auto files = std::make_shared<std::vector<std::pair<DecodeAhead, std::string>>>();
  std::set<std::pair<DecodeAhead, std::string>> seen;
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      const TrovixAddOnConfiguration* configuration = e->getConfiguration();
      // The start must lie before `to`, but an end equal to `from` still counts: for 10 to 20, an
      // event from 5 to 10 is taken and one from 20 to 30 is not.
      if (configuration == nullptr || !(e->startTime() < to) || !(e->endTime() >= from))
        continue;
      const LoadedAddOn* addOn = AddOnRegistry::instance().entryOf(e->getRenderer());
      void* decode = nullptr;
      void* drop = nullptr;
      // Both exports are required, so nothing is decoded that could not be dropped later.
      if (addOn == nullptr || get_image_symbol(addOn->image, "decodePictureAhead", B_SYMBOL_TYPE_TEXT, &decode) != B_OK ||
          get_image_symbol(addOn->image, "forgetPicturesAhead", B_SYMBOL_TYPE_TEXT, &drop) != B_OK)
        continue;
      if (std::find(forget.begin(), forget.end(), reinterpret_cast<ForgetAhead>(drop)) == forget.end())
        forget.push_back(reinterpret_cast<ForgetAhead>(drop));
      for (const std::string& field : parameterNames(*configuration)) {
        const char* name = configuration->FindString(field.c_str());
        if (parameterKind(*configuration, field) == ParameterKind::PictureFile && name != nullptr &&
            seen.emplace(reinterpret_cast<DecodeAhead>(decode), name).second)
          files->emplace_back(reinterpret_cast<DecodeAhead>(decode), name);
      }
    }
  }
  // One file alone gains nothing from a thread: its startRendering decodes it.
  if (files->size() < 2)
    return;
  const size_t count = std::min(files->size(), size_t(std::max(1, usableProcessors())));
  auto next = std::make_shared<std::atomic<size_t>>(0);
  // Each fetch_add hands out an index once: with 3 files and 2 threads, 0, 1 and 2 are decoded and
  // 3 and 4 end the loops.
  for (size_t t = 0; t < count; t++)
    threads.emplace_back([files, next] {
      for (size_t i = next->fetch_add(1); i < files->size(); i = next->fetch_add(1))
        (*files)[i].first((*files)[i].second.c_str());
    });
}

PicturesAhead::~PicturesAhead()
{
  // Joining comes first, so no decode is still running when the add-ons forget their pictures.
  for (std::thread& thread : threads)
    thread.join();
  for (auto drop : forget)
    drop();
}
