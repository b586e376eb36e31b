/*
 * Turns raw 32-bit frames into encoded packets and hands them to the container that the owning
 * file holds. The constructor adds the stream, openEncoder sets up codec, frame buffer and scaler,
 * and WriteFrames then converts, encodes and drains frame by frame until flush empties the
 * encoder. fEncoder is null until openEncoder succeeds, and fFinished is set by flush; between
 * them they decide when quality may change and when frames are accepted. fFramesWritten is both
 * the frame count and the next timestamp.
 */
#include "MediaTrack.h"

#include "FFmpegSupport.h"

#include <algorithm>
#include <cmath>

// One frame, packet and scaler serve the whole track and are reused for every picture.
struct BMediaTrack::Encoder {
  CodecContextPtr context;
  FramePtr frame;
  PacketPtr packet;
  ScalerPtr scaler;
};

namespace {

// Both the encoder's input format and the scaler's output come from this choice, so they cannot
// differ.
AVPixelFormat encoderPixelFormat(AVCodecID id)
{
  switch (id) {
    case AV_CODEC_ID_MJPEG:
      return AV_PIX_FMT_YUVJ420P; // full-range 4:2:0, what every player decodes
    case AV_CODEC_ID_FFV1:
      return AV_PIX_FMT_BGR0; // lossless: keep RGB
    default:
      return AV_PIX_FMT_YUV420P;
  }
}

bool usesQuantiserScale(AVCodecID id) { return id == AV_CODEC_ID_MJPEG || id == AV_CODEC_ID_MPEG4; }

} // namespace

int media_qscale_for_quality(float quality)
{
  // Quality 100 gives 31^0 = 1, 60 gives 31^0.4 = 3.95, rounded to 4, and 0 gives 31.
  const double q = std::clamp(static_cast<double>(quality), 0.0, 100.0);
  return static_cast<int>(std::lround(std::pow(31.0, (100.0 - q) / 100.0)));
}

bool media_mjpeg_end_with_comment(AVPacket* packet)
{
  const int size = packet->size;
  // A packet that does not close with the end-of-image marker FF D9 is left as it is, which counts
  // as success.
  if (size < 4 || packet->data[size - 2] != 0xFF || packet->data[size - 1] != 0xD9)
    return true;
  static const uint8_t kEnd[] = {0xFF, 0xFE, 0x00, 0x02, 0xFF, 0xD9}; // an empty comment, the end
  // Six bytes replace the last two, so four more are enough: a 100-byte packet becomes 104 bytes,
  // with kEnd at 98 to 103. Growing may move the buffer, so packet->data is read again afterwards,
  // while size still means the old length.
  if (av_grow_packet(packet, 4) < 0)
    return false;
  std::copy(kEnd, kEnd + sizeof kEnd, packet->data + size - 2);
  return true;
}

BMediaTrack::BMediaTrack(AVFormatContext* container, const media_format& format,
                         const media_codec_info& codec)
  : fContainer(container), fFormat(format), fCodec(codec)
{
  // The stream belongs to the container, so the track never frees it.
  fStream = avformat_new_stream(fContainer, nullptr);
  fStatus = fStream != nullptr ? B_OK : B_NO_MEMORY;
}

// Defined here because the unique_ptr to Encoder can only be destroyed where Encoder is a complete
// type.
BMediaTrack::~BMediaTrack() = default;

status_t BMediaTrack::SetQuality(float quality)
{
  // openEncoder reads the quality once, so a later change would have no effect.
  if (fEncoder != nullptr)
    return B_NOT_ALLOWED;
  // Written as a negation so that NaN is refused along with negative values.
  if (!(quality >= 0.0f))
    return B_BAD_VALUE;
  fQuality = std::min(quality, 100.0f);
  return B_OK;
}

status_t BMediaTrack::GetQuality(float* quality) const
{
  if (quality == nullptr)
    return B_BAD_VALUE;
  *quality = fQuality;
  return B_OK;
}

status_t BMediaTrack::openEncoder()
{
  const AVCodecID id = static_cast<AVCodecID>(fCodec.id);
  const AVCodec* codec = avcodec_find_encoder(id);
  if (codec == nullptr)
    return B_UNSUPPORTED;
  const media_raw_video_format& raw = fFormat.u.raw_video;
  auto encoder = std::make_unique<Encoder>();
  encoder->context.reset(avcodec_alloc_context3(codec));
  encoder->frame.reset(av_frame_alloc());
  encoder->packet.reset(av_packet_alloc());
  if (!encoder->context || !encoder->frame || !encoder->packet)
    return B_NO_MEMORY;

  AVCodecContext* c = encoder->context.get();
  c->width = static_cast<int>(raw.display.line_width);
  c->height = static_cast<int>(raw.display.line_count);
  // The time base is the inverse of the rate, so one tick is one frame: 25 fps gives 1/25.
  // WriteFrames relies on this when it uses the frame number as timestamp.
  c->framerate = av_d2q(raw.field_rate, 65535);
  c->time_base = av_inv_q(c->framerate);
  c->pix_fmt = encoderPixelFormat(id);
  if (raw.pixel_width_aspect > 0 && raw.pixel_height_aspect > 0)
    c->sample_aspect_ratio = AVRational{static_cast<int>(raw.pixel_width_aspect),
                                        static_cast<int>(raw.pixel_height_aspect)};
  c->max_b_frames = 0; // frames come out in the order they go in
  if (id == AV_CODEC_ID_MJPEG)
    c->color_range = AVCOL_RANGE_JPEG;
  if (usesQuantiserScale(id)) {
    c->flags |= AV_CODEC_FLAG_QSCALE;
    // FFmpeg takes the scale in lambda units: quality 60 gives qscale 4, stored as 4 * 118 = 472.
    c->global_quality = FF_QP2LAMBDA * media_qscale_for_quality(fQuality);
  }
  // Such containers keep the codec's setup data in their header instead of in the packets. The
  // flag must be set before avcodec_open2, which produces that data.
  if (fContainer->oformat->flags & AVFMT_GLOBALHEADER)
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int error = avcodec_open2(c, codec, nullptr);
  if (error < 0)
    return status_from_averror(error);
  // Copied after opening, when the context also holds what the encoder itself filled in; the muxer
  // reads it from the stream when the header is written.
  error = avcodec_parameters_from_context(fStream->codecpar, c);
  if (error < 0)
    return status_from_averror(error);
  fStream->time_base = c->time_base;
  fStream->avg_frame_rate = c->framerate;
  fStream->r_frame_rate = c->framerate;

  AVFrame* frame = encoder->frame.get();
  frame->format = c->pix_fmt;
  frame->width = c->width;
  frame->height = c->height;
  // The buffer's size follows from the format, width and height set just above.
  error = av_frame_get_buffer(frame, 0);
  if (error < 0)
    return status_from_averror(error);
  // B_RGB32 pixels are the bytes blue, green, red, alpha.
  encoder->scaler.reset(sws_getContext(c->width, c->height, AV_PIX_FMT_BGRA, c->width, c->height,
                                       c->pix_fmt, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr,
                                       nullptr, nullptr));
  if (!encoder->scaler)
    return B_UNSUPPORTED;
  // Stored only once everything has worked, so after a failure WriteFrames still answers
  // B_NOT_ALLOWED and flush has nothing to do.
  fEncoder = std::move(encoder);
  return B_OK;
}

status_t BMediaTrack::WriteFrames(const void* data, int32 frameCount, int32 flags)
{
  if (data == nullptr || frameCount < 1)
    return B_BAD_VALUE;
  if (fEncoder == nullptr || fFinished)
    return B_NOT_ALLOWED;
  AVCodecContext* c = fEncoder->context.get();
  AVFrame* frame = fEncoder->frame.get();
  const int bytesPerRow = static_cast<int>(fFormat.u.raw_video.display.bytes_per_row);
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (int32 i = 0; i < frameCount; i++) {
    // The encoder may still hold a reference to the last picture's buffer; in that case the frame
    // gets a buffer of its own before it is overwritten.
    int error = av_frame_make_writable(frame);
    if (error < 0)
      return status_from_averror(error);
    // The size_t cast keeps offsets in long runs from overflowing an int. At 7680 bytes a row and
    // 1080 rows, frame 2 starts at byte 16588800.
    const uint8_t* source[1] = {bytes + static_cast<size_t>(i) * bytesPerRow * c->height};
    const int stride[1] = {bytesPerRow};
    sws_scale(fEncoder->scaler.get(), source, stride, 0, c->height, frame->data,
              frame->linesize);
    frame->pts = fFramesWritten;
    frame->pict_type = (flags & B_MEDIA_KEY_FRAME) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    frame->quality = c->global_quality;
    error = avcodec_send_frame(c, frame);
    if (error < 0)
      return status_from_averror(error);
    // Emptying the encoder after each frame leaves it room to accept the next one.
    const status_t status = drainPackets();
    if (status != B_OK)
      return status;
    // Counted only after its packets are written, so when a later frame fails, the earlier ones of
    // the same call stay counted.
    fFramesWritten++;
  }
  return B_OK;
}

status_t BMediaTrack::drainPackets()
{
  AVCodecContext* c = fEncoder->context.get();
  AVPacket* packet = fEncoder->packet.get();
  for (;;) {
    int error = avcodec_receive_packet(c, packet);
    // EAGAIN means the encoder wants another frame, the usual end while writing; EOF comes once
    // flush has drained it.
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
      return B_OK;
    if (error < 0)
      return status_from_averror(error);
    if (c->codec_id == AV_CODEC_ID_MJPEG && !media_mjpeg_end_with_comment(packet))
      return B_NO_MEMORY;
    // The muxer may have replaced the stream's time base when it wrote the header. With 1/90000 at
    // 25 fps, frame 50 becomes 180000.
    av_packet_rescale_ts(packet, c->time_base, fStream->time_base);
    packet->stream_index = fStream->index;
    error = av_interleaved_write_frame(fContainer, packet); // takes the packet's data
    if (error < 0)
      return status_from_averror(error);
  }
}

status_t BMediaTrack::flush()
{
  if (fEncoder == nullptr || fFinished)
    return B_OK;
  // Set before anything can fail, so a second flush does nothing and no frame can follow the end
  // signal.
  fFinished = true;
  // A null frame tells the encoder that no more input comes, and it releases the packets it still
  // holds.
  const int error = avcodec_send_frame(fEncoder->context.get(), nullptr);
  if (error < 0)
    return status_from_averror(error);
  return drainPackets();
}
