#ifndef TROVIX_PLATFORM_MOVIE_JOIN_H
#define TROVIX_PLATFORM_MOVIE_JOIN_H

#include "MovieWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// What a movie holds, for putting parts together.
struct MoviePart {
  std::string path;
  std::string container; // FFmpeg's name of the demuxer: "mov,mp4,m4a,3gp,3g2,mj2", "avi" ...
  std::string codec;     // of the video: "h264", "mjpeg" ...
  int width = 0;
  int height = 0;
  int rateNumerator = 0; // frames per second, as the fraction the file stores
  int rateDenominator = 1;
  int64_t frames = 0;    // video packets, a frame each
  std::string soundCodec; // "" without sound
  int sampleRate = 0;
  int channels = 0;
  // Where the part belongs, from the comment the movie writer gives a part of a span:
  // its first frame in the span, the span's frames and its start in the document.
  bool numbered = false;
  int64_t firstFrame = 0;
  int64_t spanFrames = 0;
  double spanStart = 0;
};

// Reads what the movie at `path` holds (its video packets counted). False with one line of
// why (without the path) when it is no movie with one video stream.
bool media_read_movie_part(const std::string& path, MoviePart* part, std::string* error);

// Writes `parts`, in this order, as one movie at settings.path (format by settings.format
// or the path's extension): their video copied packet for packet at their rate, each part
// after the frames of those before it; the sound is settings.soundtrack when it is set,
// else, with copySound, the parts' own sound copied the same way, else none. False with
// one line of why; *badSettings tells a setting that cannot work from a failed write.
bool media_join_movies(const std::vector<MoviePart>& parts, MovieSettings settings, bool copySound,
                       std::string* error, bool* badSettings);

#endif
