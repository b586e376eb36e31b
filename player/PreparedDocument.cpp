/*
 * Readies a document for rendering over a span and undoes that on destruction. The constructor
 * first collects the picture files its events name, then applies the picture memory, decodes
 * pictures and initializes rendering, in that order.
 */
#include "PreparedDocument.h"

#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "Parameters.h"
#include "PictureCheck.h"
#include "PicturesAhead.h"
#include "TrovixAddOnConfiguration.h"

#include <algorithm>

// fTimeline reads *fDocument, not the moved-from parameter, so fDocument must stay declared before
// it.
PreparedDocument::PreparedDocument(std::unique_ptr<DemoProject> document, const PlaySpan& span, SoundChoice sound)
  : fDocument(std::move(document)), fSpan(span), fTimeline(*fDocument), fSound(std::move(sound))
{
  for (int i = 0; i < fDocument->getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = fDocument->getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      const TrovixAddOnConfiguration* configuration = e->getConfiguration();
      if (configuration == nullptr)
        continue;
      for (const std::string& field : parameterNames(*configuration)) {
        const char* file = configuration->FindString(field.c_str());
        // Unset or empty names are left out, and a file used by several events is listed once.
        if (parameterKind(*configuration, field) == ParameterKind::PictureFile && file != nullptr &&
            file[0] != '\0' && std::find(fReadFiles.begin(), fReadFiles.end(), file) == fReadFiles.end())
          fReadFiles.emplace_back(file);
      }
    }
  }
  applyPictureMemory(*fDocument); // --picture-memory, as for render
  // A named local, so it lives until initializeForRendering has returned.
  const PicturesAhead pictures(*fDocument, fSpan.from, fSpan.to); // decoded at once, while it is prepared
  fDocument->initializeForRendering(fSpan.from, fSpan.to);
}

// Runs before the members are destroyed, while fDocument still exists.
PreparedDocument::~PreparedDocument() { fDocument->deinitializeRendering(); }
