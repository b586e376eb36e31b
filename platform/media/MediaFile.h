#ifndef TROVIX_PLATFORM_MEDIA_FILE_H
#define TROVIX_PLATFORM_MEDIA_FILE_H

#include "Entry.h"
#include "MediaDefs.h"
#include "MediaFormats.h"

#include <memory>
#include <vector>

struct AVFormatContext;
class BMediaTrack;

// A media file opened for writing in a container format. The constructor creates (or
// truncates) the file; InitCheck tells whether that worked. Then: CreateTrack for each
// track, CommitHeader once, WriteFrames on the tracks, CloseFile.
class BMediaFile {
public:
  BMediaFile(const entry_ref* ref, const media_file_format* format, int32 flags = 0);
  ~BMediaFile(); // closes the file if still open; a file never given a track is removed

  status_t InitCheck() const { return fStatus; }

  // A new track for raw video `format` encoded with `codec`; the file owns it. Null when
  // the file is not ready, the header is already committed, the format is not raw
  // B_RGB32 video of positive size and rate, or the container cannot hold the codec.
  // Fills in bytes_per_row when it is 0.
  BMediaTrack* CreateTrack(media_format* format, const media_codec_info* codec,
                           uint32 flags = 0);
  int32 CountTracks() const { return static_cast<int32>(fTracks.size()); }

  // Opens the encoders and writes the file header; once only (B_NOT_ALLOWED after).
  status_t CommitHeader();
  // Flushes the encoders, writes the trailer and closes the file. A file without a
  // committed header gets one first, so it is a valid (empty) movie. B_OK when closed
  // already.
  status_t CloseFile();

private:
  BMediaFile(const BMediaFile&) = delete;
  BMediaFile& operator=(const BMediaFile&) = delete;

  struct ContainerDeleter {
    void operator()(AVFormatContext* context) const;
  };

  std::unique_ptr<AVFormatContext, ContainerDeleter> fContainer;
  std::vector<std::unique_ptr<BMediaTrack>> fTracks;
  std::string fPath;
  bool fHeaderCommitted = false;
  bool fClosed = false;
  status_t fStatus = B_NO_INIT;
};

#endif
