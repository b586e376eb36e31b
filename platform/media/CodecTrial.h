#ifndef TROVIX_PLATFORM_CODEC_TRIAL_H
#define TROVIX_PLATFORM_CODEC_TRIAL_H

#include "FFmpegSupport.h"

#include <string>

// Some encoders make, at some sizes, what no decoder of FFmpeg reads back (libtheora below
// 18 pixels wide, zlib at widths that are not a multiple of 4) and say nothing. This codes
// one black frame with an encoder set up as `opened` (already open, left untouched) and
// decodes it with FFmpeg's decoder of the codec: "" when the frame comes back at its size
// (or the codec has no decoder to ask), else the decoder's reason in a few words.
std::string media_trial_decode(const AVCodecContext& opened);

#endif
