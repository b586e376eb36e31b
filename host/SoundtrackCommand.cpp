// soundtrack: shows, sets or removes the soundtrack a document names.
#include "Commands.h"
#include "DemoProject.h"
#include "DocumentFile.h"
#include "DocumentLock.h"
#include "HostError.h"
#include "RegularFile.h"
#include "Soundtrack.h"
#include "TextParse.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>

void soundtrackCommand(const SoundtrackCommandOptions& o)
{
  if (o.remove && (!o.sound.empty() || !o.offset.empty()))
    throw HostError(kExitBadInput, "--remove: give either a sound file and --offset, or --remove");
  // A soundtrack is read from a file: a FIFO or a device would hold up every render and
  // player of the document. One that is not there yet is the user's to make.
  if (!o.sound.empty()) {
    const status_t kind = check_regular_file(o.sound.c_str());
    if (kind == B_NOT_A_REGULAR_FILE || kind == B_IS_A_DIRECTORY)
      throw HostError(kExitBadInput, aboutFile(o.file, "soundtrack \"" + o.sound + "\": is " +
                                                           file_kind_at(o.sound.c_str()) + ", not a regular file"));
  }
  std::optional<DocumentLock> lock;
  if (o.remove || !o.sound.empty() || !o.offset.empty())
    lock.emplace(o.file);
  auto document = loadDocument(o.file);
  double offset = 0;
  if (!o.offset.empty()) {
    offset = numberOption("--offset", o.offset);
    if (!(std::fabs(offset) <= DemoProject::kMaxTime))
      throw HostError(kExitBadInput, "--offset: " + o.offset + " is out of range (at most " +
                                         formatNumber(DemoProject::kMaxTime) + " s either way)");
  }
  if (o.remove) {
    document->setSoundtrack("", 0);
  } else if (!o.sound.empty()) {
    // Named from the current directory, kept relative to the document's.
    document->setSoundtrack(rebasePath(o.sound, "./", o.file), offset);
  } else if (!o.offset.empty()) {
    if (document->getSoundtrackFile().empty())
      throw HostError(kExitBadInput, aboutFile(o.file, "has no soundtrack to move (give the sound file too)"));
    document->setSoundtrack(document->getSoundtrackFile(), offset);
  } else {
    std::cout << o.file << ": "
              << (document->getSoundtrackFile().empty() ? "no soundtrack" : "soundtrack " + soundtrackLine(*document))
              << '\n';
    return;
  }
  saveDocument(*document, o.file);
  const std::string problem = soundtrackProblem(*document, o.file);
  if (!problem.empty())
    std::fprintf(stderr, "trovix: %s: warning: %s\n", o.file.c_str(), problem.c_str());
  std::cout << o.file << ": "
            << (document->getSoundtrackFile().empty() ? "soundtrack removed" : "soundtrack " + soundtrackLine(*document))
            << '\n';
}
