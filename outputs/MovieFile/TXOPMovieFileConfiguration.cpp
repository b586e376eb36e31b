/*
 * Declares the movie output's fields with their defaults and copies such fields out of a message
 * into a MovieSettings. The two halves meet only through the field names, so a name has to be
 * spelled alike in the constructor and in settingsOf().
 */
#include "TXOPMovieFileConfiguration.h"

#include "MovieWriter.h"

TXOPMovieFileConfiguration::TXOPMovieFileConfiguration(const char* addOnName)
  : TrovixAddOnConfiguration(addOnName)
{
  AddString("FILENAME", "movie.mp4");
  AddString("FORMAT", "");
  AddInt32("WIDTH", 640);
  AddInt32("HEIGHT", 480);
  AddDouble("FRAMESPERSECOND", 25.0);
  AddString("CODEC", "");
  AddString("PIXELFORMAT", "");
  AddDouble("QUALITY", 65.0);
  AddString("PRESET", "");
  AddString("SOUNDTRACK", "");
  AddDouble("SOUNDTRACKOFFSET", 0.0);
  AddInt32("FIRSTFRAME", 0);
  AddInt32("SPANFRAMES", 0);
  AddDouble("SPANSTART", 0.0);
}

MovieSettings TXOPMovieFileConfiguration::settingsOf(const BMessage& c)
{
  // FindString() may answer null, from which a std::string must not be built; null becomes the
  // empty text. The settings hold copies, independent of the message.
  auto text = [&](const char* field) {
    const char* value = c.FindString(field);
    return std::string(value != nullptr ? value : "");
  };
  MovieSettings s;
  s.path = text("FILENAME");
  s.format = text("FORMAT");
  s.width = c.FindInt32("WIDTH");
  s.height = c.FindInt32("HEIGHT");
  s.framesPerSecond = c.FindDouble("FRAMESPERSECOND");
  s.codec = text("CODEC");
  s.pixelFormat = text("PIXELFORMAT");
  s.quality = c.FindDouble("QUALITY");
  s.preset = text("PRESET");
  s.soundtrack = text("SOUNDTRACK");
  s.soundtrackOffset = c.FindDouble("SOUNDTRACKOFFSET");
  s.firstFrame = c.FindInt32("FIRSTFRAME");
  s.spanFrames = c.FindInt32("SPANFRAMES");
  s.spanStart = c.FindDouble("SPANSTART");
  return s;
}
