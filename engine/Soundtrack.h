#ifndef TROVIX_SOUNDTRACK_H
#define TROVIX_SOUNDTRACK_H

#include <nlohmann/json.hpp>

#include <string>

class DemoProject;

// What a command line says about the sound of a render or a playback.
struct SoundtrackOptions {
  std::string audio;       // --audio FILE: instead of the document's soundtrack
  std::string audioOffset; // --audio-offset S: the time in the sound at the document's time 0
  bool noAudio = false;    // --no-audio: no sound at all
};

// The sound of a render: a file to open and the time in it at the document's time 0.
struct Soundtrack {
  std::string file;  // empty: no sound
  double offset = 0;
  bool fromDocument = false;
  bool empty() const { return file.empty(); }
};

// The soundtrack a render of `document` (read from `documentPath`) has: --audio FILE
// (as given, with --audio-offset or 0) instead of the document's own; the document's
// own with its offset, or --audio-offset instead of it, its path found beside the
// document, else in the current directory (findNamedFile); none with --no-audio. Throws HostError for an offset that is
// not a finite number of seconds and for --no-audio beside --audio. The file is not
// opened.
Soundtrack effectiveSoundtrack(const DemoProject& document, const std::string& documentPath,
                               const SoundtrackOptions& options);

// A path named inside `file` (a document or a scene), as it is opened from the current
// directory: relative paths are relative to the file's directory.
std::string resolveAgainst(const std::string& path, const std::string& file);

// A path that is `path` as named inside `from`, as it is named inside `to` (relative
// when it was, absolute when it was).
std::string rebasePath(const std::string& path, const std::string& from, const std::string& to);

// For info: "music.ogg, offset 1.5 s" (the file as the document names it); the document's
// soundtrack in JSON ({"file", "path" as opened, "offset"}); and a
// warning when its file is not there ("" when it is, or when there is none).
std::string soundtrackLine(const DemoProject& document);
nlohmann::ordered_json soundtrackJson(const DemoProject& document, const std::string& documentPath);
std::string soundtrackProblem(const DemoProject& document, const std::string& documentPath);

#endif
