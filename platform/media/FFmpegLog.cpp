// FFmpeg's log, quieted once and captured per thread (FFmpegSupport.h). Fuzz builds with
// instrumented decoders compile a second copy into the translation kit, for its own libavutil.
#include "FFmpegSupport.h"

#include <cstdlib>

namespace {
thread_local FFmpegLogCapture* logCapture = nullptr;
} // namespace

void FFmpegLogCapture::relay(void* logContext, int level, const char* format, va_list arguments)
{
  if (logCapture == nullptr) {
    av_log_default_callback(logContext, level, format, arguments);
    return;
  }
  if (logCapture->listener != nullptr)
    logCapture->listener(logCapture->context, logContext, level, format);
}

void media_quiet_ffmpeg()
{
  static const bool quieted = [] {
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(FFmpegLogCapture::relay);
    return true;
  }();
  (void)quieted;
}

void media_prepare_thread()
{
  void* first = std::malloc(64);                         // the thread's malloc arena
  asm volatile("" : : "r"(first), "r"(&logCapture) : "memory"); // and its thread-local block
  std::free(first);
}

FFmpegLogCapture::FFmpegLogCapture(Listener listener, void* context)
    : outer(logCapture), listener(listener), context(context)
{
  media_quiet_ffmpeg();
  logCapture = this;
}

FFmpegLogCapture::~FFmpegLogCapture() { logCapture = outer; }
