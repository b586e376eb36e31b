#ifndef TROVIX_TXOP_MOVIE_FILE_CONFIGURATION_H
#define TROVIX_TXOP_MOVIE_FILE_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

struct MovieSettings;

// The movie file output's fields, in this order:
//   "FILENAME" string "movie.mp4"   the movie; "-" is standard output
//   "FORMAT" string ""              a file name extension naming the format; "": FILENAME's
//   "WIDTH", "HEIGHT" int32 640, 480
//   "FRAMESPERSECOND" double 25
//   "CODEC" string ""               a video encoder by name; "": the format's
//   "PIXELFORMAT" string ""         "": the codec's for the format
//   "QUALITY" double 65             0 to 100; negative: the encoder's own
//   "PRESET" string ""              the encoder's speed preset; "": veryfast for H.264
//   "SOUNDTRACK" string ""          a sound file; "": no sound
//   "SOUNDTRACKOFFSET" double 0     the time in the sound at frame 0 of the span
//   "FIRSTFRAME" int32 0            the span's number of the movie's first frame
class TXOPMovieFileConfiguration : public TrovixAddOnConfiguration {
public:
  explicit TXOPMovieFileConfiguration(const char* addOnName);

  // What the fields of any configuration message say, read one by one.
  static MovieSettings settingsOf(const BMessage& configuration);
};

#endif
