/*
 * Reads and writes Trovix documents and guards output paths against replacing one by mistake.
 * Loading reads the whole file, tells a JSON scene from a document by its first character that is
 * not blank, and hands the bytes to documentFromBytes() or sceneToDocument(). Saving flattens the
 * document in memory and passes the bytes to the atomic writers. A file that is refused brings a
 * HostError naming the path, while missing add-ons and doubtful formula words bring warnings on
 * stderr.
 */
#include "DocumentFile.h"

#include "AddOnRegistry.h"
#include "AtomicFile.h"
#include "DataIO.h"
#include "DemoProject.h"
#include "DocumentMusic.h"
#include "HostError.h"
#include "JsonScene.h"
#include "Message.h"
#include "NamedFile.h"
#include "SoundAnalysis.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {

std::string documentBytes(DemoProject& document, const std::string& path)
{
  BMessage message(0);
  BMallocIO stream;
  // A failed writeTo() counts as B_ERROR, so the test for lack of memory below concerns Flatten()
  // alone.
  const status_t flattened = document.writeTo(&message) ? message.Flatten(&stream) : B_ERROR;
  if (flattened == B_NO_MEMORY)
    throw std::bad_alloc(); // "not enough memory", as for memory that runs out anywhere
  if (flattened != B_OK)
    throw HostError(kExitIo, aboutFile(path, "cannot store the document"));
  const char* data = static_cast<const char*>(stream.Buffer());
  return std::string(data ? data : "", stream.BufferLength());
}

} // namespace

bool looksLikeScene(const std::string& bytes)
{
  const size_t first = bytes.find_first_not_of(" \t\r\n");
  // Empty or all-blank bytes are no scene and go on to the document reader.
  return first != std::string::npos && bytes[first] == '{';
}

std::unique_ptr<DemoProject> documentFromBytes(const std::string& bytes, const std::string& path)
{
  auto document = std::make_unique<DemoProject>();
  // Set before readFrom(), so that the lookup is in place while the events are read.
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
  for (const std::string& warning : formulaWordWarnings(*document))
    std::fprintf(stderr, "trovix: %s: warning: %s\n", path.c_str(), warning.c_str());
  return document;
}

std::unique_ptr<DemoProject> loadDocument(const std::string& path)
{
  std::string bytes;
  return loadDocument(path, bytes);
}

std::unique_ptr<DemoProject> loadDocument(const std::string& path, std::string& bytes)
{
  // Filled before the checks, so the caller has the bytes even when the load is then refused.
  bytes = readWholeFile(path, kMaxDocumentBytes);
  if (looksLikeScene(bytes))
    throw HostError(kExitBadInput, aboutFile(path, "is a JSON scene, not a Trovix document: this command changes "
                                                   "documents (make one with: trovix import " + path + " FILE.demo)"));
  return documentFromBytes(bytes, path);
}

std::unique_ptr<DemoProject> loadDocumentOrScene(const std::string& path)
{
  // The kind shows only once the bytes are in, so the read is held to the document's limit and a
  // scene to its own limit afterwards.
  const std::string bytes = readWholeFile(path, kMaxDocumentBytes);
  if (!looksLikeScene(bytes))
    return documentFromBytes(bytes, path);
  if (bytes.size() > kMaxSceneBytes)
    throw HostError(kExitBadInput, aboutFile(path, "too large (more than " + std::to_string(kMaxSceneBytes >> 20) +
                                                   " MiB)"));
  return sceneToDocument(bytes, path);
}

std::unique_ptr<DemoProject> loadDocumentForRendering(const std::string& path)
{
  auto document = loadDocumentOrScene(path);
  resolvePictureFiles(*document, path);
  // The soundtrack is analysed just for documents whose formulas use it; the others skip that
  // work.
  if (formulasReadTheSound(*document))
    analyseSoundtrack(*document, path);
  return document;
}

void saveDocument(DemoProject& document, const std::string& path)
{
  // Flattened before anything on disk is touched, so a document that cannot be stored leaves the
  // existing file as it is.
  const std::string bytes = documentBytes(document, path);
  removeStaleTemporaries(path);
  writeFileAtomically(path, bytes);
}

void saveNewDocument(DemoProject& document, const std::string& path)
{
  writeNewFileAtomically(path, documentBytes(document, path));
}

void checkMayCreate(const std::string& path, bool force)
{
  if (!force && fileExists(path))
    throw HostError(kExitBadInput, aboutFile(path, "already exists (use --force to replace it)"));
}

bool holdsDocument(const std::string& path)
{
  int fd = -1;
  try {
    fd = openForReading(path);
  } catch (const HostError&) {
    // A path that cannot be opened, such as one with no file yet, counts as holding no document.
    return false;
  }
  char magic[4] = {};
  // A file shorter than four bytes gives a short read and is no document either.
  const bool document = ::read(fd, magic, sizeof magic) == 4 && std::memcmp(magic, "TXMG", 4) == 0;
  ::close(fd);
  return document;
}

void checkOutputSparesDocuments(const std::string& output, const std::string& document, bool force)
{
  if (force || isStandardOutput(output))
    return;
  // Needed besides the check below, since the input may be a JSON scene, which holdsDocument()
  // does not recognise.
  if (sameFile(output, document))
    throw HostError(kExitBadInput, aboutFile(output, "is the document being read (use --force to replace it)"));
  if (holdsDocument(output))
    throw HostError(kExitBadInput, aboutFile(output, "is a Trovix document (use --force to replace it)"));
}
