#ifndef TROVIX_STUDIO_H
#define TROVIX_STUDIO_H

#include "Soundtrack.h"

#include <string>

struct StudioSettings {
  std::string file; // a document or a JSON scene; made when it does not exist
  int width = 640;  // the frame rendered for the picture (it is shown scaled to fit)
  int height = 360;
  double fps = 25;
  int jobs = 1;
  SoundtrackOptions sound;
};

// Opens the studio's window on the file and runs until the user closes it. Throws
// HostError when the file cannot be read or made, or no window can be opened.
void runStudio(const StudioSettings& settings);

#endif
