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

struct SoundtrackCommandOptions {
  std::string file, sound, offset;
  bool remove = false;
};

struct FrameOptions {
  std::string file, at, target, size, jobs;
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
// Shows the document's soundtrack, or sets it (the sound named from the current
// directory, kept relative to the document) or its offset, or removes it.
void soundtrackCommand(const SoundtrackCommandOptions& options);
void importScene(const std::string& scene, const std::string& file, bool force);
void exportScene(const std::string& file, const std::string& scene);

#endif
