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
  bool force = false;  // -o may name the document or another document
  std::vector<std::string> assignments;
};

struct FrameOptions {
  std::string file, at, target, size, jobs;
  bool force = false;  // -o may name the document or another document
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
void importScene(const std::string& scene, const std::string& file, bool force);
// Refuses a SCENE that is the document itself, or another document, unless `force`.
void exportScene(const std::string& file, const std::string& scene, bool force);

#endif
