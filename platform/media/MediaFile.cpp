/*
 * Writes a media file through libavformat, from creating the container to its trailer. The
 * constructor settles fStatus, and the other methods do nothing useful unless it is B_OK.
 * CreateTrack adds streams until the header is committed; CommitHeader opens the encoders and then
 * writes the header, and CloseFile flushes them before the trailer. The tracks borrow the
 * container, which this class owns.
 */
#include "MediaFile.h"

#include "FFmpegSupport.h"
#include "MediaTrack.h"

#include <cstdio>

void BMediaFile::ContainerDeleter::operator()(AVFormatContext* context) const
{
  // avformat_free_context does not close the I/O handle. After CloseFile pb is null already, so it
  // is not closed twice.
  if (context->pb != nullptr)
    avio_closep(&context->pb);
  avformat_free_context(context);
}

BMediaFile::BMediaFile(const entry_ref* ref, const media_file_format* format, int32)
{
  fStatus = media_load_ffmpeg();
  if (fStatus != B_OK)
    return;
  media_quiet_ffmpeg();
  if (ref == nullptr || format == nullptr || ref->path.empty()) {
    fStatus = B_BAD_VALUE;
    return;
  }
  const AVOutputFormat* muxer = av_guess_format(format->short_name, nullptr, nullptr);
  if (muxer == nullptr) {
    fStatus = B_UNSUPPORTED;
    return;
  }
  AVFormatContext* context = nullptr;
  int error = avformat_alloc_output_context2(&context, muxer, nullptr, ref->path.c_str());
  if (error < 0) {
    fStatus = status_from_averror(error);
    return;
  }
  // Owned from here on, so a failing avio_open below still frees the context.
  fContainer.reset(context);
  error = avio_open(&context->pb, ref->path.c_str(), AVIO_FLAG_WRITE);
  if (error < 0) {
    fStatus = status_from_averror(error);
    return;
  }
  fPath = ref->path;
  fStatus = B_OK;
}

BMediaFile::~BMediaFile()
{
  if (fStatus != B_OK)
    return;
  if (fTracks.empty()) {
    // Nothing could be written: do not leave an empty file that looks like a movie.
    fContainer.reset();
    std::remove(fPath.c_str());
    return;
  }
  CloseFile();
}

BMediaTrack* BMediaFile::CreateTrack(media_format* format, const media_codec_info* codec, uint32)
{
  if (fStatus != B_OK || fHeaderCommitted || format == nullptr || codec == nullptr)
    return nullptr;
  if (format->type != B_MEDIA_RAW_VIDEO)
    return nullptr;
  media_raw_video_format& raw = format->u.raw_video;
  if (raw.display.format != B_RGB32 && raw.display.format != B_RGBA32)
    return nullptr;
  // Written as !(rate > 0) so that a NaN rate is refused too.
  if (raw.display.line_width == 0 || raw.display.line_count == 0 || !(raw.field_rate > 0.0f))
    return nullptr;
  // Four bytes a pixel: a width of 640 gives 2560. The value goes back to the caller through
  // `format`.
  if (raw.display.bytes_per_row == 0)
    raw.display.bytes_per_row = 4 * raw.display.line_width;
  if (raw.display.bytes_per_row < 4 * raw.display.line_width)
    return nullptr;
  const AVCodecID id = static_cast<AVCodecID>(codec->id);
  // Anything but a clear yes (1) refuses the codec, including "unknown", which is negative.
  if (avcodec_find_encoder(id) == nullptr ||
      avformat_query_codec(fContainer->oformat, id, FF_COMPLIANCE_NORMAL) != 1)
    return nullptr;
  std::unique_ptr<BMediaTrack> track(new BMediaTrack(fContainer.get(), *format, *codec));
  if (track->InitCheck() != B_OK)
    return nullptr;
  fTracks.push_back(std::move(track));
  return fTracks.back().get();
}

status_t BMediaFile::CommitHeader()
{
  if (fStatus != B_OK)
    return fStatus;
  if (fHeaderCommitted || fClosed)
    return B_NOT_ALLOWED;
  if (fTracks.empty())
    return B_NO_INIT;
  // The header is made from the stream parameters that openEncoder fills in, so the encoders open
  // first.
  for (auto& track : fTracks) {
    const status_t status = track->openEncoder();
    if (status != B_OK)
      return status;
  }
  const int error = avformat_write_header(fContainer.get(), nullptr);
  if (error < 0)
    return status_from_averror(error);
  fHeaderCommitted = true;
  return B_OK;
}

status_t BMediaFile::CloseFile()
{
  if (fStatus != B_OK)
    return fStatus;
  if (fClosed)
    return B_OK;
  // The first error is the one returned; the later steps still run, so the handle is closed in any
  // case.
  status_t result = B_OK;
  if (!fHeaderCommitted)
    result = CommitHeader();
  // Set after CommitHeader, which refuses a file marked closed.
  fClosed = true;
  for (auto& track : fTracks) {
    const status_t status = fHeaderCommitted ? track->flush() : B_OK;
    track->fFinished = true; // nothing more goes into a closed file
    if (result == B_OK)
      result = status;
  }
  if (fHeaderCommitted) {
    const int error = av_write_trailer(fContainer.get());
    if (result == B_OK)
      result = status_from_averror(error);
  }
  const int error = avio_closep(&fContainer->pb);
  if (result == B_OK)
    result = status_from_averror(error);
  return result;
}
