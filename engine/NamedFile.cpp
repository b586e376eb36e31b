/*
 * Decides which file a picture name in a document means, and rewrites such names for another base.
 * findNamedFile chooses between the naming file's directory and the current one.
 * changePictureFiles walks the events of each layer and applies a renaming, which either resolves
 * the names for opening or rebases them for another document.
 */
#include "NamedFile.h"

#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "Parameters.h"
#include "Soundtrack.h"
#include "TrovixAddOnConfiguration.h"

#include <filesystem>
#include <functional>

namespace {

// Calls `change` with each picture file name of the document's events; a different
// answer replaces the name.
void changePictureFiles(DemoProject& document, const std::function<std::string(const std::string&)>& change)
{
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    for (DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      TrovixAddOnConfiguration* configuration = e->getConfiguration();
      if (configuration == nullptr)
        continue;
      for (const std::string& field : parameterNames(*configuration)) {
        if (parameterKind(*configuration, field) != ParameterKind::PictureFile)
          continue;
        const char* name = configuration->FindString(field.c_str());
        if (name == nullptr)
          continue;
        const std::string changed = change(name);
        if (changed != name)
          configuration->ReplaceString(field.c_str(), changed.c_str());
      }
    }
  }
}

} // namespace

std::string findNamedFile(const std::string& name, const std::string& namingFile)
{
  const std::string beside = resolveAgainst(name, namingFile);
  if (beside == name)
    return name;
  std::error_code error;
  // With an error_code, exists answers false on failure instead of throwing, so a place that
  // cannot be examined counts as not having the file.
  if (!std::filesystem::exists(beside, error) && std::filesystem::exists(name, error))
    return name;
  return beside;
}

// The event pointers are borrowed from the document and hold only as long as its events do; field,
// name and path are copies.
std::vector<NamedPicture> namedPictures(const DemoProject& document, const std::string& documentPath)
{
  std::vector<NamedPicture> pictures;
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      const TrovixAddOnConfiguration* configuration = e->getConfiguration();
      if (configuration == nullptr)
        continue;
      for (const std::string& field : parameterNames(*configuration)) {
        const char* name = configuration->FindString(field.c_str());
        if (name != nullptr && parameterKind(*configuration, field) == ParameterKind::PictureFile)
          pictures.push_back({e, field, name, findNamedFile(name, documentPath)});
      }
    }
  }
  return pictures;
}

std::string pictureNameForDocument(const std::string& name, const std::string& documentPath)
{
  if (name.empty() || std::filesystem::path(name).is_absolute())
    return name;
  std::error_code error;
  if (!std::filesystem::exists(name, error) && std::filesystem::exists(resolveAgainst(name, documentPath), error))
    return name;
  // The "./" stands for a naming file in the current directory, so the name is rebased from there
  // even when no such file exists.
  return rebasePath(name, "./", documentPath);
}

void resolvePictureFiles(DemoProject& document, const std::string& documentPath)
{
  // The paths replace the names in the configurations themselves, so a document written out after
  // this would carry them.
  changePictureFiles(document, [&](const std::string& name) { return findNamedFile(name, documentPath); });
}

void rebasePictureFiles(DemoProject& document, const std::string& from, const std::string& to)
{
  // A name found beside `from` is relative to it, one found in the current directory
  // (documents made before) relative to that; either way it stays relative.
  changePictureFiles(document, [&](const std::string& name) {
    // An unchanged answer means the name was taken from the current directory or needed no
    // resolving, so its base is "." and not `from`.
    return rebasePath(name, findNamedFile(name, from) == name ? std::string(".") : from, to);
  });
}
