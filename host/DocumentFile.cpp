#include "DocumentFile.h"

#include "AddOnRegistry.h"
#include "AtomicFile.h"
#include "DataIO.h"
#include "DemoProject.h"
#include "HostError.h"

#include <cstdio>

std::unique_ptr<DemoProject> loadDocument(const std::string& path)
{
  const std::string bytes = readWholeFile(path, kMaxDocumentBytes);
  auto document = std::make_unique<DemoProject>();
  document->setRendererLookup(
      [](const char* name) { return AddOnRegistry::instance().findRenderer(name); });
  BMemoryIO stream(bytes.data(), bytes.size());
  if (!document->readFrom(&stream))
    throw HostError(kExitBadInput, aboutFile(path, "not a Trovix document, or damaged"));
  for (const std::string& missing : document->getMissingRenderers())
    std::fprintf(stderr,
                 "trovix: %s: warning: add-on \"%s\" is not available; its events are kept "
                 "but render the placeholder colour\n",
                 path.c_str(), missing.c_str());
  return document;
}

void saveDocument(DemoProject& document, const std::string& path)
{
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
