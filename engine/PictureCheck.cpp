/*
 * Turns the outcome of picture loading into texts for the user, and keeps the memory limit for
 * decoded pictures. pictureWarnings opens and decodes the files itself, so it needs no run, while
 * pictureLoadWarnings asks the add-ons how their own loading went and therefore has to follow the
 * preparation of a run. Both word a failure through pictureStatusText. The limit is one value
 * shared by the whole program: setPictureMemory stores it, applyPictureMemory passes it to the
 * add-ons before the run, and pictureLoadWarnings quotes it.
 */
#include "PictureCheck.h"

#include "AddOnRegistry.h"
#include "BitmapStream.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "File.h"
#include "NamedFile.h"
#include "Parameters.h"
#include "TranslatorRoster.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

std::string pictureStatusText(status_t status)
{
  switch (status) {
  case B_OK: return "";
  case B_ENTRY_NOT_FOUND: return "file not found";
  case B_NO_TRANSLATOR: return "not a picture format trovix reads";
  case B_ILLEGAL_DATA: return "a damaged picture";
  case B_TRANSLATION_TOO_LARGE: return "a picture too large for trovix";
  case B_PERMISSION_DENIED: return "not readable (permission denied)";
  case B_IS_A_DIRECTORY: return "a directory, not a picture file";
  case B_NOT_A_REGULAR_FILE: return "not a regular file";
  case B_LINK_LIMIT: return "too many levels of links";
  case B_TRANSLATION_OVER_BUDGET: return "more than the pictures of a run may take together (--picture-memory)";
  // Any failure without its own case still gets a non-empty text, because pictureProblem and
  // pictureWarnings take "" to mean that the picture can be shown.
  default: return "cannot be read";
  }
}

std::string pictureProblem(const std::string& path)
{
  if (path.empty())
    return pictureStatusText(B_ENTRY_NOT_FOUND);
  BFile file(path.c_str(), B_READ_ONLY | B_REGULAR_FILE_ONLY);
  status_t status = file.InitCheck();
  // Decoding is tried only on a file that opened; otherwise the status of the open is the one
  // reported. The decoded picture is dropped at the end of this block, since only the status
  // matters.
  if (status == B_OK) {
    BBitmapStream picture;
    status = BTranslatorRoster::Default()->Translate(&file, nullptr, nullptr, &picture, B_TRANSLATOR_BITMAP);
  }
  // Error codes are negative, so a status of zero or above counts as success.
  return pictureStatusText(status < B_OK ? status : B_OK);
}

std::vector<std::string> pictureWarnings(const DemoScriptEvent& event, const std::string& documentPath)
{
  std::vector<std::string> warnings;
  const TrovixAddOnConfiguration* configuration = event.getConfiguration();
  if (configuration == nullptr)
    return warnings;
  for (const std::string& field : parameterNames(*configuration)) {
    if (parameterKind(*configuration, field) != ParameterKind::PictureFile)
      continue;
    const std::string name = textParameter(*configuration, field);
    const std::string path = findNamedFile(name, documentPath);
    const std::string problem = pictureProblem(path);
    // The path is added only where the search led to another name: "logo.png" found as
    // "art/logo.png" ends in " (art/logo.png)", while a name used as it stands is not repeated.
    if (!problem.empty())
      warnings.push_back(field + " \"" + name + "\": " + problem + (path != name ? " (" + path + ")" : ""));
  }
  return warnings;
}

namespace {
int64 pictureBytes = B_TRANSLATION_MAX_HELD_BYTES;
} // namespace

// Only stores the number; add-ons learn of a change at the next applyPictureMemory.
void setPictureMemory(int64 bytes) { pictureBytes = bytes; }
int64 pictureMemory() { return pictureBytes; }

void applyPictureMemory(const DemoProject& document)
{
  using SetPictureBudget = void (*)(int64);
  for (int i = 0; i < document.getNumberOfLayers(); i++)
    for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      const LoadedAddOn* addOn = AddOnRegistry::instance().entryOf(e->getRenderer());
      void* symbol = nullptr;
      // The symbol comes back as an untyped pointer, so an add-on's export must match the
      // SetPictureBudget signature exactly; nothing checks it here. Events sharing an add-on just
      // hand it the same value again.
      if (addOn != nullptr && get_image_symbol(addOn->image, "setPictureBudget", B_SYMBOL_TYPE_TEXT, &symbol) == B_OK)
        reinterpret_cast<SetPictureBudget>(symbol)(pictureBytes);
    }
}

std::vector<std::string> pictureLoadWarnings(const DemoProject& document, const std::string& file)
{
  using PictureLoadStatus = status_t (*)(const TrovixAddOnConfiguration*);
  std::vector<std::string> warnings;
  std::string overBudget; // events whose pictures did not fit: named in one line
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      const LoadedAddOn* addOn = AddOnRegistry::instance().entryOf(e->getRenderer());
      const TrovixAddOnConfiguration* configuration = e->getConfiguration();
      void* symbol = nullptr;
      if (addOn == nullptr || configuration == nullptr ||
          get_image_symbol(addOn->image, "getPictureLoadStatus", B_SYMBOL_TYPE_TEXT, &symbol) != B_OK)
        continue;
      const status_t status = reinterpret_cast<PictureLoadStatus>(symbol)(configuration);
      if (status == B_OK || status == B_NO_INIT) // loaded, or not needed in this run
        continue;
      // Events over the limit share one cause, so their numbers are collected, as in "3, 7", and
      // reported once after the loops.
      if (status == B_TRANSLATION_OVER_BUDGET) {
        overBudget += (overBudget.empty() ? "" : ", ") + std::to_string(e->getNumber());
        continue;
      }
      // The add-on gives one status for the whole configuration, so the line names every picture
      // field that holds a text, not just the one that failed.
      std::string pictures;
      for (const std::string& field : parameterNames(*configuration)) {
        const char* name = configuration->FindString(field.c_str());
        if (parameterKind(*configuration, field) == ParameterKind::PictureFile && name != nullptr)
          pictures += (pictures.empty() ? "\"" : ", \"") + std::string(name) + "\"";
      }
      warnings.push_back(file + ": warning: event " + std::to_string(e->getNumber()) + " (" + e->getRendererName() +
                         "): cannot read " + pictures + ": " + pictureStatusText(status));
    }
  }
  // The shift by 20 turns bytes into whole MiB, rounding down: 1572864 bytes are shown as 1.
  if (!overBudget.empty())
    warnings.push_back(file + ": warning: the pictures of this document need more than the " +
                       std::to_string(pictureMemory() >> 20) +
                       " MiB that pictures may take together (--picture-memory); events without their picture: " +
                       overBudget);
  return warnings;
}
