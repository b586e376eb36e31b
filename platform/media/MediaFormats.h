#ifndef TROVIX_PLATFORM_MEDIA_FORMATS_H
#define TROVIX_PLATFORM_MEDIA_FORMATS_H

#include "MediaDefs.h"

enum media_format_family : int32 {
  B_ANY_FORMAT_FAMILY = 0,
  B_BEOS_FORMAT_FAMILY = 1,
  B_QUICKTIME_FORMAT_FAMILY = 2,
  B_AVI_FORMAT_FAMILY = 3,
  B_ASF_FORMAT_FAMILY = 4,
  B_MPEG_FORMAT_FAMILY = 5,
  B_WAV_FORMAT_FAMILY = 6,
  B_AIFF_FORMAT_FAMILY = 7,
  B_AVR_FORMAT_FAMILY = 8,
  B_MISC_FORMAT_FAMILY = 99999,
};

// media_file_format::capabilities
enum : uint32 {
  B_WRITABLE = 0x2,
  B_KNOWS_ENCODED_VIDEO = 0x40,
};

// A container format that files can be written in. short_name is the FFmpeg muxer name.
struct media_file_format {
  uint32 capabilities;
  media_format_family family;
  int32 version;
  char mime_type[64];
  char pretty_name[64];
  char short_name[32];
  char file_extension[8];
};

// An encoder. short_name is the FFmpeg encoder name, id its codec id.
struct media_codec_info {
  char pretty_name[96];
  char short_name[32];
  int32 id;
  int32 sub_id;
};

// The container formats offered for writing, one per call: *cookie starts at 0 and is
// advanced. B_BAD_INDEX after the last one (then *format is unchanged).
status_t get_next_file_format(int32* cookie, media_file_format* format);

// The encoders that take `input` (raw video in B_RGB32) and that the container
// `fileFormat` can hold, one per call, best first: MJPEG, MPEG-4 part 2, FFV1. Fills
// *output with the encoded format and *codec with the encoder. B_BAD_VALUE for null
// arguments, B_BAD_TYPE when the input is not raw 32-bit RGB video, B_BAD_INDEX after
// the last encoder.
status_t get_next_encoder(int32* cookie, const media_file_format* fileFormat,
                          const media_format* input, media_format* output,
                          media_codec_info* codec);

#endif
