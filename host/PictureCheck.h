#ifndef TROVIX_PICTURE_CHECK_H
#define TROVIX_PICTURE_CHECK_H

#include "SupportDefs.h"

#include <string>
#include <vector>

class DemoScriptEvent;

// Why a picture could not be read, in the user's words: "file not found", "not a
// picture format trovix reads", "a damaged picture", ... for the status the picture
// loading gave.
std::string pictureStatusText(status_t status);

// Why the picture file at `path` cannot be shown ("" when it can): it is opened and
// decoded as Draw bitmap would.
std::string pictureProblem(const std::string& path);

// One line for each picture file parameter of the event that cannot be shown, naming the
// field and the file as the document names it: "FILENAME \"logo.png\": file not found".
// Relative names are looked for as a render looks for them (findNamedFile).
std::vector<std::string> pictureWarnings(const DemoScriptEvent& event, const std::string& documentPath);

#endif
