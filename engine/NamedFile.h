#ifndef TROVIX_NAMED_FILE_H
#define TROVIX_NAMED_FILE_H

#include <string>
#include <vector>

class DemoProject;
class DemoScriptEvent;

// Files that a document or scene names (pictures, the soundtrack). A relative name is
// looked for in the directory of the file that names it, then in the current directory
// (as documents made before were read); the first that exists is the file. When neither
// does, the one in the naming file's directory, for messages.
std::string findNamedFile(const std::string& name, const std::string& namingFile);

// A picture file as a user names it on the command line (or types it into the parameter
// form), as the document at `documentPath` is to keep it: a relative name is taken from the
// current directory and kept relative to the document's directory, as the soundtrack is
// ("logo.png" for "sub/show.demo" becomes "../logo.png"), so the two can move together. A
// name that is not there from the current directory but is beside the document is kept as
// it is: that is how documents named their pictures before. Absolute names stay.
std::string pictureNameForDocument(const std::string& name, const std::string& documentPath);

// A picture file parameter of an event: as the document names it, and the file that is
// opened for it (findNamedFile, from the current directory).
struct NamedPicture {
  const DemoScriptEvent* event = nullptr;
  std::string field, name, path;
};
// Every picture file parameter of the document's events, in the order of the events.
std::vector<NamedPicture> namedPictures(const DemoProject& document, const std::string& documentPath);

// Before a render or playback of a document read from `documentPath`: every picture file
// parameter of its events becomes the path findNamedFile gives, in memory only.
void resolvePictureFiles(DemoProject& document, const std::string& documentPath);

// Every picture file parameter of the document's events, named as it is inside `from`,
// renamed as it is to be named inside `to` (rebasePath); for import and export.
void rebasePictureFiles(DemoProject& document, const std::string& from, const std::string& to);

#endif
