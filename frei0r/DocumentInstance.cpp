/*
 * Keeps one document for a plug-in instance and renders its frames. Setting a path only records
 * it; the next update releases the old document and loads the new one before it renders. While
 * there is no document, update fills the frame with the placeholder. Loading holds a lock shared
 * by all instances.
 */
#include "DocumentInstance.h"

#include "AddOnRegistry.h"
#include "DemoProject.h"
#include "DocumentFile.h"
#include "FrameRender.h"
#include "HostError.h"
#include "PictureCheck.h"
#include "PluginPlace.h"

#include <mutex>

namespace {

// The add-on registry and its loading are the process's, shared by every instance.
std::mutex loading;

} // namespace

DocumentInstance::DocumentInstance(int frameWidth, int frameHeight, double ticks)
    : width(frameWidth), height(frameHeight), ticksPerSecond(ticks)
{
}

DocumentInstance::~DocumentInstance() { release(); }

void DocumentInstance::setPath(const char* given)
{
  const std::string text = given != nullptr ? given : "";
  if (text == path && !changed)
    return;
  path = text;
  changed = true;
}

void DocumentInstance::release()
{
  // The document must still exist to end its rendering, so this comes before the reset.
  if (document != nullptr)
    document->deinitializeRendering();
  document.reset();
}

void DocumentInstance::load()
{
  // Cleared before the attempt, so that a path that fails is tried and reported once, not at every
  // frame.
  changed = false;
  release();
  if (path.empty()) {
    reportProblem("document: no document given; the frames show the placeholder colour");
    return;
  }
  try {
    std::lock_guard<std::mutex> lock(loading);
    AddOnRegistry::instance().loadFrom(documentAddOnDirectories());
    document = loadDocumentForRendering(path);
  } catch (const HostError& e) {
    reportProblem(std::string(e.what()) + "; the frames show the placeholder colour until it is mended");
    return;
  }
  document->initializeForRendering(-DemoProject::kMaxTime, DemoProject::kMaxTime);
  // Pictures that could not be read or did not fit beside the others, as render says.
  for (const std::string& warning : pictureLoadWarnings(*document, path))
    reportProblem(warning);
}

void DocumentInstance::update(double time, uint8_t* out)
{
  if (out == nullptr)
    return;
  if (changed)
    load();
  if (document == nullptr)
    fillPlaceholder(width, height, out);
  else
    renderRgba(*document, time / ticksPerSecond, width, height, out);
}
