// The FFmpeg functions the platform layer calls, each forwarding to the real one in the
// library opened on first use (FFmpegLibraries.h). FFmpeg's own headers declare them, so
// the compiler checks every signature here against the libraries' interface.
//
// Compiled into each platform library that calls FFmpeg, with hidden visibility: that
// library's calls bind to these forwarders, and none is exported, so neither FFmpeg's
// libraries calling each other nor a program that has FFmpeg loaded already meet them.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "FFmpegLibraries.h"

// Defines `name` with its parameters; the first call looks up the real function.
#define TROVIX_FORWARD(library, name, parameters, arguments)                                                    \
  extern "C" auto name parameters->decltype(name arguments)                                                     \
  {                                                                                                             \
    static const auto real = reinterpret_cast<decltype(&name)>(media_ffmpeg_function(FFMPEG_##library, #name)); \
    return real arguments;                                                                                      \
  }

// libavcodec
TROVIX_FORWARD(AVCODEC, av_grow_packet, (AVPacket *pkt, int grow_by), (pkt, grow_by))
TROVIX_FORWARD(AVCODEC, av_packet_alloc, (void), ())
TROVIX_FORWARD(AVCODEC, av_packet_free, (AVPacket **pkt), (pkt))
TROVIX_FORWARD(AVCODEC, av_packet_rescale_ts, (AVPacket *pkt, AVRational tb_src, AVRational tb_dst), (pkt, tb_src, tb_dst))
TROVIX_FORWARD(AVCODEC, av_packet_unref, (AVPacket *pkt), (pkt))
TROVIX_FORWARD(AVCODEC, avcodec_alloc_context3, (const AVCodec *codec), (codec))
TROVIX_FORWARD(AVCODEC, avcodec_default_get_buffer2, (AVCodecContext *s, AVFrame *frame, int flags), (s, frame, flags))
TROVIX_FORWARD(AVCODEC, avcodec_descriptor_get, (enum AVCodecID id), (id))
TROVIX_FORWARD(AVCODEC, avcodec_find_best_pix_fmt_of_list, (const enum AVPixelFormat *pix_fmt_list, enum AVPixelFormat src_pix_fmt, int has_alpha, int *loss_ptr), (pix_fmt_list, src_pix_fmt, has_alpha, loss_ptr))
TROVIX_FORWARD(AVCODEC, avcodec_find_decoder, (enum AVCodecID id), (id))
TROVIX_FORWARD(AVCODEC, avcodec_find_encoder, (enum AVCodecID id), (id))
TROVIX_FORWARD(AVCODEC, avcodec_find_encoder_by_name, (const char *name), (name))
TROVIX_FORWARD(AVCODEC, avcodec_flush_buffers, (AVCodecContext *avctx), (avctx))
TROVIX_FORWARD(AVCODEC, avcodec_free_context, (AVCodecContext **avctx), (avctx))
TROVIX_FORWARD(AVCODEC, avcodec_open2, (AVCodecContext *avctx, const AVCodec *codec, AVDictionary **options), (avctx, codec, options))
TROVIX_FORWARD(AVCODEC, avcodec_parameters_alloc, (void), ())
TROVIX_FORWARD(AVCODEC, avcodec_parameters_copy, (AVCodecParameters *dst, const AVCodecParameters *src), (dst, src))
TROVIX_FORWARD(AVCODEC, avcodec_parameters_free, (AVCodecParameters **par), (par))
TROVIX_FORWARD(AVCODEC, avcodec_parameters_from_context, (AVCodecParameters *par, const AVCodecContext *codec), (par, codec))
TROVIX_FORWARD(AVCODEC, avcodec_parameters_to_context, (AVCodecContext *codec, const AVCodecParameters *par), (codec, par))
TROVIX_FORWARD(AVCODEC, avcodec_receive_frame, (AVCodecContext *avctx, AVFrame *frame), (avctx, frame))
TROVIX_FORWARD(AVCODEC, avcodec_receive_packet, (AVCodecContext *avctx, AVPacket *avpkt), (avctx, avpkt))
TROVIX_FORWARD(AVCODEC, avcodec_send_frame, (AVCodecContext *avctx, const AVFrame *frame), (avctx, frame))
TROVIX_FORWARD(AVCODEC, avcodec_send_packet, (AVCodecContext *avctx, const AVPacket *avpkt), (avctx, avpkt))

// libavformat
TROVIX_FORWARD(AVFORMAT, av_find_best_stream, (AVFormatContext *ic, enum AVMediaType type, int wanted_stream_nb, int related_stream, const AVCodec **decoder_ret, int flags), (ic, type, wanted_stream_nb, related_stream, decoder_ret, flags))
TROVIX_FORWARD(AVFORMAT, av_guess_format, (const char *short_name, const char *filename, const char *mime_type), (short_name, filename, mime_type))
TROVIX_FORWARD(AVFORMAT, av_interleaved_write_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt))
TROVIX_FORWARD(AVFORMAT, av_read_frame, (AVFormatContext *s, AVPacket *pkt), (s, pkt))
TROVIX_FORWARD(AVFORMAT, av_seek_frame, (AVFormatContext *s, int stream_index, int64_t timestamp, int flags), (s, stream_index, timestamp, flags))
TROVIX_FORWARD(AVFORMAT, av_write_trailer, (AVFormatContext *s), (s))
TROVIX_FORWARD(AVFORMAT, avformat_alloc_context, (void), ())
TROVIX_FORWARD(AVFORMAT, avformat_alloc_output_context2, (AVFormatContext **ctx, const AVOutputFormat *oformat, const char *format_name, const char *filename), (ctx, oformat, format_name, filename))
TROVIX_FORWARD(AVFORMAT, avformat_close_input, (AVFormatContext **s), (s))
TROVIX_FORWARD(AVFORMAT, avformat_find_stream_info, (AVFormatContext *ic, AVDictionary **options), (ic, options))
TROVIX_FORWARD(AVFORMAT, avformat_free_context, (AVFormatContext *s), (s))
TROVIX_FORWARD(AVFORMAT, avformat_new_stream, (AVFormatContext *s, const AVCodec *c), (s, c))
TROVIX_FORWARD(AVFORMAT, avformat_open_input, (AVFormatContext **ps, const char *url, const AVInputFormat *fmt, AVDictionary **options), (ps, url, fmt, options))
TROVIX_FORWARD(AVFORMAT, avformat_query_codec, (const AVOutputFormat *ofmt, enum AVCodecID codec_id, int std_compliance), (ofmt, codec_id, std_compliance))
TROVIX_FORWARD(AVFORMAT, avformat_seek_file, (AVFormatContext *s, int stream_index, int64_t min_ts, int64_t ts, int64_t max_ts, int flags), (s, stream_index, min_ts, ts, max_ts, flags))
TROVIX_FORWARD(AVFORMAT, avformat_write_header, (AVFormatContext *s, AVDictionary **options), (s, options))
TROVIX_FORWARD(AVFORMAT, avio_alloc_context, (unsigned char *buffer, int buffer_size, int write_flag, void *opaque, int (*read_packet)(void *opaque, uint8_t *buf, int buf_size), int (*write_packet)(void *opaque, uint8_t *buf, int buf_size), int64_t (*seek)(void *opaque, int64_t offset, int whence)), (buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek))
TROVIX_FORWARD(AVFORMAT, avio_closep, (AVIOContext **s), (s))
TROVIX_FORWARD(AVFORMAT, avio_context_free, (AVIOContext **s), (s))
TROVIX_FORWARD(AVFORMAT, avio_flush, (AVIOContext *s), (s))
TROVIX_FORWARD(AVFORMAT, avio_open, (AVIOContext **s, const char *url, int flags), (s, url, flags))

// libavutil
TROVIX_FORWARD(AVUTIL, av_buffer_create, (uint8_t *data, size_t size, void (*release)(void* opaque, uint8_t* data), void *opaque, int flags), (data, size, release, opaque, flags))
TROVIX_FORWARD(AVUTIL, av_channel_layout_compare, (const AVChannelLayout *chl, const AVChannelLayout *chl1), (chl, chl1))
TROVIX_FORWARD(AVUTIL, av_channel_layout_copy, (AVChannelLayout *dst, const AVChannelLayout *src), (dst, src))
TROVIX_FORWARD(AVUTIL, av_channel_layout_default, (AVChannelLayout *ch_layout, int nb_channels), (ch_layout, nb_channels))
TROVIX_FORWARD(AVUTIL, av_channel_layout_uninit, (AVChannelLayout *channel_layout), (channel_layout))
TROVIX_FORWARD(AVUTIL, av_d2q, (double d, int max), (d, max))
TROVIX_FORWARD(AVUTIL, av_dict_get, (const AVDictionary *m, const char *key, const AVDictionaryEntry *prev, int flags), (m, key, prev, flags))
TROVIX_FORWARD(AVUTIL, av_dict_free, (AVDictionary **m), (m))
TROVIX_FORWARD(AVUTIL, av_dict_set, (AVDictionary **pm, const char *key, const char *value, int flags), (pm, key, value, flags))
TROVIX_FORWARD(AVUTIL, av_frame_alloc, (void), ())
TROVIX_FORWARD(AVUTIL, av_freep, (void *ptr), (ptr))
TROVIX_FORWARD(AVUTIL, av_frame_free, (AVFrame **frame), (frame))
TROVIX_FORWARD(AVUTIL, av_frame_get_buffer, (AVFrame *frame, int align), (frame, align))
TROVIX_FORWARD(AVUTIL, av_frame_is_writable, (AVFrame *frame), (frame))
TROVIX_FORWARD(AVUTIL, av_frame_make_writable, (AVFrame *frame), (frame))
TROVIX_FORWARD(AVUTIL, av_frame_unref, (AVFrame *frame), (frame))
TROVIX_FORWARD(AVUTIL, av_get_bytes_per_sample, (enum AVSampleFormat sample_fmt), (sample_fmt))
TROVIX_FORWARD(AVUTIL, av_get_pix_fmt, (const char *name), (name))
TROVIX_FORWARD(AVUTIL, av_get_pix_fmt_name, (enum AVPixelFormat pix_fmt), (pix_fmt))
TROVIX_FORWARD(AVUTIL, av_image_get_buffer_size, (enum AVPixelFormat pix_fmt, int width, int height, int align), (pix_fmt, width, height, align))
TROVIX_FORWARD(AVUTIL, av_log_default_callback, (void *avcl, int level, const char *fmt, va_list vl), (avcl, level, fmt, vl))
TROVIX_FORWARD(AVUTIL, av_log_set_callback, (void (*callback)(void*, int, const char*, va_list)), (callback))
TROVIX_FORWARD(AVUTIL, av_log_set_level, (int level), (level))
TROVIX_FORWARD(AVUTIL, av_malloc, (size_t size), (size))
TROVIX_FORWARD(AVUTIL, av_opt_copy, (void *dest, const void *src), (dest, src))
TROVIX_FORWARD(AVUTIL, av_opt_find, (void *obj, const char *name, const char *unit, int opt_flags, int search_flags), (obj, name, unit, opt_flags, search_flags))
TROVIX_FORWARD(AVUTIL, av_opt_get_chlayout, (void *obj, const char *name, int search_flags, AVChannelLayout *layout), (obj, name, search_flags, layout))
TROVIX_FORWARD(AVUTIL, av_opt_get_int, (void *obj, const char *name, int search_flags, int64_t *out_val), (obj, name, search_flags, out_val))
TROVIX_FORWARD(AVUTIL, av_opt_set, (void *obj, const char *name, const char *val, int search_flags), (obj, name, val, search_flags))
TROVIX_FORWARD(AVUTIL, av_opt_set_double, (void *obj, const char *name, double val, int search_flags), (obj, name, val, search_flags))
TROVIX_FORWARD(AVUTIL, av_opt_set_int, (void *obj, const char *name, int64_t val, int search_flags), (obj, name, val, search_flags))
TROVIX_FORWARD(AVUTIL, av_pix_fmt_desc_get, (enum AVPixelFormat pix_fmt), (pix_fmt))
TROVIX_FORWARD(AVUTIL, av_read_image_line2, (void *dst, const uint8_t *data[4], const int linesize[4], const AVPixFmtDescriptor *desc, int x, int y, int c, int w, int read_pal_component, int dst_element_size), (dst, data, linesize, desc, x, y, c, w, read_pal_component, dst_element_size))
TROVIX_FORWARD(AVUTIL, av_rescale_q, (int64_t a, AVRational bq, AVRational cq), (a, bq, cq))
TROVIX_FORWARD(AVUTIL, av_rescale_rnd, (int64_t a, int64_t b, int64_t c, enum AVRounding rnd), (a, b, c, rnd))
TROVIX_FORWARD(AVUTIL, av_sample_fmt_is_planar, (enum AVSampleFormat sample_fmt), (sample_fmt))
TROVIX_FORWARD(AVUTIL, av_strerror, (int errnum, char *errbuf, size_t errbuf_size), (errnum, errbuf, errbuf_size))

// libswresample
TROVIX_FORWARD(SWRESAMPLE, swr_alloc_set_opts2, (struct SwrContext **ps, AVChannelLayout *out_ch_layout, enum AVSampleFormat out_sample_fmt, int out_sample_rate, AVChannelLayout *in_ch_layout, enum AVSampleFormat in_sample_fmt, int in_sample_rate, int log_offset, void *log_ctx), (ps, out_ch_layout, out_sample_fmt, out_sample_rate, in_ch_layout, in_sample_fmt, in_sample_rate, log_offset, log_ctx))
TROVIX_FORWARD(SWRESAMPLE, swr_convert, (struct SwrContext *s, uint8_t **out, int out_count, const uint8_t **in, int in_count), (s, out, out_count, in, in_count))
TROVIX_FORWARD(SWRESAMPLE, swr_free, (struct SwrContext **s), (s))
TROVIX_FORWARD(SWRESAMPLE, swr_get_out_samples, (struct SwrContext *s, int in_samples), (s, in_samples))
TROVIX_FORWARD(SWRESAMPLE, swr_init, (struct SwrContext *s), (s))

// libswscale
TROVIX_FORWARD(SWSCALE, sws_freeContext, (struct SwsContext *swsContext), (swsContext))
TROVIX_FORWARD(SWSCALE, sws_getCoefficients, (int colorspace), (colorspace))
TROVIX_FORWARD(SWSCALE, sws_getContext, (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter *srcFilter, SwsFilter *dstFilter, const double *param), (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
TROVIX_FORWARD(SWSCALE, sws_isSupportedOutput, (enum AVPixelFormat pix_fmt), (pix_fmt))
TROVIX_FORWARD(SWSCALE, sws_scale, (struct SwsContext *c, const uint8_t *const srcSlice[], const int srcStride[], int srcSliceY, int srcSliceH, uint8_t *const dst[], const int dstStride[]), (c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride))
TROVIX_FORWARD(SWSCALE, sws_setColorspaceDetails, (struct SwsContext *c, const int inv_table[4], int srcRange, const int table[4], int dstRange, int brightness, int contrast, int saturation), (c, inv_table, srcRange, table, dstRange, brightness, contrast, saturation))
