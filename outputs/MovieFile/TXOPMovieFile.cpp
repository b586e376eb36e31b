/*
 * Adapts a MovieWriter to the output add-on interface and to the band interface. open() turns the
 * configuration into settings and starts the movie; frames then arrive either whole through
 * outputThis() or as pictures that the host obtains, converts row by row and writes, and close()
 * finishes the file. Steps that the writer refuses go through failed(), which copies the writer's
 * reason to where failure() and failureText() read it.
 */
#include "TXOPMovieFile.h"

#include "TXOPMovieFileConfiguration.h"
#include "VisualLayer.h"

const char* TXOPMovieFile::getName() const { return "Movie file"; }
const char* TXOPMovieFile::getVersion() const { return "1.0"; }
const char* TXOPMovieFile::getDescription() const
{
  return "Writes the frames to a movie file of any size: MP4, WebM, QuickTime, Matroska, AVI or YUV4MPEG2 by "
         "its name, with a soundtrack";
}
const char* TXOPMovieFile::getDeveloper() const { return "Trovix"; }
const char* TXOPMovieFile::getCopyright() const { return "(c) Trovix"; }

TrovixAddOnConfiguration* TXOPMovieFile::newConfigurationInstance()
{
  return new TXOPMovieFileConfiguration(getName());
}

// Without a configuration the usual defaults stand in; a configuration that lacks the field gives
// 0, since FindInt32 answers 0 for a missing name.
int TXOPMovieFile::getWidth() const { return currentConfiguration ? currentConfiguration->FindInt32("WIDTH") : 640; }
int TXOPMovieFile::getHeight() const { return currentConfiguration ? currentConfiguration->FindInt32("HEIGHT") : 480; }
double TXOPMovieFile::getFramesPerSecond() const
{
  return currentConfiguration ? currentConfiguration->FindDouble("FRAMESPERSECOND") : 25.0;
}

// Returns false so that callers can write "|| failed()": the reason is recorded only when the left
// side was false, and the result stays false.
bool TXOPMovieFile::failed()
{
  failureKind = movie.failure() == MovieWriter::kBadSettings ? kBadSettings : kWriteFailed;
  why = movie.failureText();
  return false;
}

bool TXOPMovieFile::open()
{
  failureKind = kNoFailure;
  why.clear();
  if (currentConfiguration == nullptr) {
    failureKind = kBadSettings;
    why = "no configuration";
    return false;
  }
  if (!movie.open(TXOPMovieFileConfiguration::settingsOf(*currentConfiguration)))
    return failed();
  made = movie.description();
  return true;
}

bool TXOPMovieFile::outputThis(VisualLayer* frame)
{
  // The size is checked here because writeRgb gets a bare pointer and cannot tell how many pixels
  // lie behind it.
  if (frame == nullptr || frame->getWidth() != getWidth() || frame->getHeight() != getHeight()) {
    failureKind = kBadSettings;
    why = "a frame of another size than the movie's";
    return false;
  }
  return movie.writeRgb(frame->toRGB24().data()) || failed();
}

bool TXOPMovieFile::close() { return movie.close() || failed(); }

TXOPMovieFile::~TXOPMovieFile() = default; // an unfinished movie is abandoned

void* TXOPMovieFile::newPicture()
{
  MovieWriter::Picture* picture = movie.newPicture();
  if (picture == nullptr)
    failed();
  return picture;
}

void TXOPMovieFile::convertRows(void* picture, const unsigned char* rgb, int firstRow, int rowCount)
{
  movie.convertRows(static_cast<MovieWriter::Picture*>(picture), rgb, firstRow, rowCount);
}

bool TXOPMovieFile::writePicture(void* picture)
{
  return movie.write(static_cast<MovieWriter::Picture*>(picture)) || failed();
}

int TXOPMovieFile::failure() const { return failureKind; }
const char* TXOPMovieFile::failureText() const { return why.c_str(); }
const char* TXOPMovieFile::description() const { return made.c_str(); }

extern "C" TrovixAddOn* getInstance() { return new TXOPMovieFile(); }

extern "C" TrovixBandOutput* getBandOutput(TrovixOutputAddOn* addOn)
{
  // The cast goes down to the concrete class and then converts to its second base, which may shift
  // the pointer. Nothing checks the type, so addOn must come from this add-on's getInstance().
  return static_cast<TXOPMovieFile*>(addOn);
}
