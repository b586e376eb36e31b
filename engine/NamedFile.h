#ifndef TROVIX_NAMED_FILE_H
#define TROVIX_NAMED_FILE_H

#include <string>

class DemoProject;

// Files that a document or scene names (pictures, the soundtrack). A relative name is
// looked for in the directory of the file that names it, then in the current directory
// (as documents made before were read); the first that exists is the file. When neither
// does, the one in the naming file's directory, for messages.
std::string findNamedFile(const std::string& name, const std::string& namingFile);

// Before a render or playback of a document read from `documentPath`: every picture file
// parameter of its events becomes the path findNamedFile gives, in memory only.
void resolvePictureFiles(DemoProject& document, const std::string& documentPath);

// Every picture file parameter of the document's events, named as it is inside `from`,
// renamed as it is to be named inside `to` (rebasePath); for import and export.
void rebasePictureFiles(DemoProject& document, const std::string& from, const std::string& to);

#endif
