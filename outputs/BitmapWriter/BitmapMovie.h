#ifndef TROVIX_BITMAP_MOVIE_H
#define TROVIX_BITMAP_MOVIE_H

#include "Entry.h"
#include "GraphicsDefs.h"
#include "MediaFile.h"
#include "MediaTrack.h"

#include <memory>

class BBitmap;

// Writes equally sized pictures as the one video track of a media file.
class BitmapMovie {
public:
  BitmapMovie(float width, float height, color_space space);
  ~BitmapMovie(); // closes the file if still open

  // Creates the file and its track; a quality of 0 or more goes to the track.
  status_t CreateFile(const entry_ref& ref, const media_file_format& fileFormat,
                      const media_format& videoFormat, const media_codec_info& codec,
                      float quality);
  // B_BAD_VALUE without picture, B_NO_INIT without open file, B_MISMATCHED_VALUES for a
  // picture of another size or colour space; commits the header before the first frame.
  status_t WriteFrame(BBitmap* bitmap, bool keyFrame);
  status_t CloseFile();
  // Nothing in Trovix calls it; kept for programs made elsewhere.
  BMediaTrack* GetTrack() const { return track; }

private:
  float width;
  float height;
  color_space colorSpace;
  std::unique_ptr<BMediaFile> file;
  BMediaTrack* track = nullptr; // belongs to the file
  bool isOpen = false;
  bool headerWritten = false;
};

#endif
