/*
 * Decodes the sound of one media file through FFmpeg and hands it out as interleaved floats at a
 * fixed output rate and channel count. Opening builds a complete State and installs it only when
 * each step has succeeded. Reading drains owed silence first, then converted samples, and calls
 * refill when both are used up. refill takes frames from the decoder, feeding it packets when it
 * asks, and take cuts off what lies before the seek target before resampling the rest into
 * pending. A seek has to reset this whole chain together: the counters, the resampler, the demuxer
 * position and the decoder.
 */
#include "SoundtrackReader.h"

#include "FFmpegSupport.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// avformat_close_input wants the address of a pointer and sets that pointer to null. The by-value
// parameter serves for this, so the unique_ptr's own pointer is not touched.
struct InputDeleter {
  void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
struct ResamplerDeleter {
  void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};

// The buffer starts zeroed, so the string is terminated whatever av_strerror writes.
std::string averrorText(int error)
{
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// A sample count of one rate in another, rounded to the nearest.
int64_t rescaleSamples(int64_t count, int from, int to)
{
  // 100 samples at 48000 become 100 * 44100 / 48000 = 91.875, so 92 at 44100. The library widens
  // the product, so a large count does not overflow on the way.
  return av_rescale_rnd(count, to, from, AV_ROUND_NEAR_INF);
}

} // namespace

// Members are destroyed in reverse order, so the decoder and the resampler go before the input
// that owns the stream.
struct SoundtrackReader::State {
  std::unique_ptr<AVFormatContext, InputDeleter> input;
  // Owned by input and valid only as long as it is.
  AVStream* stream = nullptr;
  CodecContextPtr decoder;
  std::unique_ptr<SwrContext, ResamplerDeleter> resampler;
  PacketPtr packet;
  FramePtr frame;
  int outRate = 0;
  int outChannels = 0;
  int64_t startPts = 0; // the stream's first timestamp: time 0

  // Converted samples not read yet.
  std::vector<float> pending;
  // Never beyond pending.size(), and a multiple of outChannels, as samples are added and taken in
  // whole sets.
  size_t pendingAt = 0; // in floats
  // Counted at the output rate, whereas target and nextSourceSample count at the source rate.
  int64_t silence = 0;  // sample sets of silence before the next samples
  // Source samples before this one are dropped (the decoder starts before a seek's
  // target); -1 once the first wanted sample has come.
  int64_t target = 0;
  int64_t nextSourceSample = 0; // where a frame without a timestamp begins
  bool demuxed = false;         // every packet has gone to the decoder
  bool resamplerFlushed = false;
  bool ended = false;

  // Leaves the input, the decoder, the output format and startPts alone; only what depends on the
  // place in the file is cleared.
  void resetPosition()
  {
    pending.clear();
    pendingAt = 0;
    silence = 0;
    target = 0;
    nextSourceSample = 0;
    demuxed = false;
    resamplerFlushed = false;
    ended = false;
    // A resampler keeps some input back for its filter. Dropping it keeps sound from the old
    // position out of the new one; the next frame makes another.
    resampler.reset();
  }

  int sourceRate() const { return decoder->sample_rate; }

  // The resampler for frames of this frame's format; made anew when the format changes.
  bool prepareResampler(const AVFrame* f)
  {
    // The settings are read back from the resampler itself, so no second copy of them has to be
    // kept in step.
    if (resampler) {
      int64_t rate = 0;
      av_opt_get_int(resampler.get(), "in_sample_rate", 0, &rate);
      int64_t format = 0;
      av_opt_get_int(resampler.get(), "in_sample_fmt", 0, &format);
      AVChannelLayout layout{};
      av_opt_get_chlayout(resampler.get(), "in_chlayout", 0, &layout);
      const bool same = rate == f->sample_rate && format == f->format &&
                        av_channel_layout_compare(&layout, &f->ch_layout) == 0;
      // The option getter copies the layout, and a copy may own memory, so it is released before
      // either way out.
      av_channel_layout_uninit(&layout);
      if (same)
        return true;
    }
    AVChannelLayout in{};
    // With an unspecified order only the channel count is known, so the usual layout for that
    // count stands in: two channels are taken as stereo.
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&in, f->ch_layout.nb_channels);
    else
      av_channel_layout_copy(&in, &f->ch_layout);
    AVChannelLayout out{};
    av_channel_layout_default(&out, outChannels);
    SwrContext* made = nullptr;
    int error = swr_alloc_set_opts2(&made, &out, AV_SAMPLE_FMT_FLT, outRate, &in,
                                    static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    // Ownership is taken before the error test, so a resampler that was made but fails to
    // initialise is freed too.
    resampler.reset(made);
    if (error < 0 || (error = swr_init(made)) < 0) {
      resampler.reset();
      return false;
    }
    return true;
  }

  // Appends up to `count` converted sample sets of the given input (null: what the
  // resampler still holds) to pending.
  void convert(const uint8_t** in, int count)
  {
    // This is an upper bound, not the exact yield. With 2 channels and room for 1100 sets, pending
    // grows by 2200 floats; if 1024 sets are made, it is cut back so that 2048 of them stay.
    const int room = swr_get_out_samples(resampler.get(), count);
    if (room <= 0)
      return;
    const size_t at = pending.size();
    pending.resize(at + size_t(room) * size_t(outChannels));
    uint8_t* out = reinterpret_cast<uint8_t*>(pending.data() + at);
    const int made = swr_convert(resampler.get(), &out, room, in, count);
    // A negative result is an error and counts as nothing made, which restores the old size.
    pending.resize(at + size_t(std::max(made, 0)) * size_t(outChannels));
  }

  // The samples of a decoded frame from the target on.
  void take(AVFrame* f)
  {
    const int64_t pts = f->best_effort_timestamp;
    // Puts the frame on a timeline in source samples. With startPts 1000, a time base of 1/1000
    // and 48000 Hz, a timestamp of 1500 gives 500 ticks, or sample 24000.
    const int64_t first = pts == AV_NOPTS_VALUE
                              ? nextSourceSample
                              : av_rescale_q(pts - startPts, stream->time_base, AVRational{1, f->sample_rate});
    // Set before the early return below, so that a dropped frame still moves the count on for a
    // following frame without a timestamp.
    nextSourceSample = first + f->nb_samples;
    int drop = 0;
    if (target >= 0) {
      // For target 24000, a frame of 1024 samples from 23552 ends at 24576 and is kept, with its
      // first 448 samples dropped. One that ends at 24000 or earlier is dropped whole.
      if (first + f->nb_samples <= target)
        return;
      if (first > target) // the file starts after the target: silence fills the gap
        silence += rescaleSamples(first - target, f->sample_rate, outRate);
      drop = static_cast<int>(std::max<int64_t>(0, target - first));
      // From here on frames are passed whole, and later gaps between timestamps are not filled.
      target = -1;
    }
    if (!prepareResampler(f))
      return;
    const AVSampleFormat format = static_cast<AVSampleFormat>(f->format);
    const int bytes = av_get_bytes_per_sample(format);
    const int channels = f->ch_layout.nb_channels;
    const uint8_t* in[AV_NUM_DATA_POINTERS] = {};
    // Planar formats have one buffer per channel, packed formats a single one with the channels
    // interleaved. Skipping 448 samples of 16-bit stereo moves each planar pointer by 896 bytes,
    // but the packed pointer by 1792.
    if (av_sample_fmt_is_planar(format)) {
      for (int c = 0; c < channels && c < AV_NUM_DATA_POINTERS; c++)
        in[c] = f->extended_data[c] + size_t(drop) * bytes;
    } else {
      in[0] = f->extended_data[0] + size_t(drop) * bytes * channels;
    }
    convert(in, f->nb_samples - drop);
  }

  // Fills pending with the next samples; false at the end of the sound.
  bool refill()
  {
    // The decoder is asked for a frame first and gets a packet only when it answers EAGAIN, since
    // one packet may yield several frames or none.
    while (!ended) {
      const int received = avcodec_receive_frame(decoder.get(), frame.get());
      if (received == 0) {
        take(frame.get());
        av_frame_unref(frame.get());
        // A frame can leave nothing to read, when it lies before the target or the resampler holds
        // its samples back; then the loop goes on.
        if (pendingAt < pending.size() || silence > 0)
          return true;
        continue;
      }
      if (received == AVERROR_EOF) {
        // The resampler may still hold the last samples, so it is emptied once. It is null when no
        // frame got as far as conversion.
        if (!resamplerFlushed && resampler) {
          resamplerFlushed = true;
          convert(nullptr, 0);
          if (pendingAt < pending.size())
            return true;
        }
        ended = true;
        break;
      }
      if (received != AVERROR(EAGAIN)) { // the decoder gave up
        ended = true;
        break;
      }
      if (demuxed) { // nothing more to give it
        ended = true;
        break;
      }
      const int read = av_read_frame(input.get(), packet.get());
      // Any read error counts as the end of the file. The null packet puts the decoder into
      // draining, so it gives up its remaining frames and then reports AVERROR_EOF.
      if (read < 0) {
        demuxed = true;
        avcodec_send_packet(decoder.get(), nullptr);
        continue;
      }
      if (packet->stream_index == stream->index)
        avcodec_send_packet(decoder.get(), packet.get()); // a packet that does not decode is skipped
      // Each packet read holds a reference that must be dropped before the next read, including
      // packets of other streams.
      av_packet_unref(packet.get());
    }
    return false;
  }
};

SoundtrackReader::SoundtrackReader() = default;
SoundtrackReader::~SoundtrackReader() = default;

bool SoundtrackReader::open(const char* path, int sampleRate, int channels, std::string* error)
{
  // The old file is closed even if the arguments turn out to be bad, so a failed open always
  // leaves the reader closed.
  state.reset();
  auto fail = [&](const std::string& why) {
    state.reset();
    if (error != nullptr)
      *error = why;
    return false;
  };
  if (path == nullptr || path[0] == '\0')
    return fail("no file named");
  if (sampleRate < 1 || sampleRate > 768000 || channels < 1 || channels > 8)
    return fail("unsupported sample rate or channel count");
  // Has to come before the first FFmpeg call below, including those that make error texts.
  if (media_load_ffmpeg() != B_OK)
    return fail("FFmpeg's libraries cannot be loaded");
  media_quiet_ffmpeg();
  auto s = std::make_unique<State>();
  s->outRate = sampleRate;
  s->outChannels = channels;
  AVFormatContext* input = nullptr;
  int result = avformat_open_input(&input, path, nullptr, nullptr);
  if (result < 0)
    return fail("cannot read: " + averrorText(result));
  // From here State owns the input, so each later failure closes it when s goes out of scope.
  s->input.reset(input);
  result = avformat_find_stream_info(input, nullptr);
  if (result < 0)
    return fail("cannot read: " + averrorText(result));
  const AVCodec* codec = nullptr;
  // Returns the index of the chosen stream or a negative error, and sets codec to a decoder for
  // it.
  result = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (result == AVERROR_STREAM_NOT_FOUND)
    return fail("holds no sound");
  if (result < 0 || codec == nullptr)
    return fail("cannot decode its sound (no decoder)");
  s->stream = input->streams[result];
  // Lets the demuxer leave out packets of the other streams, such as a movie's pictures.
  for (unsigned i = 0; i < input->nb_streams; i++)
    input->streams[i]->discard = i == unsigned(result) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  s->decoder.reset(avcodec_alloc_context3(codec));
  s->packet.reset(av_packet_alloc());
  s->frame.reset(av_frame_alloc());
  if (!s->decoder || !s->packet || !s->frame)
    return fail("not enough memory");
  result = avcodec_parameters_to_context(s->decoder.get(), s->stream->codecpar);
  s->decoder->pkt_timebase = s->stream->time_base; // frames then carry the times of what they hold
  if (result >= 0)
    result = avcodec_open2(s->decoder.get(), codec, nullptr);
  if (result < 0)
    return fail("cannot decode its sound: " + averrorText(result));
  // The rate becomes a denominator in the time conversions, so zero must not get through.
  if (s->decoder->sample_rate < 1 || s->decoder->ch_layout.nb_channels < 1)
    return fail("cannot decode its sound (no sample rate or channels)");
  s->startPts = s->stream->start_time != AV_NOPTS_VALUE ? s->stream->start_time : 0;
  state = std::move(s);
  return true;
}

bool SoundtrackReader::isOpen() const { return state != nullptr; }

bool SoundtrackReader::seek(double seconds)
{
  if (!state)
    return false;
  State& s = *state;
  // Done before the checks, so that a failed seek leaves no sound from the old position to be
  // read.
  s.resetPosition();
  // The limit also keeps the products with the sample rates below within 64 bits.
  if (!std::isfinite(seconds) || std::fabs(seconds) > double(INT_MAX)) {
    s.ended = true;
    return false;
  }
  // At 44100 Hz, -0.5 seconds owes 22050 sets of silence, and the file is then read from sample 0.
  if (seconds < 0)
    s.silence = std::llround(-seconds * s.outRate);
  const int64_t target = seconds > 0 ? std::llround(seconds * s.sourceRate()) : 0;
  s.target = target;
  // The reverse of the conversion in take: sample 24000 at 48000 Hz, with a time base of 1/1000
  // and startPts 1000, gives 1500.
  const int64_t ts = s.startPts + av_rescale_q(target, AVRational{1, s.sourceRate()}, s.stream->time_base);
  // At or before the target; the samples before it are dropped as they come.
  int result = avformat_seek_file(s.input.get(), s.stream->index, INT64_MIN, ts, ts, 0);
  if (result < 0)
    result = av_seek_frame(s.input.get(), s.stream->index, ts, AVSEEK_FLAG_BACKWARD);
  // Discards frames from the old position and ends draining, so a reader that had reached the end
  // can decode again.
  avcodec_flush_buffers(s.decoder.get());
  if (result < 0) {
    s.ended = true;
    return false;
  }
  return true;
}

int SoundtrackReader::read(float* out, int frames)
{
  if (!state || out == nullptr || frames <= 0)
    return 0;
  State& s = *state;
  const size_t channels = size_t(s.outChannels);
  int done = 0;
  while (done < frames) {
    // Silence comes before pending because take records a gap ahead of the samples that follow it.
    if (s.silence > 0) {
      const int n = static_cast<int>(std::min<int64_t>(s.silence, frames - done));
      std::fill_n(out + size_t(done) * channels, size_t(n) * channels, 0.0f);
      s.silence -= n;
      done += n;
      continue;
    }
    if (s.pendingAt < s.pending.size()) {
      const size_t n = std::min((s.pending.size() - s.pendingAt) / channels, size_t(frames - done));
      std::memcpy(out + size_t(done) * channels, s.pending.data() + s.pendingAt, n * channels * sizeof(float));
      s.pendingAt += n * channels;
      done += static_cast<int>(n);
      // Clearing keeps the vector's capacity, so the next conversion can reuse the memory.
      if (s.pendingAt == s.pending.size()) {
        s.pending.clear();
        s.pendingAt = 0;
      }
      continue;
    }
    if (!s.refill())
      break;
  }
  return done;
}

double SoundtrackReader::duration() const
{
  if (!state)
    return 0;
  const State& s = *state;
  // The stream's own length is preferred and counted in its time base: 441000 ticks of 1/44100 are
  // 10 seconds. The container's length is in units of AV_TIME_BASE.
  if (s.stream->duration != AV_NOPTS_VALUE && s.stream->duration > 0)
    return double(s.stream->duration) * av_q2d(s.stream->time_base);
  if (s.input->duration != AV_NOPTS_VALUE && s.input->duration > 0)
    return double(s.input->duration) / AV_TIME_BASE;
  return 0;
}

int SoundtrackReader::sampleRate() const { return state ? state->outRate : 0; }
int SoundtrackReader::channels() const { return state ? state->outChannels : 0; }
int SoundtrackReader::fileSampleRate() const { return state ? state->decoder->sample_rate : 0; }
int SoundtrackReader::fileChannels() const { return state ? state->decoder->ch_layout.nb_channels : 0; }
