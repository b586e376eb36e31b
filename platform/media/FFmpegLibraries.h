#ifndef TROVIX_PLATFORM_FFMPEG_LIBRARIES_H
#define TROVIX_PLATFORM_FFMPEG_LIBRARIES_H

// FFmpeg's libraries are opened when the first picture, movie or sound needs them, not
// when a program starts: commands that touch none of these start without loading them
// and their many dependencies. Each FFmpeg function the platform layer calls is defined
// in FFmpegCalls.cpp as a small forwarder to the real one. A build configured with
// TROVIX_FFMPEG_LINKED links the libraries instead, and these functions only answer B_OK.

#include "SupportDefs.h"

// In the order they are opened: each needs only those before it.
enum FFmpegLibrary { FFMPEG_AVUTIL, FFMPEG_SWRESAMPLE, FFMPEG_SWSCALE, FFMPEG_AVCODEC, FFMPEG_AVFORMAT };

// Opens the libraries up to and including `through`, once each (thread-safe): pictures
// need libavcodec, not libavformat, which with its own dependencies costs as much again
// to load. B_OK when they are open; otherwise B_ERROR, and the first call that fails says
// on stderr which library could not be loaded and why. Every operation that reaches
// FFmpeg asks this first.
status_t media_load_ffmpeg(FFmpegLibrary through = FFMPEG_AVFORMAT);

// The real function `name` of `library`. Failing that (a library without the function,
// or one that could not be loaded and was used all the same), the program ends with a
// line that says so.
void* media_ffmpeg_function(FFmpegLibrary library, const char* name);

#endif
