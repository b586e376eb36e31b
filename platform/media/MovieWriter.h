#ifndef TROVIX_PLATFORM_MOVIE_WRITER_H
#define TROVIX_PLATFORM_MOVIE_WRITER_H

#include <cstdint>
#include <memory>
#include <string>

// What a movie is to be.
struct MovieSettings {
  std::string path;   // the file; "-" is standard output
  std::string format; // a file name extension naming the format (mp4, webm, mov, mkv, avi,
                      // y4m); empty: the path's own
  int width = 0;
  int height = 0;
  double framesPerSecond = 25;
  std::string codec;       // a video encoder of libavcodec by name; empty: the format's
  std::string pixelFormat; // empty: the codec's for the format
  double quality = 65;     // 0 (smallest) to 100 (best), mapped per codec; negative: the
                           // encoder's own default
  std::string preset;      // the encoder's speed preset (x264's ultrafast ... veryslow);
                           // empty: veryfast for H.264, else the encoder's own
  // The sound: a file, the time in it at frame 0 of the span the movie is part of, and
  // the number of the movie's first frame in that span (0 for a whole render). Frames
  // k to k + n - 1 carry the sound from sample round(k * rate / fps) to before
  // round((k + n) * rate / fps), so that the parts of a span carry it once.
  std::string soundtrack;
  double soundtrackOffset = 0;
  int64_t firstFrame = 0;
  // A part of a span (rendered with --chunk or --frames): the frames of the whole span, and
  // the span's start in the document. The file's comment then says where the part belongs
  // ("trovix part: frames from 120 of 480, span from 0 s") for `trovix join`. 0: no part.
  int64_t spanFrames = 0;
  double spanStart = 0;
};

struct AVCodecParameters;
struct AVPacket;

// Writes a movie on FFmpeg: the container and codecs chosen by the format (the file
// name's extension), frames converted from 8-bit RGB to the codec's pixel format by the
// caller's threads, band by band, and encoded on a thread of the writer's own (with the
// encoder's threads) behind a short queue; the sound on another thread, as far as the
// frames handed over reach.
//
//   .mp4  H.264 (libx264, preset veryfast), yuv420p, AAC sound, the index at the front
//   .webm VP9 (libvpx-vp9), yuv420p, Opus sound
//   .mov  ProRes (prores_ks), 422 HQ in yuv422p10le or 4444 in yuv444p10le, AAC sound
//   .mkv  FFV1, lossless RGB (bgr0), Opus sound
//   .avi  MJPEG, full-range yuvj420p, every frame a key frame, PCM sound
//   .y4m  YUV4MPEG2, yuv444p (or yuv420p ...), no sound
class MovieWriter {
public:
  enum Failure {
    kNoFailure,
    kBadSettings,  // the settings cannot make a movie (format, codec, size, soundtrack)
    kWriteFailed,  // the file cannot be written (or the encoder failed)
  };

  // One frame in the movie's pixel format; belongs to the writer.
  struct Picture;

  MovieWriter();
  ~MovieWriter(); // abandons a movie still open
  MovieWriter(const MovieWriter&) = delete;
  MovieWriter& operator=(const MovieWriter&) = delete;

  // Chooses the codecs, creates the file, writes its header and starts encoding. False
  // (with failure() and failureText()) when it cannot; nothing is left open then.
  bool open(const MovieSettings& settings);

  // Bands of a picture converted at once from different threads must begin at an even
  // row unless the frame is one band. A picture for the next frame; null after a failure.
  Picture* newPicture();
  void convertRows(Picture* picture, const unsigned char* rgb, int firstRow, int rowCount) const;
  // Hands the picture over to be encoded, in frame order; waits while the queue is full.
  // False after a failure (the picture is taken back either way).
  bool write(Picture* picture);
  // A whole frame of RGB bytes (three a pixel, rows top to bottom).
  bool writeRgb(const unsigned char* rgb);

  // Joining movies: the video is copied, packet for packet, from streams of `video`'s
  // codec (its frame rate is the settings'), instead of encoded; the sound is the
  // settings' soundtrack as for open, or, with `sound`, copied too. False as open is.
  bool openCopying(const MovieSettings& settings, const AVCodecParameters* video, const AVCodecParameters* sound);
  // A video packet, its times in frames from the movie's start; a sound packet, in samples.
  bool writeCopied(AVPacket* packet, bool isSound);

  // Encodes what was handed over and the sound up to the last frame's end, and finishes
  // the file. False on failure.
  bool close();
  // Stops without finishing; the file stays as far as it was written.
  void abandon();

  Failure failure() const;
  std::string failureText() const;
  // What is written, for people: "H.264 (libx264) yuv420p, AAC 48000 Hz stereo".
  std::string description() const;
  // Whether the pictures are compressed on encoder threads of the writer's own (every
  // codec but the y4m pipe's, whose reader does the work in its own process).
  bool encodes() const;
  int64_t framesWritten() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

#endif
