#include "SoundtrackReader.h"

#include "FFmpegSupport.h"
#include "RegularFile.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// A regular file read by libavformat through a descriptor of our own: opened without
// blocking and checked to be a regular file (RegularFile.h), so what libavformat reads
// is that file even if the path is replaced by a FIFO meanwhile.
class FileInput {
public:
  FileInput() = default;
  ~FileInput()
  {
    if (io != nullptr) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    if (fd >= 0)
      ::close(fd);
  }
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  // B_OK, or why the path cannot be read.
  status_t open(const char* path)
  {
    fd = open_regular_file(path);
    if (fd < 0)
      return fd;
    constexpr int kBufferBytes = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer != nullptr)
      io = avio_alloc_context(buffer, kBufferBytes, 0, this, readPacket, nullptr, seekTo);
    if (io == nullptr) {
      av_freep(&buffer);
      return B_NO_MEMORY;
    }
    return B_OK;
  }
  AVIOContext* context() const { return io; }

private:
  static int readPacket(void* opaque, uint8_t* bytes, int size)
  {
    const int fd = static_cast<FileInput*>(opaque)->fd;
    ssize_t n;
    do
      n = ::read(fd, bytes, size_t(size));
    while (n < 0 && errno == EINTR);
    if (n < 0)
      return AVERROR(errno);
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
  }
  static int64_t seekTo(void* opaque, int64_t offset, int whence)
  {
    const int fd = static_cast<FileInput*>(opaque)->fd;
    if (whence == AVSEEK_SIZE) {
      struct stat info;
      return ::fstat(fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
  }

  int fd = -1;
  AVIOContext* io = nullptr;
};

std::string statusReason(status_t status, const char* path)
{
  if (status == B_NOT_A_REGULAR_FILE)
    return std::string("is ") + file_kind_at(path) + ", not a regular file";
  if (status == B_IS_A_DIRECTORY)
    return "is a directory, not a regular file";
  if (status == B_NO_MEMORY)
    return "not enough memory";
  // Said as libavformat says them when it opens the path itself.
  int error = status > -4096 ? -status : 0; // an errno of its own
  if (status == B_ENTRY_NOT_FOUND)
    error = ENOENT;
  else if (status == B_PERMISSION_DENIED)
    error = EACCES;
  else if (status == B_NOT_A_DIRECTORY)
    error = ENOTDIR;
  return "cannot read: " + std::string(error != 0 ? std::strerror(error) : strstatus(status));
}

} // namespace

struct SoundtrackReader::State {
  std::unique_ptr<FileInput> file; // outlives the input that reads through it
  std::unique_ptr<AVFormatContext, InputDeleter> input;
  AVStream* stream = nullptr;
  CodecContextPtr decoder;
  PacketPtr packet;
  FramePtr frame;
  int outRate = 0;
  int outChannels = 0;
  int64_t startPts = 0; // the stream's first timestamp: time 0

  // The resampler, and the frames it was made for (a frame's own layout, which may be
  // an unspecified one: ordinary WAV files have none).
  std::unique_ptr<SwrContext, ResamplerDeleter> resampler;
  int resamplerRate = 0;
  int resamplerFormat = -1;
  AVChannelLayout resamplerLayout{};

  // Converted samples not read yet.
  std::vector<float> pending;
  size_t pendingAt = 0; // in floats
  int64_t silence = 0;  // sample sets of silence before the next samples
  // Source samples before this one are dropped (the decoder starts before a seek's
  // target); -1 once the first wanted sample has come.
  int64_t target = 0;
  int64_t nextSourceSample = 0; // where a frame without a timestamp begins
  double convertedTime = 0;     // the file's time at the samples being converted
  bool atStart = true;          // nothing read from the file since it was opened
  bool demuxed = false;         // every packet has gone to the decoder
  bool resamplerFlushed = false;
  bool ended = false;

  int64_t damaged = 0;
  double firstDamage = -1;

  ~State() { av_channel_layout_uninit(&resamplerLayout); }

  void dropResampler()
  {
    resampler.reset();
    av_channel_layout_uninit(&resamplerLayout);
    resamplerRate = 0;
    resamplerFormat = -1;
  }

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
    dropResampler();
  }

  int sourceRate() const { return decoder->sample_rate; }

  bool resamplerFits(int rate, int format, const AVChannelLayout& layout) const
  {
    return resampler && rate == resamplerRate && format == resamplerFormat &&
           av_channel_layout_compare(&resamplerLayout, &layout) == 0;
  }

  // A resampler from frames of this rate, format and layout to what reads give.
  SwrContext* makeResampler(int rate, int format, const AVChannelLayout& layout) const
  {
    AVChannelLayout in{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&in, layout.nb_channels);
    else
      av_channel_layout_copy(&in, &layout);
    AVChannelLayout out{};
    av_channel_layout_default(&out, outChannels);
    SwrContext* made = nullptr;
    int error = swr_alloc_set_opts2(&made, &out, AV_SAMPLE_FMT_FLT, outRate, &in, static_cast<AVSampleFormat>(format),
                                    rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (error < 0 || swr_init(made) < 0) {
      swr_free(&made);
      return nullptr;
    }
    return made;
  }

  // The resampler for this frame: the one that converts the sound so far, made anew only
  // when the frames change their rate, format or layout (after what the old one holds
  // back has come out).
  bool prepareResampler(const AVFrame* f)
  {
    if (resamplerFits(f->sample_rate, f->format, f->ch_layout))
      return true;
    if (resampler)
      convert(nullptr, 0);
    dropResampler();
    resampler.reset(makeResampler(f->sample_rate, f->format, f->ch_layout));
    if (!resampler)
      return false;
    resamplerRate = f->sample_rate;
    resamplerFormat = f->format;
    av_channel_layout_copy(&resamplerLayout, &f->ch_layout);
    return true;
  }

  // Samples that are no sound read as silence; the rest within full scale.
  void sanitise(float* samples, size_t count)
  {
    for (size_t i = 0; i < count; i++) {
      const float v = samples[i];
      if (v >= -1.0f && v <= 1.0f)
        continue;
      if (!std::isfinite(v) || std::fabs(v) > kFarBeyondFullScale) {
        if (firstDamage < 0)
          firstDamage = std::max(0.0, convertedTime + double(i / size_t(outChannels)) / outRate);
        damaged++;
        samples[i] = 0;
      } else {
        samples[i] = v > 0 ? 1.0f : -1.0f;
      }
    }
  }

  // Appends up to `count` converted sample sets of the given input (null: what the
  // resampler still holds) to pending.
  void convert(const uint8_t** in, int count)
  {
    const int room = swr_get_out_samples(resampler.get(), count);
    if (room <= 0)
      return;
    const size_t at = pending.size();
    pending.resize(at + size_t(room) * size_t(outChannels));
    uint8_t* out = reinterpret_cast<uint8_t*>(pending.data() + at);
    const int made = swr_convert(resampler.get(), &out, room, in, count);
    pending.resize(at + size_t(std::max(made, 0)) * size_t(outChannels));
    sanitise(pending.data() + at, pending.size() - at);
  }

  // The samples of a decoded frame from the target on.
  void take(AVFrame* f)
  {
    const int64_t pts = f->best_effort_timestamp;
    const int64_t first = pts == AV_NOPTS_VALUE
                              ? nextSourceSample
                              : av_rescale_q(pts - startPts, stream->time_base, AVRational{1, f->sample_rate});
    nextSourceSample = first + f->nb_samples;
    int drop = 0;
    if (target >= 0) {
      if (first + f->nb_samples <= target)
        return;
      if (first > target) // the file starts after the target: silence fills the gap
        silence += rescaleSamples(first - target, f->sample_rate, outRate);
      drop = static_cast<int>(std::max<int64_t>(0, target - first));
      target = -1;
    }
    if (!prepareResampler(f))
      return;
    convertedTime = double(first + drop) / f->sample_rate;
    const AVSampleFormat format = static_cast<AVSampleFormat>(f->format);
    const int bytes = av_get_bytes_per_sample(format);
    const int channels = f->ch_layout.nb_channels;
    const uint8_t* in[kMaxFileChannels] = {};
    if (av_sample_fmt_is_planar(format)) {
      for (int c = 0; c < channels && c < kMaxFileChannels; c++)
        in[c] = f->extended_data[c] + size_t(drop) * bytes;
    } else {
      in[0] = f->extended_data[0] + size_t(drop) * bytes * channels;
    }
    convert(in, f->nb_samples - drop);
  }

  // Fills pending with the next samples; false at the end of the sound.
  bool refill()
  {
    while (!ended) {
      const int received = avcodec_receive_frame(decoder.get(), frame.get());
      if (received == 0) {
        take(frame.get());
        av_frame_unref(frame.get());
        if (pendingAt < pending.size() || silence > 0)
          return true;
        continue;
      }
      if (received == AVERROR_EOF) {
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
      atStart = false;
      const int read = av_read_frame(input.get(), packet.get());
      if (read < 0) {
        demuxed = true;
        avcodec_send_packet(decoder.get(), nullptr);
        continue;
      }
      if (packet->stream_index == stream->index)
        avcodec_send_packet(decoder.get(), packet.get()); // a packet that does not decode is skipped
      av_packet_unref(packet.get());
    }
    return false;
  }
};

SoundtrackReader::SoundtrackReader() = default;
SoundtrackReader::~SoundtrackReader()
{
  if (state) {
    const FFmpegLogCapture quiet;
    state.reset();
  }
}

namespace {

bool validOutput(int sampleRate, int channels)
{
  return sampleRate >= 1 && sampleRate <= SoundtrackReader::kMaxFileSampleRate && channels >= 1 && channels <= 8;
}

} // namespace

bool SoundtrackReader::open(const char* path, int sampleRate, int channels, std::string* error, Source source)
{
  state.reset();
  auto fail = [&](const std::string& why) {
    state.reset();
    if (error != nullptr)
      *error = why;
    return false;
  };
  if (path == nullptr || path[0] == '\0')
    return fail("no file named");
  if (!validOutput(sampleRate, channels))
    return fail("unsupported sample rate or channel count");
  if (media_load_ffmpeg() != B_OK)
    return fail("FFmpeg's libraries cannot be loaded");
  const FFmpegLogCapture quiet; // failures are said in one line, below
  auto s = std::make_unique<State>();
  s->outRate = sampleRate;
  s->outChannels = channels;
  AVFormatContext* input = nullptr;
  if (source == Source::RegularFile) {
    s->file = std::make_unique<FileInput>();
    const status_t opened = s->file->open(path);
    if (opened != B_OK)
      return fail(statusReason(opened, path));
    input = avformat_alloc_context();
    if (input == nullptr)
      return fail("not enough memory");
    input->pb = s->file->context();
    input->flags |= AVFMT_FLAG_CUSTOM_IO;
  }
  int result = avformat_open_input(&input, path, nullptr, nullptr); // frees input on failure
  if (result < 0)
    return fail("cannot read: " + averrorText(result));
  s->input.reset(input);
  result = avformat_find_stream_info(input, nullptr);
  if (result < 0)
    return fail("cannot read: " + averrorText(result));
  const AVCodec* codec = nullptr;
  result = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (result == AVERROR_STREAM_NOT_FOUND)
    return fail("holds no sound");
  if (result < 0 || codec == nullptr)
    return fail("cannot decode its sound (no decoder)");
  s->stream = input->streams[result];
  for (unsigned i = 0; i < input->nb_streams; i++)
    input->streams[i]->discard = i == unsigned(result) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  const AVCodecParameters* parameters = s->stream->codecpar;
  if (parameters->sample_rate > kMaxFileSampleRate)
    return fail("a sample rate of " + std::to_string(parameters->sample_rate) + " Hz, beyond the " +
                std::to_string(kMaxFileSampleRate) + " Hz of any sound file");
  if (parameters->ch_layout.nb_channels > kMaxFileChannels)
    return fail(std::to_string(parameters->ch_layout.nb_channels) + " channels, more than the " +
                std::to_string(kMaxFileChannels) + " a sound can be mixed from");
  s->decoder.reset(avcodec_alloc_context3(codec));
  s->packet.reset(av_packet_alloc());
  s->frame.reset(av_frame_alloc());
  if (!s->decoder || !s->packet || !s->frame)
    return fail("not enough memory");
  result = avcodec_parameters_to_context(s->decoder.get(), parameters);
  s->decoder->pkt_timebase = s->stream->time_base; // frames then carry the times of what they hold
  if (result >= 0)
    result = avcodec_open2(s->decoder.get(), codec, nullptr);
  if (result < 0)
    return fail("cannot decode its sound: " + averrorText(result));
  const AVCodecContext* d = s->decoder.get();
  if (d->sample_rate < 1 || d->ch_layout.nb_channels < 1)
    return fail("cannot decode its sound (no sample rate or channels)");
  if (d->sample_rate > kMaxFileSampleRate || d->ch_layout.nb_channels > kMaxFileChannels)
    return fail("cannot decode its sound (" + std::to_string(d->sample_rate) + " Hz, " +
                std::to_string(d->ch_layout.nb_channels) + " channels)");
  // The resampler the sound needs, tried now where the decoder says its sample format
  // already, so that a sound nothing can convert is refused here rather than read as
  // silence.
  if (d->sample_fmt != AV_SAMPLE_FMT_NONE) {
    SwrContext* trial = s->makeResampler(d->sample_rate, d->sample_fmt, d->ch_layout);
    if (trial == nullptr)
      return fail("its sound (" + std::to_string(d->sample_rate) + " Hz, " +
                  std::to_string(d->ch_layout.nb_channels) + " channels) cannot be converted");
    swr_free(&trial);
  }
  s->startPts = s->stream->start_time != AV_NOPTS_VALUE ? s->stream->start_time : 0;
  state = std::move(s);
  return true;
}

bool SoundtrackReader::isOpen() const { return state != nullptr; }

bool SoundtrackReader::setOutput(int sampleRate, int channels)
{
  if (!state || !validOutput(sampleRate, channels))
    return false;
  state->outRate = sampleRate;
  state->outChannels = channels;
  return seek(0);
}

bool SoundtrackReader::seek(double seconds)
{
  if (!state)
    return false;
  const FFmpegLogCapture quiet;
  State& s = *state;
  s.resetPosition();
  if (!std::isfinite(seconds) || std::fabs(seconds) > double(INT_MAX)) {
    s.ended = true;
    return false;
  }
  if (seconds < 0)
    s.silence = std::llround(-seconds * s.outRate);
  const int64_t target = seconds > 0 ? std::llround(seconds * s.sourceRate()) : 0;
  s.target = target;
  if (target == 0 && s.atStart)
    return true; // where it is: a pipe, which cannot seek, reads from its start too
  const int64_t ts = s.startPts + av_rescale_q(target, AVRational{1, s.sourceRate()}, s.stream->time_base);
  // At or before the target; the samples before it are dropped as they come.
  int result = avformat_seek_file(s.input.get(), s.stream->index, INT64_MIN, ts, ts, 0);
  if (result < 0)
    result = av_seek_frame(s.input.get(), s.stream->index, ts, AVSEEK_FLAG_BACKWARD);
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
  const FFmpegLogCapture quiet;
  State& s = *state;
  const size_t channels = size_t(s.outChannels);
  int done = 0;
  while (done < frames) {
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
int64_t SoundtrackReader::damagedSamples() const { return state ? state->damaged : 0; }
double SoundtrackReader::firstDamageSeconds() const { return state ? state->firstDamage : -1; }
