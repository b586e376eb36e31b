#ifndef TROVIX_COMMANDS_H
#define TROVIX_COMMANDS_H

#include <string>
#include <vector>

// The subcommands of trovix. Each throws HostError for a failure the user can cause;
// numbers arrive as the texts the user typed and are read strictly.

struct AddOptions {
  std::string file, layer, at, duration, effect;
  std::vector<std::string> assignments;
};

struct RenderOptions {
  std::string file, from, to, fps, size, jobs, output, target, prefer;
  std::string frames, chunk, pattern, progress;
  bool noWait = false;
  std::vector<std::string> assignments;
};

struct FrameOptions {
  std::string file, at, target, size, jobs;
};

struct PlayOptions {
  std::string file, size, fps, from, to, jobs;
  bool paused = false;
};

// Loads the add-ons of the directories that --addons (or the environment) names.
void loadAddOns(const std::string& addonsOption);

// The add-ons found, as a table or as JSON.
void listAddOns(bool asJson);
// One add-on (a renderer first, then an output, by name or file name): who made it and
// its parameters with their kinds and defaults, from a fresh configuration.
void showAddOn(const std::string& name, bool asJson);
void newDocument(const std::string& file, const std::string& layers, bool force);
void addEvent(const AddOptions& options);
void setParameters(const std::string& file, const std::string& event, const std::vector<std::string>& assignments);
// Opens the parameter form for the event's configuration; saves the document when the
// form is closed. Needs a display.
void editEvent(const std::string& file, const std::string& event);
void removeEvent(const std::string& file, const std::string& layer, const std::string& at);
void moveEvent(const std::string& file, const std::string& layer, const std::string& from, const std::string& to);
void showInfo(const std::string& file, bool asJson);
void render(const RenderOptions& options);
void renderOneFrame(const FrameOptions& options);
// Plays the document (or JSON scene) in a window in real time until the user quits,
// showing every change to the file. Needs a display.
void playDocument(const PlayOptions& options);
void importScene(const std::string& scene, const std::string& file, bool force);
void exportScene(const std::string& file, const std::string& scene);

#endif
