#ifndef TROVIX_PICTURE_CHECK_H
#define TROVIX_PICTURE_CHECK_H

#include "SupportDefs.h"

#include <string>
#include <vector>

class DemoProject;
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

// After the configurations are prepared for a run: a line for each event whose pictures
// could not be read, and one for the events whose pictures went beyond the picture
// memory ("show.demo: warning: event 3 (Draw bitmap): cannot read \"logo.png\": file not
// found"). Add-ons that read picture files (Draw bitmap) export getPictureLoadStatus.
std::vector<std::string> pictureLoadWarnings(const DemoProject& document, const std::string& file);

// What the decoded pictures of a rendering run may take together, in bytes
// (--picture-memory; B_TRANSLATION_MAX_HELD_BYTES unless set).
void setPictureMemory(int64 bytes);
int64 pictureMemory();
// Hands it to the add-ons of the document's events that hold pictures (those exporting
// setPictureBudget); before a run, so that it counts from the run's first picture.
void applyPictureMemory(const DemoProject& document);

#endif
