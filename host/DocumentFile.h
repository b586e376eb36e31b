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
std::unique_ptr<DemoProject> loadDocument(const std::string& path);

// Writes the document atomically (see AtomicFile.h).
void saveDocument(DemoProject& document, const std::string& path);

// Whether the bytes are a document's JSON text form (docs/json-format.md) rather than a
// document file: the first character other than white space is '{'.
bool isSceneText(const std::string& bytes);
// Reads a document file or a JSON scene; `isScene`, when given, tells which it was.
std::unique_ptr<DemoProject> loadDocumentOrScene(const std::string& path, bool* isScene = nullptr);
// Writes the document in the form given, atomically.
void saveDocumentOrScene(DemoProject& document, const std::string& path, bool asScene);

// Refuses to replace an existing file unless `force`.
void checkMayCreate(const std::string& path, bool force);

#endif
