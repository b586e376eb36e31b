#ifndef TROVIX_PLAYER_H
#define TROVIX_PLAYER_H

#include "Playback.h"
#include "PreparedDocument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DemoProject;

struct PlayerSettings {
  std::string file; // the document or scene: watched, and named in the title
  int width = 640;
  int height = 480;
  double fps = 25;
  double from = 0;
  std::optional<double> to; // else the document's end, followed as it changes
  int jobs = 1;
  bool paused = false;
};

// What the player asks of the host.
struct PlayerHooks {
  // Reads the file as it is now, ready to be prepared for rendering; throws HostError.
  std::function<std::unique_ptr<DemoProject>()> load;
  // Once the document is prepared for rendering: what could not be made ready, a line
  // each ("a.demo: warning: ...").
  std::function<std::vector<std::string>(const DemoProject&)> warnings;
  // The sound to play with the document (empty file: none); throws HostError.
  std::function<SoundChoice(const DemoProject&)> sound;
  // Opens the parameter form of the event with that number, and saves the file when the
  // form is closed; throws HostError. Runs on a thread that may block.
  std::function<void(int event)> edit;
};

// Opens the player's window and plays until the user quits. Throws HostError when the
// file cannot be played (the first load, an empty span) or no window can be opened.
PlayStats play(const PlayerSettings& settings, const PlayerHooks& hooks);

#endif
