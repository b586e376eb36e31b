#ifndef TROVIX_PLATFORM_FFMPEG_SUPPORT_H
#define TROVIX_PLATFORM_FFMPEG_SUPPORT_H

// Inside the platform layer only (the media kit, and the translation kit, which decodes
// pictures with FFmpeg's image decoders): FFmpeg handles as owning pointers, and error
// codes as status codes.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "FFmpegLibraries.h"
#include "SupportDefs.h"

#include <cstdarg>
#include <memory>

struct CodecContextDeleter {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerDeleter {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerDeleter>;

// An AVERROR as a status code: errno-based ones keep their reason.
inline status_t status_from_averror(int error)
{
  if (error >= 0)
    return B_OK;
  if (error == AVERROR(ENOMEM))
    return B_NO_MEMORY;
  if (error > -4096) // AVERROR(e) is -e for errno values
    return status_from_errno(-error);
  return B_ERROR;
}

// FFmpeg writes warnings to stderr by default; keep only errors.
void media_quiet_ffmpeg();

// Makes the calling thread's share of memory now, while there is memory: its arena of
// glibc's malloc and the media kit's thread-local state, which glibc would otherwise
// allocate on first use and end the process when it cannot. For threads of our own that
// call FFmpeg (an encoder's, a soundtrack's), first thing.
void media_prepare_thread();

// While one lives, FFmpeg says nothing on stderr for what runs on this thread: a damaged
// picture is reported by a status, not by the decoder's own lines. The messages are
// handed to `listener` instead (when given), with the context that logged them.
class FFmpegLogCapture {
public:
  using Listener = void (*)(void* context, void* logContext, int level, const char* format);
  explicit FFmpegLogCapture(Listener listener = nullptr, void* context = nullptr);
  ~FFmpegLogCapture();
  FFmpegLogCapture(const FFmpegLogCapture&) = delete;
  FFmpegLogCapture& operator=(const FFmpegLogCapture&) = delete;

private:
  FFmpegLogCapture* outer;
  Listener listener;
  void* context;
  static void relay(void* logContext, int level, const char* format, va_list arguments);
  friend void media_quiet_ffmpeg();
};

#endif
