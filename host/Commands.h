#ifndef TROVIX_COMMANDS_H
#define TROVIX_COMMANDS_H

#include "Soundtrack.h"

#include <string>
#include <vector>

class DemoProject;

// The subcommands of trovix. Each throws HostError for a failure the user can cause;
// numbers arrive as the texts the user typed and are read strictly.

// The options of each subcommand, as typed.
struct AddOnsOptions {
  bool json = false;
  bool names = false; // one name a line, for scripts and shell completion
};

struct ShowAddOnOptions {
  std::string name;
  bool json = false;
};

struct NewOptions {
  std::string file, layers;
  bool force = false;
};

struct AddOptions {
  std::string file, layer, at, duration, effect;
  std::vector<std::string> assignments;
};

struct SetOptions {
  std::string file, event;
  std::vector<std::string> assignments;
};

struct EditOptions {
  std::string file, event;
};

struct RemoveOptions {
  std::string file, layer, at;
};

struct MoveOptions {
  std::string file, layer, from, to;
};

struct InfoOptions {
  std::string file;
  bool json = false;
};

struct RenderOptions {
  std::string file, from, to, fps, size, jobs, output, target, prefer;
  std::string frames, chunk, pattern, progress;
  std::string codec, quality, preset, pixelFormat; // movies
  SoundtrackOptions sound;
  bool noWait = false;
  bool force = false;  // -o may name the document or another document
  std::vector<std::string> assignments;
};

struct SoundtrackCommandOptions {
  std::string file, sound, offset;
  bool remove = false;
};

struct TempoOptions {
  std::string file, bpm, offset, beatsPerBar;
  bool remove = false;
  bool detect = false;
};

struct TrackOptions {
  std::string file, name;
  std::vector<std::string> keys; // T=V[:interpolation]
  bool remove = false;
};

struct FrameOptions {
  std::string file, at, target, size, jobs;
  bool force = false;  // -o may name the document or another document
};

struct JoinOptions {
  std::vector<std::string> parts;
  std::string target, document;
  SoundtrackOptions sound;
  bool force = false; // -o may name a document
};

struct PlayOptions {
  std::string file, size, fps, from, to, jobs;
  bool paused = false;
  SoundtrackOptions sound;
};

struct StudioOptions {
  std::string file, size, fps, jobs;
  SoundtrackOptions sound;
};

struct ImportOptions {
  std::string scene, file;
  bool force = false;
};

struct ExportOptions {
  std::string file, scene;
  bool force = false;  // SCENE may name the document or another document
};

// Loads the add-ons of the directories that --addons (or the environment) names.
void loadAddOns(const std::string& addonsOption);

// The add-ons found, as a table or as JSON.
void listAddOns(const AddOnsOptions& options);
// One add-on (a renderer first, then an output, by name or file name): who made it and
// its parameters with their kinds and defaults, from a fresh configuration.
void showAddOn(const ShowAddOnOptions& options);
void newDocument(const NewOptions& options);
void addEvent(const AddOptions& options);
void setParameters(const SetOptions& options);
// Opens the parameter form for the event's configuration; saves the document when the
// form is closed. Needs a display.
void editEvent(const EditOptions& options);
void removeEvent(const RemoveOptions& options);
void moveEvent(const MoveOptions& options);
void showInfo(const InfoOptions& options);
void render(const RenderOptions& options);
// After the configurations are prepared for a run: each event whose add-on reads a
// picture file (it exports getPictureLoadStatus) and could not read it is named once on
// stderr, `file` being the document.
void warnAboutPictures(const DemoProject& document, const std::string& file);
void renderOneFrame(const FrameOptions& options);
// Puts parts of a span rendered apart together: movies (their video copied, the
// soundtrack laid once) or checksum files, in the order of their frames, after checking
// that they fit.
void joinParts(const JoinOptions& options);
// Plays the document (or JSON scene) in a window in real time until the user quits,
// showing every change to the file. Needs a display.
void playDocument(const PlayOptions& options);
// Opens the studio on the document (or JSON scene; made when it does not exist): the live
// picture, the timeline and the inspector in one window. Needs a display.
void studioCommand(const StudioOptions& options);
// Shows the document's soundtrack, or sets it (the sound named from the current
// directory, kept relative to the document) or its offset, or removes it.
void soundtrackCommand(const SoundtrackCommandOptions& options);
void tempoCommand(const TempoOptions& options);
void trackCommand(const TrackOptions& options);
void importScene(const ImportOptions& options);
void exportScene(const ExportOptions& options);

#endif
