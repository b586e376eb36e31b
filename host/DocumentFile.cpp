/*
 * Moves documents between disk and memory. Loading picks the JSON scene or the stream parser from
 * the content, not the file name; saving takes the format from the caller, who passes back the
 * isScene flag from loading to keep it. Failures detected here are thrown as HostError with an
 * exit code.
 */
#include "DocumentFile.h"

#include "AddOnRegistry.h"
#include "AtomicFile.h"
#include "DataIO.h"
#include "DemoProject.h"
#include "HostError.h"
#include "JsonScene.h"

#include <cstdio>

namespace {

std::unique_ptr<DemoProject> documentFromBytes(const std::string& bytes, const std::string& path)
{
  auto document = std::make_unique<DemoProject>();
  document->setRendererLookup(
      [](const char* name) { return AddOnRegistry::instance().findRenderer(name); });
  // Reads in place without copying, so bytes must outlive the stream.
  BMemoryIO stream(bytes.data(), bytes.size());
  if (!document->readFrom(&stream))
    throw HostError(kExitBadInput, aboutFile(path, "not a Trovix document, or damaged"));
  // A missing add-on only warns; the document still loads.
  for (const std::string& missing : document->getMissingRenderers())
    std::fprintf(stderr,
                 "trovix: %s: warning: add-on \"%s\" is not available; its events are kept "
                 "but render the placeholder colour\n",
                 path.c_str(), missing.c_str());
  return document;
}

} // namespace

std::unique_ptr<DemoProject> loadDocument(const std::string& path)
{
  return documentFromBytes(readWholeFile(path, kMaxDocumentBytes), path);
}

bool isSceneText(const std::string& bytes)
{
  // "\n {" counts as a scene; empty or all-blank text gives npos and goes to the document reader.
  const size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string::npos && bytes[first] == '{';
}

std::unique_ptr<DemoProject> loadDocumentOrScene(const std::string& path, bool* isScene)
{
  // One read serves both the format test and the parser, so they see the same bytes.
  const std::string bytes = readWholeFile(path, kMaxDocumentBytes);
  const bool scene = isSceneText(bytes);
  if (isScene != nullptr)
    *isScene = scene;
  return scene ? sceneToDocument(bytes, path) : documentFromBytes(bytes, path);
}

void saveDocumentOrScene(DemoProject& document, const std::string& path, bool asScene)
{
  if (asScene)
    writeFileAtomically(path, documentToScene(document, path));
  else
    saveDocument(document, path);
}

void saveDocument(DemoProject& document, const std::string& path)
{
  // Serialised in memory first, so a failed writeTo throws before the file is touched.
  BMallocIO stream;
  if (!document.writeTo(&stream))
    throw HostError(kExitIo, aboutFile(path, "cannot store the document"));
  const char* data = static_cast<const char*>(stream.Buffer());
  writeFileAtomically(path, std::string(data ? data : "", stream.BufferLength()));
}

void checkMayCreate(const std::string& path, bool force)
{
  if (!force && fileExists(path))
    throw HostError(kExitBadInput, aboutFile(path, "already exists (use --force to replace it)"));
}
