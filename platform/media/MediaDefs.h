#ifndef TROVIX_PLATFORM_MEDIA_DEFS_H
#define TROVIX_PLATFORM_MEDIA_DEFS_H

#include "GraphicsDefs.h"
#include "SupportDefs.h"

// Kinds of media data a format describes.
enum media_type : int32 {
  B_MEDIA_NO_TYPE = -1,
  B_MEDIA_UNKNOWN_TYPE = 0,
  B_MEDIA_RAW_AUDIO = 1,
  B_MEDIA_RAW_VIDEO = 2,
  B_MEDIA_ENCODED_VIDEO = 4,
};

// Flags of WriteFrames.
enum : uint32 {
  B_MEDIA_KEY_FRAME = 0x1,
};

enum video_orientation : uint32 {
  B_VIDEO_TOP_LEFT_RIGHT = 1, // 0 leaves the orientation unspecified
};

// How one frame of raw video lies in memory.
struct media_video_display_info {
  color_space format;
  uint32 line_width;    // pixels per line
  uint32 line_count;    // lines per frame
  uint32 bytes_per_row;
  uint32 pixel_offset;
  uint32 line_offset;
  uint32 flags;
};

struct media_raw_video_format {
  float field_rate; // fields (frames, when not interlaced) per second
  uint32 interlace; // 1: progressive
  uint32 first_active;
  uint32 last_active;
  uint32 orientation;
  uint32 pixel_width_aspect;
  uint32 pixel_height_aspect;
  media_video_display_info display;
};

// What an encoder makes of raw video: the codec, and the raw format it takes.
struct media_encoded_video_format {
  media_raw_video_format output;
  float avg_bit_rate;
  float max_bit_rate;
  uint32 encoding; // the codec id of the encoder that produces it
  uint32 frame_size;
};

// A plain description of a stream; a zeroed struct is "nothing known".
struct media_format {
  media_type type;
  union {
    media_raw_video_format raw_video;
    media_encoded_video_format encoded_video;
  } u;
};

#endif
