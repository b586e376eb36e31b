/*
 * Runs a throwaway encoder and decoder over a single frame and turns the outcome into a message.
 * Settings are copied from the caller's encoder into a new one, whose parameters then configure
 * the decoder. Packets go straight from one to the other, and both are flushed so that delayed
 * output still counts. Meanwhile a log callback keeps the decoder's first error, which fails the
 * trial even if a frame comes out. Setup failures before the decoder is opened give an empty
 * string, as success does.
 */
#include "CodecTrial.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <string>

namespace {

// The decoder's first error line: some decoders say that a frame is wrong and hand it out
// all the same.
struct FirstError {
  const void* decoder = nullptr;
  std::string text;
  // Stores the raw format string, its arguments never filled in, which is why withoutTrail() cuts
  // at the first "%". Messages from other contexts, such as the encoder, are skipped.
  static void keep(void* context, void* logContext, int level, const char* format)
  {
    auto* self = static_cast<FirstError*>(context);
    if (logContext == self->decoder && level <= AV_LOG_ERROR && self->text.empty() && format != nullptr)
      self->text = format;
  }
};

std::string withoutTrail(std::string text)
{
  // Each cut works on what the previous one left, so the earliest marker wins: "bad width: %d\n"
  // becomes "bad width: ", and the loop below trims it to "bad width".
  for (const char* end : {"%", "\n", " - ", " ("}) {
    const size_t cut = text.find(end);
    if (cut != std::string::npos)
      text.resize(cut);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '-' || text.back() == ':' || text.back() == '('))
    text.pop_back();
  return text;
}

// Needs an opened context, since format and size are taken from it.
bool blackFrame(AVFrame* frame, const AVCodecContext& c)
{
  frame->format = c.pix_fmt;
  frame->width = c.width;
  frame->height = c.height;
  frame->color_range = c.color_range;
  frame->pts = 0;
  frame->quality = c.global_quality;
  if (av_frame_get_buffer(frame, 0) < 0)
    return false;
  for (int plane = 0; plane < AV_NUM_DATA_POINTERS && frame->buf[plane] != nullptr; plane++)
    std::fill_n(frame->buf[plane]->data, frame->buf[plane]->size, uint8_t(0));
  return true;
}

} // namespace

std::string media_trial_decode(const AVCodecContext& opened)
{
  const AVCodec* decoderCodec = avcodec_find_decoder(opened.codec_id);
  if (decoderCodec == nullptr || opened.codec == nullptr)
    return "";
  FirstError error;
  const FFmpegLogCapture quiet(&FirstError::keep, &error);
  CodecContextPtr encoder(avcodec_alloc_context3(opened.codec));
  CodecContextPtr decoder(avcodec_alloc_context3(decoderCodec));
  FramePtr frame(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  if (!encoder || !decoder || !frame || !packet)
    return "";
  error.decoder = decoder.get();
  AVCodecContext* e = encoder.get();
  e->width = opened.width;
  e->height = opened.height;
  e->pix_fmt = opened.pix_fmt;
  e->time_base = opened.time_base;
  e->framerate = opened.framerate;
  e->sample_aspect_ratio = opened.sample_aspect_ratio;
  e->flags = opened.flags;
  e->global_quality = opened.global_quality;
  e->bit_rate = opened.bit_rate;
  e->level = opened.level;
  e->color_range = opened.color_range;
  e->colorspace = opened.colorspace;
  e->color_primaries = opened.color_primaries;
  e->color_trc = opened.color_trc;
  e->thread_count = 1;
  if (opened.priv_data != nullptr && e->priv_data != nullptr)
    av_opt_copy(e->priv_data, opened.priv_data);
  if (avcodec_open2(e, opened.codec, nullptr) < 0 || !blackFrame(frame.get(), *e))
    return ""; // the real encoder opened: nothing to learn here
  // Done after the encoder is opened, because opening may fill in extradata that the decoder
  // needs.
  AVCodecParameters* parameters = avcodec_parameters_alloc();
  if (parameters == nullptr)
    return "";
  const bool described = avcodec_parameters_from_context(parameters, e) >= 0 &&
                         avcodec_parameters_to_context(decoder.get(), parameters) >= 0;
  avcodec_parameters_free(&parameters);
  if (!described)
    return "";
  // With a single thread the decoder logs under its own context, the pointer that keep() compares.
  decoder->thread_count = 1;
  const std::string refused = "FFmpeg's " + std::string(decoderCodec->name) + " decoder cannot read it back";
  if (avcodec_open2(decoder.get(), decoderCodec, nullptr) < 0)
    return error.text.empty() ? refused : refused + ": " + withoutTrail(error.text);
  // One frame in, the encoder flushed, every packet to the decoder, and the decoder flushed.
  int status = avcodec_send_frame(e, frame.get());
  av_frame_unref(frame.get());
  if (status >= 0)
    status = avcodec_send_frame(e, nullptr);
  bool decoded = false;
  const auto receive = [&] {
    while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
      // One frame of the right size is enough; later ones cannot undo it.
      decoded = decoded || (frame->width == e->width && frame->height == e->height);
      av_frame_unref(frame.get());
    }
  };
  // Ends when the flushed encoder runs dry or the decoder rejects a packet.
  while (status >= 0 && avcodec_receive_packet(e, packet.get()) >= 0) {
    status = avcodec_send_packet(decoder.get(), packet.get());
    av_packet_unref(packet.get());
    receive();
  }
  if (status >= 0 && avcodec_send_packet(decoder.get(), nullptr) >= 0)
    receive();
  if (decoded && error.text.empty())
    return "";
  return error.text.empty() ? refused : refused + ": " + withoutTrail(error.text);
}
