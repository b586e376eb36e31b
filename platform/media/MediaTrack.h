#ifndef TROVIX_PLATFORM_MEDIA_TRACK_H
#define TROVIX_PLATFORM_MEDIA_TRACK_H

#include "MediaDefs.h"
#include "MediaFormats.h"

#include <memory>

struct AVFormatContext;
struct AVStream;
class BMediaFile;

// One video track of a BMediaFile being written. Made by BMediaFile::CreateTrack and
// owned by its file. Frames are raw video in the format given to CreateTrack; the encoder
// opens when the file commits its header.
class BMediaTrack {
public:
  ~BMediaTrack();

  status_t InitCheck() const { return fStatus; }

  // Encoder quality, 0 (smallest file) to 100 (best picture); higher values count as
  // 100. Allowed until the header is committed (then B_NOT_ALLOWED); negative values
  // are B_BAD_VALUE. Unset, the quality is 60.
  status_t SetQuality(float quality);
  status_t GetQuality(float* quality) const;

  // Encodes frameCount frames lying one after the other at data, each line_count rows
  // of bytes_per_row bytes. B_MEDIA_KEY_FRAME makes every one of them a key frame.
  // B_BAD_VALUE for null data or a count < 1, B_NOT_ALLOWED before the header is
  // committed or after the file is closed; an encoder or write failure is reported.
  status_t WriteFrames(const void* data, int32 frameCount, int32 flags = 0);

  int64 CountFrames() const { return fFramesWritten; }
  const media_codec_info& CodecInfo() const { return fCodec; }

private:
  friend class BMediaFile;
  struct Encoder;

  BMediaTrack(AVFormatContext* container, const media_format& format,
              const media_codec_info& codec);
  status_t openEncoder(); // called by the file before it writes the header
  status_t flush();       // called by the file before it writes the trailer
  status_t drainPackets();

  AVFormatContext* fContainer; // belongs to the file
  AVStream* fStream = nullptr;
  media_format fFormat;
  media_codec_info fCodec;
  float fQuality = 60.0f;
  std::unique_ptr<Encoder> fEncoder;
  int64 fFramesWritten = 0;
  bool fFinished = false;
  status_t fStatus = B_NO_INIT;
};

// Maps a quality of 0 to 100 onto the FFmpeg quantiser scale 31 (worst) to 1 (best) used
// by MJPEG and MPEG-4: qscale = 31^((100 - quality) / 100), rounded.
int media_qscale_for_quality(float quality);

struct AVPacket;
// FFmpeg's MJPEG decoder, when it reads no more than a frame's headers (as players do on
// opening a file, and ffmpeg's concat on every part), steps one byte past the end-of-image
// marker of a frame whose coded data holds no byte 0xFF, and warns "EOI missing". An
// empty comment segment between the coded data and that marker gives it a marker to land
// in front of; every decoder skips a comment. False when the packet could not grow.
bool media_mjpeg_end_with_comment(AVPacket* packet);

#endif
