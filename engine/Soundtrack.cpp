/*
 * Settles which sound file a command uses and at what offset, and turns paths written inside one
 * file into paths usable from elsewhere. The command-line options are weighed first and the
 * document's own soundtrack is the fallback. The path functions work on the text of the paths and
 * do not ask whether the target exists; soundtrackProblem is the one that looks at the disk, and
 * it returns its finding as text instead of throwing.
 */
#include "Soundtrack.h"

#include "DemoProject.h"
#include "HostError.h"
#include "NamedFile.h"
#include "TextParse.h"

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A bare file name has an empty parent, which becomes "." so that callers have a directory to join
// to.
fs::path directoryOf(const std::string& file)
{
  const fs::path parent = fs::path(file).parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

} // namespace

std::string resolveAgainst(const std::string& path, const std::string& file)
{
  if (path.empty() || fs::path(path).is_absolute())
    return path;
  const fs::path directory = directoryOf(file);
  // For a file named without a directory the path already holds from the current directory, so it
  // goes back exactly as written, not normalised.
  if (directory == ".")
    return path;
  return (directory / path).lexically_normal().string();
}

std::string rebasePath(const std::string& path, const std::string& from, const std::string& to)
{
  if (path.empty() || fs::path(path).is_absolute())
    return path;
  std::error_code error;
  const fs::path target = fs::absolute(directoryOf(from) / path, error).lexically_normal();
  const fs::path base = fs::absolute(directoryOf(to), error).lexically_normal();
  if (error)
    return path;
  // With /w as current directory, "m.ogg" moved from "a/x" to "b/y" gives target /w/a/m.ogg and
  // base /w/b, hence "../a/m.ogg". An empty result means no relative form exists, and the absolute
  // target is used.
  const fs::path relative = target.lexically_relative(base);
  return relative.empty() ? target.string() : relative.string();
}

Soundtrack effectiveSoundtrack(const DemoProject& document, const std::string& documentPath,
                               const SoundtrackOptions& options)
{
  if (options.noAudio && !options.audio.empty())
    throw HostError(kExitBadInput, "--no-audio: give either --audio or --no-audio, not both");
  double offset = 0;
  // Checked before any return, so a malformed offset is refused even when --no-audio leaves it
  // without effect.
  if (!options.audioOffset.empty()) {
    offset = numberOption("--audio-offset", options.audioOffset);
    if (!(std::fabs(offset) <= DemoProject::kMaxTime))
      throw HostError(kExitBadInput, "--audio-offset: " + options.audioOffset + " is out of range (at most " +
                                         formatNumber(DemoProject::kMaxTime) + " s either way)");
  }
  Soundtrack sound;
  if (options.noAudio)
    return sound;
  if (!options.audio.empty()) {
    sound.file = options.audio;
    sound.offset = offset;
    return sound;
  }
  if (document.getSoundtrackFile().empty())
    return sound;
  sound.file = findNamedFile(document.getSoundtrackFile(), documentPath);
  // The option's text is tested, not its value, so an explicit "--audio-offset 0" still replaces a
  // document offset of 1.5.
  sound.offset = options.audioOffset.empty() ? document.getSoundtrackOffset() : offset;
  sound.fromDocument = true;
  return sound;
}

std::string soundtrackLine(const DemoProject& document)
{
  const double offset = document.getSoundtrackOffset();
  return document.getSoundtrackFile() + (offset != 0 ? ", offset " + formatNumber(offset) + " s" : "");
}

nlohmann::ordered_json soundtrackJson(const DemoProject& document, const std::string& documentPath)
{
  return {{"file", document.getSoundtrackFile()},
          {"path", findNamedFile(document.getSoundtrackFile(), documentPath)},
          {"offset", document.getSoundtrackOffset()}};
}

std::string soundtrackProblem(const DemoProject& document, const std::string& documentPath)
{
  if (document.getSoundtrackFile().empty())
    return "";
  const std::string path = findNamedFile(document.getSoundtrackFile(), documentPath);
  std::error_code error;
  if (fs::is_regular_file(path, error))
    return "";
  return "soundtrack \"" + document.getSoundtrackFile() + "\": " +
         (fs::exists(path, error) ? "not a file" : "no such file") + (path != document.getSoundtrackFile() ? " (" + path + ")" : "");
}
