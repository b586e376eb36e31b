#ifndef TROVIX_PREPARED_DOCUMENT_H
#define TROVIX_PREPARED_DOCUMENT_H

#include "PlaySpan.h"
#include "TimelineBlocks.h"

#include <memory>
#include <string>
#include <vector>

class DemoProject;

// The sound a document plays to: a file (empty: none) and the time in it at the
// document's time 0.
struct SoundChoice {
  std::string file;
  double offset = 0;
  bool operator==(const SoundChoice&) const = default;
};

// A loaded document made ready for rendering the span (its configurations started) and
// released when the last user lets go of it: the renderer while it renders a frame of
// it, the player while it is the one shown.
class PreparedDocument {
public:
  PreparedDocument(std::unique_ptr<DemoProject> document, const PlaySpan& span, SoundChoice sound = {});
  ~PreparedDocument();
  PreparedDocument(const PreparedDocument&) = delete;
  PreparedDocument& operator=(const PreparedDocument&) = delete;

  const DemoProject& document() const { return *fDocument; }
  const PlaySpan& span() const { return fSpan; }
  const TimelineBlocks& timeline() const { return fTimeline; }
  // The picture files that the effects read, as they open them.
  const std::vector<std::string>& readFiles() const { return fReadFiles; }
  const SoundChoice& sound() const { return fSound; }
  // What could not be made ready (pictures that cannot be read), a line each.
  const std::vector<std::string>& warnings() const { return fWarnings; }
  void setWarnings(std::vector<std::string> lines) { fWarnings = std::move(lines); }

private:
  std::unique_ptr<DemoProject> fDocument;
  PlaySpan fSpan;
  TimelineBlocks fTimeline;
  std::vector<std::string> fReadFiles;
  SoundChoice fSound;
  std::vector<std::string> fWarnings;
};

#endif
