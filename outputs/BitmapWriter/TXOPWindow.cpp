/*
 * Writes the frames to one AVI movie and mirrors them in a preview window. open() derives the
 * picture size and rate from the configuration, describes the raw pictures, looks up a codec for
 * them, then creates the movie and lastly the preview. outputThis() passes each picture to the
 * movie first and the preview second, and only the movie's result counts. close() finishes the
 * movie and takes the preview away.
 */
#include "TXOPWindow.h"

#include "Bitmap.h"
#include "BitmapMovie.h"
#include "Entry.h"
#include "TXOPWindowConfiguration.h"
#include "VisualLayer.h"

#include <cstring>

TXOPWindow::TXOPWindow()
{
  std::memset(&fileFormat, 0, sizeof(fileFormat));
  std::memset(&videoFormat, 0, sizeof(videoFormat));
  std::memset(&codec, 0, sizeof(codec));
}

const char* TXOPWindow::getName() const { return "Bitmap writer"; }
const char* TXOPWindow::getVersion() const { return "0.1"; }
const char* TXOPWindow::getDescription() const { return ""; }
const char* TXOPWindow::getDeveloper() const { return "VELNOR"; }
const char* TXOPWindow::getCopyright() const { return "(c) ...."; }

TrovixAddOnConfiguration* TXOPWindow::newConfigurationInstance()
{
  return new TXOPWindowConfiguration(getName());
}

// Read from the fields, so that any configuration message with "PREFER" works.
int TXOPWindow::getWidth() const
{
  // With no configuration the index is 1, which gives 352x288; getHeight() needs the same
  // fallback, or the two sides would come from different sizes.
  const int32 prefer = currentConfiguration ? currentConfiguration->FindInt32("PREFER", 0) : 1;
  return TXOPWindowConfiguration::widthFor(prefer);
}

int TXOPWindow::getHeight() const
{
  const int32 prefer = currentConfiguration ? currentConfiguration->FindInt32("PREFER", 0) : 1;
  return TXOPWindowConfiguration::heightFor(prefer);
}

double TXOPWindow::getFramesPerSecond() const
{
  return currentConfiguration ? currentConfiguration->FindDouble("FRAMESPERSECOND", 0) : 20.0;
}

bool TXOPWindow::open()
{
  // The movie and the preview are both replaced below, so those of an earlier open() are finished
  // first.
  if (movie != nullptr || window.isOpen())
    close();
  const int w = getWidth();
  const int h = getHeight();
  movie = std::make_unique<BitmapMovie>(w, h, B_RGB32);

  int32 cookie = 0;
  while (get_next_file_format(&cookie, &fileFormat) == B_OK) {
    if (fileFormat.family == B_AVI_FORMAT_FAMILY)
      break;
  }

  std::memset(&videoFormat, 0, sizeof(videoFormat));
  videoFormat.type = B_MEDIA_RAW_VIDEO;
  media_raw_video_format& raw = videoFormat.u.raw_video;
  raw.field_rate = static_cast<float>(getFramesPerSecond());
  raw.interlace = 1;
  raw.first_active = 0;
  raw.last_active = h - 1;
  raw.orientation = 0;
  raw.pixel_width_aspect = 1;
  raw.pixel_height_aspect = 1;
  raw.display.format = B_RGB32;
  raw.display.line_width = w;
  raw.display.line_count = h;
  raw.display.bytes_per_row = 4 * w;
  raw.display.pixel_offset = 0;
  raw.display.line_offset = 0;
  raw.display.flags = 0;

  media_format encoded;
  // Restarts at 0 because the encoder search is an enumeration of its own, not a continuation of
  // the file formats'.
  cookie = 0;
  get_next_encoder(&cookie, &fileFormat, &videoFormat, &encoded, &codec);

  entry_ref ref;
  const char* fileName = currentConfiguration ? currentConfiguration->FindString("FILENAME", 0)
                                              : nullptr;
  get_ref_for_path(fileName, &ref);
  // Without a configuration the -1 keeps CreateFile() from setting any quality on the track.
  const double quality = currentConfiguration ? currentConfiguration->FindDouble("QUALITY", 0) : -1;
  const status_t created =
      movie->CreateFile(ref, fileFormat, videoFormat, codec, static_cast<float>(quality));

  // Without a display there is no preview; the movie is written all the same.
  window.open(w, h, "huh", 0, false);
  return created == B_OK;
}

bool TXOPWindow::outputThis(VisualLayer* frame)
{
  // The picture belongs to this method and is deleted once both have had it; the preview keeps a
  // copy. A null frame clears the preview and answers false.
  BBitmap* picture = frame != nullptr ? frame->instantiateBitmap() : nullptr;
  const status_t written = movie != nullptr ? movie->WriteFrame(picture, false) : B_NO_INIT;
  window.show(picture); // until the user closes it
  delete picture;
  return written == B_OK;
}

bool TXOPWindow::close()
{
  status_t closed = B_OK;
  if (movie != nullptr) {
    // Closed explicitly before the reset, since the destructor would close the file too but could
    // not report a failure.
    closed = movie->CloseFile();
    movie.reset();
  }
  window.quit();
  return closed == B_OK;
}

TXOPWindow::~TXOPWindow() = default; // the movie closes its file; the preview stays

extern "C" TrovixAddOn* getInstance() { return new TXOPWindow(); }
