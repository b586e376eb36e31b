#ifndef TROVIX_DOCUMENT_FILE_H
#define TROVIX_DOCUMENT_FILE_H

#include <memory>
#include <string>

class DemoProject;

// Largest document file that is read.
inline constexpr size_t kMaxDocumentBytes = size_t(512) << 20;

// Reads a document; renderers are found in the add-on registry. An event whose add-on
// is missing keeps its stored configuration (and is saved again unchanged); each
// missing add-on is named once on stderr. Throws HostError when the file cannot be
// read or holds no valid document.
// A JSON scene is refused with the hint to import it first.
std::unique_ptr<DemoProject> loadDocument(const std::string& path);
// The same, keeping the bytes read in `bytes` (to tell later whether the file changed).
std::unique_ptr<DemoProject> loadDocument(const std::string& path, std::string& bytes);
// The same from the bytes of a document file; `path` names it in messages.
std::unique_ptr<DemoProject> documentFromBytes(const std::string& bytes, const std::string& path);

// For the commands that only read (render, frame, info, export, play): a document, or a
// JSON scene (docs/json-format.md) made into a document in memory. Files named inside a
// scene are relative to the scene's directory, as those of a document are to the
// document's, so both resolve alike (resolveNamedFile).
std::unique_ptr<DemoProject> loadDocumentOrScene(const std::string& path);

// The same, ready to be rendered or played: its picture files found as findNamedFile
// finds them (beside the document or scene, else in the current directory).
std::unique_ptr<DemoProject> loadDocumentForRendering(const std::string& path);


// Writes the document atomically (see AtomicFile.h), after removing the temporary
// files that killed saves of it left. The caller holds the document's lock
// (DocumentLock.h).
void saveDocument(DemoProject& document, const std::string& path);
// The same for a document that must not exist yet (new, import without --force).
void saveNewDocument(DemoProject& document, const std::string& path);

// Refuses to replace an existing file unless `force`.
void checkMayCreate(const std::string& path, bool force);

// The file begins as a document does (a flattened message).
bool holdsDocument(const std::string& path);
// The bytes of a file are a JSON scene's: they begin with "{" (after blanks); a document
// begins with its magic.
bool looksLikeScene(const std::string& bytes);

// Refuses (bad input) an output file that is the document being read, or an existing
// file that holds a document, unless `force`. Standard output is never refused.
void checkOutputSparesDocuments(const std::string& output, const std::string& document, bool force);

#endif
