#include "MovieWriter.h"

#include "CodecTrial.h"
#include "FFmpegSupport.h"
#include "MediaTrack.h"
#include "MovieMemory.h"
#include "SoundtrackReader.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
}

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The formats, by file name extension.
struct MovieFormat {
  // Compared with the lower-cased extension or settings.format, so it must be lower case and
  // without the dot.
  const char* extension;
  const char* muxer;
  const char* videoEncoder;
  // The default when the settings name none; an encoder that does not take it gets the nearest one
  // it does take.
  AVPixelFormat pixelFormat;
  const char* audioEncoder; // null: the format holds no sound
  const char* name;         // for people
};

// Each extension appears once; chooseVideo takes the row that matches, and messages quote
// kFormatList, which has to be kept in step.
constexpr MovieFormat kFormats[] = {
  {"mp4", "mp4", "libx264", AV_PIX_FMT_YUV420P, "aac", "MP4"},
  {"webm", "webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, "libopus", "WebM"},
  {"mov", "mov", "prores_ks", AV_PIX_FMT_YUV422P10LE, "aac", "QuickTime"},
  {"mkv", "matroska", "ffv1", AV_PIX_FMT_BGR0, "libopus", "Matroska"},
  {"avi", "avi", "mjpeg", AV_PIX_FMT_YUVJ420P, "pcm_s16le", "AVI"},
  {"y4m", "yuv4mpegpipe", "wrapped_avframe", AV_PIX_FMT_YUV444P, nullptr, "YUV4MPEG2"},
};

const char* const kFormatList = ".mp4, .webm, .mov, .mkv, .avi or .y4m";

// Pictures waiting for the encoder: as many as fit in this, and at least eight. Render
// and encoder take turns at setting the pace (a noisy scene costs the encoder five times
// what a smooth one does, a fractal the render), so the longer the queue, the more of one's
// slow stretch the other rides out. In the showcase at 1920x1080 the render gets some 200
// frames ahead while x264 works on the noisy first scenes, and x264 catches up during the
// fractals: 640 MB (200 frames) keeps every core busy to the end, where 128 MB (40 frames)
// left a third of them idle for the first seconds. Never more than a sixteenth of the
// machine's memory; above 1920x1088, where x264's own frames take most of the memory
// (4K), 128 MB (10 frames).
constexpr size_t kQueuedBytes = size_t(640) << 20;
constexpr size_t kQueuedBytesLarge = size_t(128) << 20;

// The byte budget of the queue. A machine with 8 GB gets 512 MB, a sixteenth; from 10 GB on the
// cap of 640 MB holds. When sysconf cannot tell the memory, the small budget is used.
size_t queuedBytesFor(int width, int height)
{
  if (int64_t(width) * height > int64_t(1920) * 1088)
    return kQueuedBytesLarge;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageBytes = sysconf(_SC_PAGE_SIZE);
  const size_t memory = pages > 0 && pageBytes > 0 ? size_t(pages) * size_t(pageBytes) : 0;
  return memory > 0 ? std::min(kQueuedBytes, memory / 16) : kQueuedBytesLarge;
}

std::string averrorText(int error)
{
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// 1e-09, 0.5, 131072: six significant digits at most.
std::string shortNumber(double value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::string lowerCase(std::string text)
{
  // tolower is undefined for negative values, which a plain char holds for bytes above 127; hence
  // the cast.
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "out/Clip.MP4" gives "mp4". Empty when there is no dot, when the last dot belongs to a directory
// ("a.b/movie"), when nothing follows it ("movie."), or when it begins the name (".mp4", a hidden
// file).
std::string extensionOf(const std::string& path)
{
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size() ||
      dot == (slash == std::string::npos ? 0 : slash + 1))
    return "";
  return lowerCase(path.substr(dot + 1));
}

// Encoders with a constant-quality scale, and its worst end; the others are given a
// fixed quantiser.
double crfMaximum(const std::string& encoder)
{
  if (encoder == "libx264" || encoder == "libx264rgb" || encoder == "libx265")
    return 51;
  if (encoder == "libvpx-vp9" || encoder == "libvpx" || encoder == "libaom-av1" || encoder == "libsvtav1")
    return 63;
  // No such scale: applyQuality then uses the quantiser instead.
  return 0;
}

// The usual names of the codecs people know, else FFmpeg's.
std::string codecName(const std::string& ffmpegName)
{
  // The first pair gives the list its element type, which the braces after it rely on. Names are
  // compared by content, as ffmpegName is a std::string.
  for (const auto& [ffmpeg, usual] : {std::pair{"h264", "H.264"}, {"hevc", "H.265"}, {"vp9", "VP9"}, {"vp8", "VP8"},
                                      {"av1", "AV1"}, {"prores", "ProRes"}, {"ffv1", "FFV1"}, {"mjpeg", "MJPEG"},
                                      {"mpeg4", "MPEG-4"}})
    if (ffmpegName == ffmpeg)
      return usual;
  return ffmpegName;
}

bool isX264(const AVCodec* codec)
{
  return std::string(codec->name) == "libx264" || std::string(codec->name) == "libx264rgb";
}

// True where a quality setting would mean nothing. Codecs that can do both, such as H.264, carry
// both flags and count as lossy.
bool isLosslessOnly(const AVCodec* codec)
{
  if (codec->id == AV_CODEC_ID_WRAPPED_AVFRAME || codec->id == AV_CODEC_ID_RAWVIDEO)
    return true;
  const AVCodecDescriptor* d = avcodec_descriptor_get(codec->id);
  return d != nullptr && (d->props & AV_CODEC_PROP_LOSSLESS) && !(d->props & AV_CODEC_PROP_LOSSY);
}

bool takesPixelFormat(const AVCodec* codec, AVPixelFormat format)
{
  // An encoder without a list states no restriction, so the format is let through and opening the
  // encoder decides.
  if (codec->pix_fmts == nullptr)
    return true;
  for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; f++)
    if (*f == format)
      return true;
  return false;
}

std::string pixelFormatList(const AVCodec* codec)
{
  std::string list;
  for (const AVPixelFormat* f = codec->pix_fmts; f != nullptr && *f != AV_PIX_FMT_NONE; f++)
    list += (list.empty() ? "" : ", ") + std::string(av_get_pix_fmt_name(*f));
  return list;
}

// Tells whether a colour matrix and colour tags apply. Grey formats have fewer than three
// components and are left out.
bool isYuv(AVPixelFormat format)
{
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  return d != nullptr && !(d->flags & AV_PIX_FMT_FLAG_RGB) && d->nb_components >= 3;
}

struct OutputDeleter {
  // close has usually closed pb and set it to null before this runs; after a failed open or an
  // abandon it is closed here. Freeing the context frees its streams too, so videoStream and
  // Sound::stream are not to be used afterwards.
  void operator()(AVFormatContext* output) const
  {
    if (output->pb != nullptr && !(output->oformat->flags & AVFMT_NOFILE))
      avio_closep(&output->pb);
    avformat_free_context(output);
  }
};
struct ResamplerDeleter {
  void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};

// The scalers a thread converted its last bands with (a frame's last band is often
// shorter than the others).
struct CachedScaler {
  // These fields are the key of the cached scaler and count only while `scaler` is set.
  int width = 0;
  int rows = 0;
  AVPixelFormat format = AV_PIX_FMT_NONE;
  int matrix = 0;
  int range = 0;
  ScalerPtr scaler;
};

// A scaler must not be used by two threads at once, so each thread keeps its own. Two slots suit a
// picture cut into equal bands with a shorter last one: 1080 rows in bands of 64 make sixteen of
// 64 and one of 56, and both sizes stay cached from picture to picture. The thread's cache owns
// the result, which a later call with other arguments may free.
SwsContext* scalerFor(int width, int rows, AVPixelFormat format, int matrix, int range)
{
  thread_local CachedScaler cache[2];
  thread_local unsigned next = 0;
  for (CachedScaler& c : cache)
    if (c.scaler && c.width == width && c.rows == rows && c.format == format && c.matrix == matrix && c.range == range)
      return c.scaler.get();
  // The slots are replaced in turn, whatever their last use.
  CachedScaler& c = cache[next++ % 2];
  // Area averaging with exact rounding: chroma of 4:2:0 from each pair of rows, the same
  // whichever band the rows are converted in.
  c.scaler.reset(sws_getContext(width, rows, AV_PIX_FMT_RGB24, width, rows, format,
                                SWS_AREA | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
  // The slot still has its old key here, but without a scaler it cannot match.
  if (!c.scaler)
    return nullptr;
  // The source is full-range RGB (the 1); the target gets the matrix and range that openVideo
  // writes into the stream's tags. The last three values are neutral brightness, contrast and
  // saturation, where 1 << 16 stands for 1.0.
  if (isYuv(format))
    sws_setColorspaceDetails(c.scaler.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(matrix),
                             range, 0, 1 << 16, 1 << 16);
  c.width = width;
  c.rows = rows;
  c.format = format;
  c.matrix = matrix;
  c.range = range;
  return c.scaler.get();
}

} // namespace

// Owned by Impl::pictures; the queue, the free list and the caller hold plain pointers. These stay
// valid as the pool grows, because the vector holds unique_ptrs, and end with release.
struct MovieWriter::Picture {
  FramePtr frame;
};

struct MovieWriter::Impl {
  // The sound of the movie, encoded on a thread of its own as far as the frames handed
  // over reach.
  struct Sound {
    SoundtrackReader reader;
    CodecContextPtr encoder;
    AVStream* stream = nullptr;
    std::unique_ptr<SwrContext, ResamplerDeleter> converter; // float samples to the encoder's
    FramePtr frame;
    std::vector<float> samples;
    PacketPtr packet;
    int frameSize = 1024;
    bool variableFrameSize = false;
    int64_t packetShift = 0; // added to the encoder's timestamps for the container
    int64_t firstSample = 0; // the sample of the span where the movie begins
    // Samples per channel sent so far, counted from firstSample; also the timestamp of the next
    // block.
    int64_t written = 0;
  };

  MovieSettings settings;
  const MovieFormat* format = nullptr;
  const AVCodec* videoCodec = nullptr;
  AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
  int matrix = SWS_CS_ITU709;
  int fullRange = 0;
  std::unique_ptr<AVFormatContext, OutputDeleter> output;
  AVStream* videoStream = nullptr;
  CodecContextPtr video;
  PacketPtr packet;
  std::unique_ptr<Sound> sound;
  std::string soundDescription;

  std::mutex poolMutex;
  // Every picture ever made for this movie, in use or not; freePictures points to the idle ones.
  std::vector<std::unique_ptr<Picture>> pictures;
  std::vector<Picture*> freePictures;

  std::mutex queueMutex;
  std::condition_variable queueChanged;
  std::deque<Picture*> queue;
  // The most pictures that wait at once; write blocks beyond it.
  size_t queueRoom = 8;
  // `ending` lets the encoder thread finish the queue first, while `stopping` makes it return with
  // pictures still queued.
  bool ending = false;
  bool stopping = false;
  std::thread encoderThread;

  // The sound thread encodes up to the frames handed over, and to the end once the last
  // frame's number is known.
  std::thread soundThread;
  std::mutex soundMutex;
  std::condition_variable soundChanged;
  // Frames passed to write, which may be well ahead of framesEncoded.
  int64_t framesHanded = 0;
  // Negative until the last frame is known; 0 is a real count, a movie without frames.
  int64_t finalFrames = -1;
  bool soundStopping = false;

  std::mutex muxMutex; // the two threads write packets into one file

  mutable std::mutex failureMutex;
  // Atomic, so that the threads can ask failed() without the lock; the text is read under
  // failureMutex.
  std::atomic<Failure> failure{kNoFailure};
  std::string failureText;
  std::atomic<int64_t> framesEncoded{0};
  bool open = false;

  // Joins copy the video (and perhaps the sound) of other movies, packet for packet.
  const AVCodecParameters* copiedVideo = nullptr;
  const AVCodecParameters* copiedSound = nullptr;
  AVStream* copiedSoundStream = nullptr;
  bool copying = false;
  AVRational frameRate{0, 1};

  // Keeps the first failure, since later ones tend to be its consequences. Returns false so that
  // callers can write `return fail(...)`.
  bool fail(Failure kind, const std::string& text)
  {
    std::lock_guard<std::mutex> lock(failureMutex);
    if (failure.load() == kNoFailure) {
      failureText = text;
      failure.store(kind);
    }
    return false;
  }
  bool failed() const { return failure.load() != kNoFailure; }

  bool chooseVideo();
  bool checkMemory();
  bool copyStreams();
  bool openVideo();
  bool openSound();
  bool startFile();
  void applyQuality(AVCodecContext* c);
  bool applyPreset(AVCodecContext* c);

  // The frame keeps its pixel buffer; newPicture finds out whether the encoder still uses it.
  void recycle(Picture* p)
  {
    std::lock_guard<std::mutex> lock(poolMutex);
    freePictures.push_back(p);
  }
  void encodeLoop();
  bool encodePicture(Picture* p);
  bool sendVideo(const AVFrame* frame);
  bool drain(AVCodecContext* encoder, AVStream* stream, AVPacket* packet);
  void soundLoop();
  void stopSound(bool finish);
  bool encodeSoundTo(int64_t spanFrame, bool last);
  // The sample at which a frame starts, worked out from the frame number each time so that
  // rounding does not add up. At 44100 Hz and 24 frames a second, frame 1 starts at 1837.5,
  // rounded to 1838, and frame 2 at 3675, not 3676. Needs `sound` with its encoder set.
  int64_t spanSample(int64_t frame) const
  {
    return std::llround(double(frame) * sound->encoder->sample_rate / settings.framesPerSecond);
  }
  void stopEncoder(bool finish);
  // Frees the encoders (and their threads), the file and the pictures; what open chose
  // and how it ended stay to be asked.
  void release()
  {
    // Called with no thread running: by open before it starts them, or once they are joined.
    output.reset();
    video.reset();
    sound.reset();
    packet.reset();
    std::lock_guard<std::mutex> lock(poolMutex);
    freePictures.clear();
    pictures.clear();
  }
};

bool MovieWriter::Impl::chooseVideo()
{
  const std::string extension = settings.format.empty() ? extensionOf(settings.path) : lowerCase(settings.format);
  if (extension.empty())
    return fail(kBadSettings, std::string("no file name extension to tell the movie format (") + kFormatList + ")");
  for (const MovieFormat& f : kFormats)
    if (extension == f.extension)
      format = &f;
  if (format == nullptr) // an extension has no dot or slash in it; a format given with them is shown as given
    return fail(kBadSettings, "unknown movie format \"" +
                                  (extension.find_first_of("./") == std::string::npos ? "." + extension : settings.format) +
                                  "\" (" + kFormatList + ")");
  if (copying) {
    videoCodec = avcodec_find_decoder(copiedVideo->codec_id);
    const AVCodecDescriptor* d = avcodec_descriptor_get(copiedVideo->codec_id);
    if (videoCodec == nullptr || d == nullptr)
      return fail(kBadSettings, "the parts' video is of a codec this FFmpeg does not know");
    if (avformat_query_codec(av_guess_format(format->muxer, nullptr, nullptr), copiedVideo->codec_id,
                             FF_COMPLIANCE_NORMAL) != 1)
      return fail(kBadSettings, std::string("the ") + format->name + " format cannot hold " + d->name + " video");
    pixelFormat = static_cast<AVPixelFormat>(copiedVideo->format);
    return true;
  }
  const std::string encoder = settings.codec.empty() ? format->videoEncoder : settings.codec;
  videoCodec = avcodec_find_encoder_by_name(encoder.c_str());
  if (videoCodec == nullptr)
    return fail(kBadSettings, "no encoder \"" + encoder + "\" in this FFmpeg (ffmpeg -encoders lists them)");
  if (videoCodec->type != AVMEDIA_TYPE_VIDEO)
    return fail(kBadSettings, "\"" + encoder + "\" is not a video encoder");
  if (avformat_query_codec(av_guess_format(format->muxer, nullptr, nullptr), videoCodec->id,
                           FF_COMPLIANCE_NORMAL) == 0)
    return fail(kBadSettings, std::string("the ") + format->name + " format cannot hold " + encoder + " video");

  if (!settings.pixelFormat.empty()) {
    pixelFormat = av_get_pix_fmt(settings.pixelFormat.c_str());
    if (pixelFormat == AV_PIX_FMT_NONE)
      return fail(kBadSettings, "unknown pixel format \"" + settings.pixelFormat + "\"");
    if (!takesPixelFormat(videoCodec, pixelFormat))
      return fail(kBadSettings, encoder + " does not take " + settings.pixelFormat + " (it takes " +
                                    pixelFormatList(videoCodec) + ")");
  } else if (takesPixelFormat(videoCodec, format->pixelFormat)) {
    pixelFormat = format->pixelFormat;
  } else {
    pixelFormat = avcodec_find_best_pix_fmt_of_list(videoCodec->pix_fmts, AV_PIX_FMT_RGB24, 0, nullptr);
  }
  if (!sws_isSupportedOutput(pixelFormat))
    return fail(kBadSettings, std::string("frames cannot be converted to ") + av_get_pix_fmt_name(pixelFormat));
  // JPEG pictures and uncoded video are BT.601; the rest BT.709, as HD video is.
  fullRange = pixelFormat == AV_PIX_FMT_YUVJ420P || pixelFormat == AV_PIX_FMT_YUVJ422P ||
              pixelFormat == AV_PIX_FMT_YUVJ444P;
  matrix = fullRange || videoCodec->id == AV_CODEC_ID_WRAPPED_AVFRAME || videoCodec->id == AV_CODEC_ID_RAWVIDEO
               ? SWS_CS_ITU601
               : SWS_CS_ITU709;
  return true;
}

// The pictures the queue holds, and whether the encoder, its threads and the pictures
// fit in the memory the process may still take; refused in one line when they do not.
bool MovieWriter::Impl::checkMemory()
{
  const int64_t pictureBytes = std::max(1, av_image_get_buffer_size(pixelFormat, settings.width, settings.height, 1));
  queueRoom = std::max<size_t>(8, queuedBytesFor(settings.width, settings.height) / size_t(pictureBytes));
  const int64_t pixels = int64_t(settings.width) * settings.height;
  const EncoderMemory encoder = media_encoder_memory(videoCodec->name, pixels, double(pictureBytes) / double(pixels));
  // The queue, the pictures being converted by the render threads and the one being
  // encoded; the rest of the process (its libraries, the sound) in a fixed share.
  constexpr int64_t kPicturesBesideTheQueue = 3;
  constexpr int64_t kFixedBytes = int64_t(64) << 20;
  const int64_t pictures = (int64_t(queueRoom) + kPicturesBesideTheQueue) * pictureBytes + kFixedBytes;
  const int64_t need = encoder.resident + pictures;
  // Each encoder thread maps a stack and, on its first allocation, an arena of glibc's
  // malloc: 8 MB and 64 MB of address space.
  constexpr int64_t kMappedPerThread = int64_t(72) << 20;
  const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
  const int64_t mapped = encoder.mapped + pictures + threads * kMappedPerThread;
  const MemoryRoom room = media_memory_room();
  const bool fitsMemory = room.physical < 0 || need <= room.physical;
  const bool fitsAddressSpace = room.addressSpace < 0 || mapped <= room.addressSpace;
  if (fitsMemory && fitsAddressSpace)
    return true;
  const AVCodecDescriptor* d = avcodec_descriptor_get(videoCodec->id);
  const std::string name = videoCodec->id == AV_CODEC_ID_WRAPPED_AVFRAME ? std::string(format->name)
                           : d != nullptr                               ? codecName(d->name)
                                                                        : std::string(videoCodec->name);
  const int64_t available = fitsMemory ? room.addressSpace : room.physical;
  return fail(kWriteFailed, "not enough memory for " + name + " at " + std::to_string(settings.width) + "x" +
                                std::to_string(settings.height) + ": about " +
                                media_memory_text(fitsMemory ? mapped : need) + " (" +
                                media_memory_text(available) + (fitsMemory ? " of address space" : "") + " available)");
}

bool MovieWriter::Impl::applyPreset(AVCodecContext* c)
{
  // x264 gets "veryfast" when nothing is set; other encoders keep their own default.
  const std::string preset = !settings.preset.empty() ? settings.preset : isX264(videoCodec) ? "veryfast" : "";
  if (preset.empty())
    return true;
  // Presets are private options of an encoder, so looking for the option tells whether it has any.
  if (av_opt_find(c->priv_data, "preset", nullptr, 0, 0) == nullptr)
    return fail(kBadSettings, std::string(videoCodec->name) + " has no presets");
  // x264 and x265 take these, and say nothing useful of others.
  const char* const kX26xPresets = "ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow, placebo";
  const std::string name = videoCodec->name;
  // With the separators around it a name matches only whole: "fast" is found as ", fast," and not
  // inside "veryfast". The comma test refuses "fast, medium", which would match as a piece of the
  // list.
  if ((isX264(videoCodec) || name == "libx265") &&
      (preset.find(',') != std::string::npos || (", " + std::string(kX26xPresets) + ",").find(", " + preset + ",") == std::string::npos))
    return fail(kBadSettings, "no preset \"" + preset + "\" of " + name + " (" + kX26xPresets + ")");
  if (av_opt_set(c->priv_data, "preset", preset.c_str(), 0) < 0)
    return fail(kBadSettings, "no preset \"" + preset + "\" of " + videoCodec->name);
  return true;
}

// Has to run before the encoder opens. A negative or NaN quality leaves the encoder's own default
// in place.
void MovieWriter::Impl::applyQuality(AVCodecContext* c)
{
  const double q = settings.quality;
  if (!(q >= 0) || isLosslessOnly(videoCodec))
    return;
  const double crf = crfMaximum(videoCodec->name);
  if (crf > 0) {
    // Turned round, as a low crf is good: quality 60 gives 51 * 40 / 100 = 20.4 for x264, and
    // 25.2, rounded to 25, for VP9. Values over 100 count as 100, which gives 0. Fractions are
    // kept for H.264 alone.
    const double value = crf * (100 - std::min(q, 100.0)) / 100;
    av_opt_set_double(c->priv_data, "crf", videoCodec->id == AV_CODEC_ID_H264 ? value : std::round(value), 0);
    c->bit_rate = 0; // quality alone, no data rate
    return;
  }
  c->flags |= AV_CODEC_FLAG_QSCALE;
  // Quality 80 gives scale 2, hence 236. newPicture copies the value into its frames.
  c->global_quality = FF_QP2LAMBDA * media_qscale_for_quality(static_cast<float>(q));
}

bool MovieWriter::Impl::openVideo()
{
  videoStream = avformat_new_stream(output.get(), nullptr);
  video.reset(avcodec_alloc_context3(videoCodec));
  if (videoStream == nullptr || !video)
    return fail(kWriteFailed, "not enough memory");
  AVCodecContext* c = video.get();
  c->width = settings.width;
  c->height = settings.height;
  c->framerate = frameRate;
  c->time_base = av_inv_q(c->framerate);
  c->pix_fmt = pixelFormat;
  c->sample_aspect_ratio = AVRational{1, 1};
  c->thread_count = 0; // as many as the encoder finds useful
  if (isYuv(pixelFormat)) {
    c->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    c->colorspace = matrix == SWS_CS_ITU709 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    c->color_primaries = matrix == SWS_CS_ITU709 ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
    c->color_trc = matrix == SWS_CS_ITU709 ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
  }
  if (output->oformat->flags & AVFMT_GLOBALHEADER)
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  applyQuality(c);
  if (!applyPreset(c))
    return false;
  if (isX264(videoCodec)) {
    // A thread a core up to 16 and 20 frames of look-ahead: x264's own choice (1.5 threads
    // a core, 40 frames) holds over 1 GB of frames at 1920x1080, 16 threads about 840 MB
    // with the render's frames (8 threads: 650 MB, and 25 % slower on 15 cores). Larger
    // frames are coded in slices by at most 8 threads at once, which keeps no frames
    // between them (4K stays under 1 GB), though it is slower than a frame a thread.
    const bool large = int64_t(settings.width) * settings.height > int64_t(1920) * 1088;
    c->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, large ? 8u : 16u));
    av_opt_set(c->priv_data, "x264-params", large ? "sliced-threads=1:rc-lookahead=10" : "rc-lookahead=20", 0);
  }
  if (videoCodec->id == AV_CODEC_ID_PRORES)
    av_opt_set(c->priv_data, "profile", pixelFormat == AV_PIX_FMT_YUV422P10LE ? "hq" : "4444", 0);
  if (std::string(videoCodec->name) == "libvpx-vp9")
    av_opt_set_int(c->priv_data, "row-mt", 1, 0);
  if (videoCodec->id == AV_CODEC_ID_FFV1)
    c->level = 3; // slices, coded by several threads
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(pixelFormat);
  const bool oddWidth = d->log2_chroma_w > 0 && settings.width % 2 != 0;
  const bool oddHeight = d->log2_chroma_h > 0 && settings.height % 2 != 0;
  // prores_ks opens for an odd width in 4:2:2 but codes the last columns wrongly (FFmpeg's
  // other ProRes encoders refuse such a width).
  const bool wrongWhenOdd = videoCodec->id == AV_CODEC_ID_PRORES && oddWidth;
  const int error = wrongWhenOdd ? AVERROR(EINVAL) : avcodec_open2(c, videoCodec, nullptr);
  if (error < 0) {
    const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    if (error == AVERROR(ENOMEM))
      return fail(kWriteFailed, "not enough memory for the " + std::string(videoCodec->name) + " encoder at " + size);
    if (oddWidth || oddHeight)
      return fail(kBadSettings, "frame size " + size + ": " + videoCodec->name + " in " + d->name + " needs an even " +
                                    (oddWidth && oddHeight ? "width and height" : oddWidth ? "width" : "height"));
    return fail(kBadSettings, std::string("cannot open the ") + videoCodec->name + " encoder for " + size + " at " +
                                  d->name + ": " + averrorText(error));
  }
  // The formats' own codecs decode at every size they open for; another may not.
  if (std::string(videoCodec->name) != format->videoEncoder) {
    const std::string unreadable = media_trial_decode(*c);
    if (!unreadable.empty())
      return fail(kBadSettings, "frame size " + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
                                    ": " + videoCodec->name + " codes it, but " + unreadable);
  }
  if (avcodec_parameters_from_context(videoStream->codecpar, c) < 0)
    return fail(kWriteFailed, "not enough memory");
  videoStream->time_base = c->time_base;
  videoStream->avg_frame_rate = c->framerate;
  videoStream->r_frame_rate = c->framerate;
  return true;
}

bool MovieWriter::Impl::openSound()
{
  if (settings.soundtrack.empty())
    return true;
  if (format->audioEncoder == nullptr)
    return fail(kBadSettings, std::string("the ") + format->name + " format holds no sound");
  const AVCodec* codec = avcodec_find_encoder_by_name(format->audioEncoder);
  if (codec == nullptr)
    return fail(kBadSettings, std::string("no encoder \"") + format->audioEncoder + "\" in this FFmpeg for the sound");
  auto s = std::make_unique<Sound>();
  const std::string about = "soundtrack " + settings.soundtrack + ": ";
  std::string error;
  if (!s->reader.open(settings.soundtrack.c_str(), 48000, 2, &error))
    return fail(kBadSettings, about + error);
  // The file's own rate where the encoder takes it, and at most two channels.
  int rate = s->reader.fileSampleRate();
  if (codec->supported_samplerates != nullptr) {
    bool taken = false, takes48k = false;
    for (const int* r = codec->supported_samplerates; *r != 0; r++) {
      taken = taken || *r == rate;
      takes48k = takes48k || *r == 48000;
    }
    if (!taken)
      rate = takes48k ? 48000 : codec->supported_samplerates[0];
  }
  const int channels = std::min(s->reader.fileChannels(), 2);
  if (!s->reader.setOutput(rate, channels)) // the file is opened once: it may be a pipe
    return fail(kBadSettings, about + "cannot be read at " + std::to_string(rate) + " Hz");

  s->stream = avformat_new_stream(output.get(), nullptr);
  s->encoder.reset(avcodec_alloc_context3(codec));
  s->frame.reset(av_frame_alloc());
  if (s->stream == nullptr || !s->encoder || !s->frame)
    return fail(kWriteFailed, "not enough memory");
  AVCodecContext* c = s->encoder.get();
  c->sample_rate = rate;
  av_channel_layout_default(&c->ch_layout, channels);
  c->sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  for (const AVSampleFormat* f = codec->sample_fmts; f != nullptr && *f != AV_SAMPLE_FMT_NONE; f++)
    if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT)
      c->sample_fmt = *f;
  c->time_base = AVRational{1, rate};
  if (codec->id == AV_CODEC_ID_AAC)
    c->bit_rate = 96000 * channels;
  else if (codec->id == AV_CODEC_ID_OPUS)
    c->bit_rate = 64000 * channels;
  if (output->oformat->flags & AVFMT_GLOBALHEADER)
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int result = avcodec_open2(c, codec, nullptr);
  if (result < 0)
    return fail(kBadSettings, std::string("cannot open the ") + codec->name + " encoder for the sound: " + averrorText(result));
  if (avcodec_parameters_from_context(s->stream->codecpar, c) < 0)
    return fail(kWriteFailed, "not enough memory");
  s->stream->time_base = c->time_base;
  // Matroska writes the encoder's priming (Opus: 312 samples) as the track's CodecDelay
  // and takes the packets from 0 on; packets from before 0 would instead move every
  // stream later, the pictures too.
  const bool matroska = format->muxer == std::string("matroska") || format->muxer == std::string("webm");
  s->packetShift = matroska ? c->initial_padding : 0;
  s->variableFrameSize = c->frame_size == 0 || (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
  s->frameSize = c->frame_size > 0 ? c->frame_size : 1024;
  s->frame->format = c->sample_fmt;
  s->frame->sample_rate = rate;
  s->frame->nb_samples = s->frameSize;
  s->packet.reset(av_packet_alloc());
  if (!s->packet)
    return fail(kWriteFailed, "not enough memory");
  av_channel_layout_copy(&s->frame->ch_layout, &c->ch_layout);
  if (av_frame_get_buffer(s->frame.get(), 0) < 0)
    return fail(kWriteFailed, "not enough memory");
  SwrContext* converter = nullptr;
  result = swr_alloc_set_opts2(&converter, &c->ch_layout, c->sample_fmt, rate, &c->ch_layout, AV_SAMPLE_FMT_FLT, rate,
                               0, nullptr);
  s->converter.reset(converter);
  if (result < 0 || swr_init(converter) < 0)
    return fail(kWriteFailed, "cannot convert the sound for its encoder");
  s->samples.resize(size_t(s->frameSize) * channels);
  sound = std::move(s);
  sound->firstSample = spanSample(settings.firstFrame);
  if (!sound->reader.seek(settings.soundtrackOffset + double(sound->firstSample) / rate))
    return fail(kBadSettings, about + "cannot be read at " + shortNumber(settings.soundtrackOffset) + " s");
  soundDescription = std::string(codec->id == AV_CODEC_ID_AAC    ? "AAC"
                                 : codec->id == AV_CODEC_ID_OPUS ? "Opus"
                                                                 : "PCM") +
                     " " + std::to_string(rate) + " Hz " + (channels == 1 ? "mono" : "stereo");
  return true;
}

// The video of other movies copied as it is, and their sound when asked.
bool MovieWriter::Impl::copyStreams()
{
  videoStream = avformat_new_stream(output.get(), nullptr);
  if (videoStream == nullptr || avcodec_parameters_copy(videoStream->codecpar, copiedVideo) < 0)
    return fail(kWriteFailed, "not enough memory");
  videoStream->codecpar->codec_tag = 0; // the container's own tag for the codec
  videoStream->time_base = av_inv_q(frameRate);
  videoStream->avg_frame_rate = frameRate;
  videoStream->r_frame_rate = frameRate;
  if (copiedSound == nullptr)
    return openSound();
  copiedSoundStream = avformat_new_stream(output.get(), nullptr);
  if (copiedSoundStream == nullptr || avcodec_parameters_copy(copiedSoundStream->codecpar, copiedSound) < 0)
    return fail(kWriteFailed, "not enough memory");
  copiedSoundStream->codecpar->codec_tag = 0;
  copiedSoundStream->time_base = AVRational{1, copiedSound->sample_rate};
  return true;
}

bool MovieWriter::Impl::startFile()
{
  const bool toStandardOutput = settings.path == "-";
  AVFormatContext* context = nullptr;
  int error = avformat_alloc_output_context2(&context, nullptr, format->muxer,
                                             toStandardOutput ? "pipe:1" : settings.path.c_str());
  if (error < 0 || context == nullptr)
    return fail(kWriteFailed, "cannot make a " + std::string(format->name) + " file: " + averrorText(error));
  output.reset(context);
  if (videoCodec->id == AV_CODEC_ID_WRAPPED_AVFRAME)
    context->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL; // y4m of more than 8 bits
  packet.reset(av_packet_alloc());
  if (!packet)
    return fail(kWriteFailed, "not enough memory");
  // The nearest fraction of small terms (29.97 is 2997/100), else of any that hold it
  // (7e-06 is 7/1000000).
  const auto near = [&](AVRational q) {
    return q.num > 0 && q.den > 0 && std::abs(av_q2d(q) / settings.framesPerSecond - 1) < 1e-6;
  };
  frameRate = av_d2q(settings.framesPerSecond, 100000);
  if (!near(frameRate))
    frameRate = av_d2q(settings.framesPerSecond, INT_MAX);
  if (!near(frameRate))
    return fail(kBadSettings, "a rate of " + shortNumber(settings.framesPerSecond) +
                                  " frames per second is too low to be written (at least 1 frame in 68 years)");
  if (!(copying ? copyStreams() : openVideo() && openSound()))
    return false;
  error = avio_open(&context->pb, toStandardOutput ? "pipe:1" : settings.path.c_str(), AVIO_FLAG_WRITE);
  if (error < 0)
    return fail(kWriteFailed, "cannot write: " + averrorText(error));
  const bool indexAtTheEnd = format->muxer == std::string("mp4") || format->muxer == std::string("mov");
  // Their index is written after the frames and then moved before them.
  if (indexAtTheEnd && (context->pb->seekable & AVIO_SEEKABLE_NORMAL) == 0)
    return fail(kBadSettings, std::string("the ") + format->name +
                                  " format needs a file it can go back in, not a pipe (.mkv, .webm or .avi stream)");
  AVDictionary* options = nullptr;
  if (indexAtTheEnd) {
    av_dict_set(&options, "movflags", "+faststart", 0);
    // The edit lists, which say where the sound starts after the encoder's priming and
    // where it ends inside its last packet, count in the movie's time scale: that of the
    // sound makes them exact to the sample (the default, milliseconds, does not).
    if (sound)
      av_dict_set(&options, "movie_timescale", std::to_string(sound->encoder->sample_rate).c_str(), 0);
  }
  if (settings.spanFrames > 0) {
    char where[160];
    std::snprintf(where, sizeof where, "trovix part: frames from %lld of %lld, span from %.17g s",
                  static_cast<long long>(settings.firstFrame), static_cast<long long>(settings.spanFrames),
                  settings.spanStart);
    av_dict_set(&context->metadata, "comment", where, 0);
  }
  error = avformat_write_header(context, &options);
  av_dict_free(&options);
  if (error < 0)
    return fail(error == AVERROR(EINVAL) ? kBadSettings : kWriteFailed,
                error == AVERROR(EINVAL)
                    ? std::string("the ") + format->name + " format cannot hold " + videoCodec->name + " video in " +
                          av_get_pix_fmt_name(pixelFormat)
                    : "cannot write: " + averrorText(error));
  // MP4 and QuickTime store a frame's length in 32 bits of the time scale they chose.
  if (indexAtTheEnd && av_rescale_q(1, av_inv_q(frameRate), videoStream->time_base) > INT32_MAX) {
    const double longest = double(INT32_MAX) * av_q2d(videoStream->time_base);
    return fail(kBadSettings, std::string("the ") + format->name + " format cannot store a rate of " +
                                  shortNumber(settings.framesPerSecond) + " frames per second (a frame lasts at most " +
                                  shortNumber(longest) + " s there: at least " + shortNumber(1 / longest) +
                                  " frames per second)");
  }
  return true;
}

bool MovieWriter::Impl::drain(AVCodecContext* encoder, AVStream* stream, AVPacket* packet)
{
  for (;;) {
    int error = avcodec_receive_packet(encoder, packet);
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
      return true;
    if (error < 0)
      return fail(kWriteFailed, std::string("the ") + encoder->codec->name + " encoder failed: " +
                                    (error == AVERROR(ENOMEM) ? "not enough memory" : averrorText(error)));
    if (encoder->codec_id == AV_CODEC_ID_MJPEG && !media_mjpeg_end_with_comment(packet))
      return fail(kWriteFailed, "not enough memory");
    if (sound && encoder == sound->encoder.get() && sound->packetShift != 0) {
      packet->pts += packet->pts != AV_NOPTS_VALUE ? sound->packetShift : 0;
      packet->dts += packet->dts != AV_NOPTS_VALUE ? sound->packetShift : 0;
    }
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    std::lock_guard<std::mutex> lock(muxMutex);
    error = av_interleaved_write_frame(output.get(), packet);
    if (error < 0)
      return fail(kWriteFailed, "cannot write: " + averrorText(error));
  }
}

bool MovieWriter::Impl::sendVideo(const AVFrame* frame)
{
  const int error = avcodec_send_frame(video.get(), frame);
  if (error < 0 && error != AVERROR_EOF)
    return fail(kWriteFailed, std::string("the ") + videoCodec->name + " encoder failed: " +
                                  (error == AVERROR(ENOMEM) ? "not enough memory" : averrorText(error)));
  return drain(video.get(), videoStream, packet.get());
}

// The sound up to the start of the span's frame `spanFrame`; all of it when last.
bool MovieWriter::Impl::encodeSoundTo(int64_t spanFrame, bool last)
{
  if (!sound)
    return true;
  Sound& s = *sound;
  const int channels = s.encoder->ch_layout.nb_channels;
  const int64_t target = spanSample(spanFrame) - s.firstSample;
  while (s.written < target) {
    const int n = static_cast<int>(std::min<int64_t>(s.frameSize, target - s.written));
    if (n < s.frameSize && !last && !s.variableFrameSize)
      break; // a short frame only at the end
    const int read = s.reader.read(s.samples.data(), n);
    if (s.reader.damagedSamples() > 0) {
      char at[32];
      std::snprintf(at, sizeof at, "%.3f", s.reader.firstDamageSeconds());
      return fail(kBadSettings, "soundtrack " + settings.soundtrack + ": damaged at " + at +
                                    " s (samples that are not numbers, infinite or far beyond full scale)");
    }
    std::fill(s.samples.begin() + ptrdiff_t(read) * channels, s.samples.begin() + ptrdiff_t(n) * channels, 0.0f);
    if (av_frame_make_writable(s.frame.get()) < 0)
      return fail(kWriteFailed, "not enough memory");
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(s.samples.data())};
    if (swr_convert(s.converter.get(), s.frame->data, n, in, n) != n)
      return fail(kWriteFailed, "cannot convert the sound for its encoder");
    s.frame->nb_samples = n;
    s.frame->pts = s.written;
    int error = avcodec_send_frame(s.encoder.get(), s.frame.get());
    if (error < 0)
      return fail(kWriteFailed, std::string("the sound encoder failed: ") + averrorText(error));
    if (!drain(s.encoder.get(), s.stream, s.packet.get()))
      return false;
    s.written += n;
  }
  if (last) {
    avcodec_send_frame(s.encoder.get(), nullptr);
    return drain(s.encoder.get(), s.stream, s.packet.get());
  }
  return true;
}

bool MovieWriter::Impl::encodePicture(Picture* p)
{
  // The timestamp is the count of pictures encoded before this one. It grows only on success, so
  // timestamps have no gaps.
  p->frame->pts = framesEncoded.load();
  if (!sendVideo(p->frame.get()))
    return false;
  framesEncoded++;
  return true;
}

void MovieWriter::Impl::soundLoop()
{
  media_prepare_thread();
  int64_t done = 0;
  for (;;) {
    int64_t frames = 0;
    bool last = false;
    {
      std::unique_lock<std::mutex> lock(soundMutex);
      soundChanged.wait(lock, [&] { return soundStopping || finalFrames >= 0 || framesHanded > done; });
      if (soundStopping)
        return;
      last = finalFrames >= 0;
      frames = last ? finalFrames : framesHanded;
    }
    if (failed() || !encodeSoundTo(settings.firstFrame + frames, last) || last)
      return;
    done = frames;
  }
}

// Ends the sound thread: with the sound up to the last frame and the encoder flushed, or
// at once.
void MovieWriter::Impl::stopSound(bool finish)
{
  {
    // Set under the lock, so that the sound thread cannot miss the change between its test and its
    // sleep. To finish, the encoder thread must have been joined, or framesEncoded would not be
    // final.
    std::lock_guard<std::mutex> lock(soundMutex);
    if (finish)
      finalFrames = framesEncoded.load();
    else
      soundStopping = true;
  }
  soundChanged.notify_all();
  // Not joinable when the movie has no sound.
  if (soundThread.joinable())
    soundThread.join();
}

void MovieWriter::Impl::encodeLoop()
{
  media_prepare_thread();
  for (;;) {
    Picture* p = nullptr;
    {
      std::unique_lock<std::mutex> lock(queueMutex);
      queueChanged.wait(lock, [&] { return stopping || ending || !queue.empty(); });
      if (stopping || queue.empty())
        return;
      p = queue.front();
      queue.pop_front();
    }
    queueChanged.notify_all();
    if (!failed())
      encodePicture(p);
    recycle(p);
  }
}

void MovieWriter::Impl::stopEncoder(bool finish)
{
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    (finish ? ending : stopping) = true;
  }
  queueChanged.notify_all();
  // Once joined, the calling thread may use the video encoder itself, as close does.
  if (encoderThread.joinable())
    encoderThread.join();
}

MovieWriter::MovieWriter() = default;

MovieWriter::~MovieWriter() { abandon(); }

bool MovieWriter::open(const MovieSettings& settings)
{
  abandon();
  impl = std::make_unique<Impl>();
  Impl& m = *impl;
  m.settings = settings;
  if (media_load_ffmpeg() != B_OK)
    return m.fail(kWriteFailed, "FFmpeg's libraries cannot be loaded");
  // Failures are told by failureText(), in one line; FFmpeg's own messages stay out.
  media_quiet_ffmpeg();
  av_log_set_level(AV_LOG_QUIET);
  if (settings.width < 1 || settings.height < 1 || !(settings.framesPerSecond > 0) ||
      !std::isfinite(settings.framesPerSecond))
    return m.fail(kBadSettings, "frame size or rate out of range");
  if (settings.path.empty())
    return m.fail(kBadSettings, "no file name");
  if (!m.chooseVideo() || !m.checkMemory() || !m.startFile()) {
    m.release();
    return false;
  }
  m.open = true;
  m.encoderThread = std::thread([&m] { m.encodeLoop(); });
  if (m.sound)
    m.soundThread = std::thread([&m] { m.soundLoop(); });
  return true;
}

bool MovieWriter::openCopying(const MovieSettings& settings, const AVCodecParameters* video,
                              const AVCodecParameters* sound)
{
  abandon();
  impl = std::make_unique<Impl>();
  Impl& m = *impl;
  m.settings = settings;
  m.copying = true;
  m.copiedVideo = video;
  m.copiedSound = sound;
  if (media_load_ffmpeg() != B_OK)
    return m.fail(kWriteFailed, "FFmpeg's libraries cannot be loaded");
  av_log_set_level(AV_LOG_QUIET);
  if (video == nullptr || !(settings.framesPerSecond > 0) || !std::isfinite(settings.framesPerSecond) ||
      (sound != nullptr && sound->sample_rate <= 0))
    return m.fail(kBadSettings, "no video to copy, or no rate");
  if (settings.path.empty())
    return m.fail(kBadSettings, "no file name");
  const bool made = m.chooseVideo() && m.startFile();
  m.copiedVideo = nullptr; // the caller's: copied into the streams
  m.copiedSound = nullptr;
  if (!made) {
    m.release();
    return false;
  }
  m.open = true;
  if (m.sound)
    m.soundThread = std::thread([&m] { m.soundLoop(); });
  return true;
}

bool MovieWriter::writeCopied(AVPacket* packet, bool isSound)
{
  if (!impl || !impl->open || !impl->copying || packet == nullptr || impl->failed())
    return false;
  Impl& m = *impl;
  AVStream* stream = isSound ? m.copiedSoundStream : m.videoStream;
  if (stream == nullptr)
    return false;
  const AVRational from = isSound ? AVRational{1, stream->codecpar->sample_rate} : av_inv_q(m.frameRate);
  av_packet_rescale_ts(packet, from, stream->time_base);
  packet->stream_index = stream->index;
  packet->pos = -1;
  {
    std::lock_guard<std::mutex> lock(m.muxMutex);
    const int error = av_interleaved_write_frame(m.output.get(), packet);
    if (error < 0)
      return m.fail(kWriteFailed, "cannot write: " + averrorText(error));
  }
  if (!isSound) {
    m.framesEncoded++;
    {
      std::lock_guard<std::mutex> lock(m.soundMutex);
      m.framesHanded++;
    }
    m.soundChanged.notify_all();
  }
  return true;
}

// Hands out an idle picture, or a new one when none is idle. The caller fills it with convertRows
// and gives it back through write. Null once the movie has failed or is not open.
MovieWriter::Picture* MovieWriter::newPicture()
{
  if (!impl || !impl->open || impl->failed())
    return nullptr;
  Impl& m = *impl;
  std::lock_guard<std::mutex> lock(m.poolMutex);
  Picture* p = nullptr;
  if (!m.freePictures.empty()) {
    p = m.freePictures.back();
    m.freePictures.pop_back();
    // An encoder that looks ahead keeps references to frames it was sent, and writing into those
    // would spoil pictures not yet coded.
    if (av_frame_is_writable(p->frame.get()))
      return p;
    // This drops our reference alone and clears the frame's fields, so all of them are set again
    // below.
    av_frame_unref(p->frame.get()); // the encoder still holds its pixels: new ones
  } else {
    m.pictures.push_back(std::make_unique<Picture>());
    p = m.pictures.back().get();
    p->frame.reset(av_frame_alloc());
    if (!p->frame) {
      m.fail(kWriteFailed, "not enough memory");
      return nullptr;
    }
  }
  AVFrame* f = p->frame.get();
  f->quality = m.video->global_quality; // the quantiser of codecs given one
  f->format = m.pixelFormat;
  f->width = m.settings.width;
  f->height = m.settings.height;
  f->color_range = m.video->color_range;
  f->colorspace = m.video->colorspace;
  f->color_primaries = m.video->color_primaries;
  f->color_trc = m.video->color_trc;
  if (av_frame_get_buffer(f, 0) < 0) {
    // Back in the pool without pixels: it counts as not writable, so the next call tries to
    // allocate again.
    m.freePictures.push_back(p);
    m.fail(kWriteFailed, "not enough memory");
    return nullptr;
  }
  return p;
}

void MovieWriter::convertRows(Picture* picture, const unsigned char* rgb, int firstRow, int rowCount) const
{
  if (picture == nullptr || rgb == nullptr || rowCount < 1)
    return;
  Impl& m = *impl;
  AVFrame* f = picture->frame.get();
  SwsContext* scaler = scalerFor(f->width, rowCount, m.pixelFormat, m.matrix, m.fullRange);
  if (scaler == nullptr) { // the picture stays unconverted: the movie fails at its write
    m.fail(kWriteFailed, "not enough memory");
    return;
  }
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(m.pixelFormat);
  uint8_t* planes[4] = {};
  int strides[4] = {};
  for (int i = 0; i < 4 && f->data[i] != nullptr; i++) {
    const int shift = (i == 1 || i == 2) && !(d->flags & AV_PIX_FMT_FLAG_RGB) ? d->log2_chroma_h : 0;
    planes[i] = f->data[i] + ptrdiff_t(firstRow >> shift) * f->linesize[i];
    strides[i] = f->linesize[i];
  }
  const uint8_t* source[1] = {rgb};
  const int sourceStride[1] = {3 * f->width};
  sws_scale(scaler, source, sourceStride, 0, rowCount, planes, strides);
}

// Takes the picture over, whatever it returns while a movie exists: the caller must not touch it
// afterwards. Blocks while the queue is full, which slows a render that outruns the encoder.
bool MovieWriter::write(Picture* picture)
{
  if (!impl || picture == nullptr)
    return false;
  Impl& m = *impl;
  if (m.failed() || !m.open) {
    m.recycle(picture);
    return false;
  }
  {
    std::unique_lock<std::mutex> lock(m.queueMutex);
    // Queued even after a failure; the encoder thread then recycles it unencoded.
    m.queueChanged.wait(lock, [&] { return m.queue.size() < m.queueRoom || m.failed(); });
    m.queue.push_back(picture);
  }
  m.queueChanged.notify_all();
  {
    std::lock_guard<std::mutex> lock(m.soundMutex);
    // Counted after queueing, and without sound as well, where nobody waits for it.
    m.framesHanded++;
  }
  m.soundChanged.notify_all();
  return !m.failed();
}

bool MovieWriter::writeRgb(const unsigned char* rgb)
{
  Picture* p = newPicture();
  if (p == nullptr)
    return false;
  // The whole picture as a single band, converted on the calling thread.
  convertRows(p, rgb, 0, impl->settings.height);
  return write(p);
}

bool MovieWriter::close()
{
  if (!impl || !impl->open)
    return impl && !impl->failed();
  Impl& m = *impl;
  m.stopEncoder(true);
  m.open = false;
  const bool flushed = !m.failed() && (m.copying || m.sendVideo(nullptr));
  m.stopSound(flushed);
  if (flushed && !m.failed()) {
    const int error = av_write_trailer(m.output.get());
    if (error < 0)
      m.fail(kWriteFailed, "cannot write: " + averrorText(error));
  }
  AVIOContext* pb = m.output->pb;
  if (!m.failed() && pb != nullptr) {
    avio_flush(pb);
    if (pb->error < 0)
      m.fail(kWriteFailed, "cannot write: " + averrorText(pb->error));
  }
  if (pb != nullptr) {
    const int error = avio_closep(&m.output->pb);
    if (error < 0)
      m.fail(kWriteFailed, "cannot write: " + averrorText(error));
  }
  m.release();
  return !m.failed();
}

// Stops without flushing or writing a trailer: queued pictures are dropped, and what reached the
// file stays there unfinished. Does nothing when no movie is open, so the destructor may call it
// after close.
void MovieWriter::abandon()
{
  if (!impl || !impl->open)
    return;
  impl->stopEncoder(false);
  impl->stopSound(false);
  impl->open = false;
  impl->release();
}

MovieWriter::Failure MovieWriter::failure() const { return impl ? impl->failure.load() : kNoFailure; }

std::string MovieWriter::failureText() const
{
  if (!impl)
    return "";
  // Returns a copy made under the lock, as a thread may be storing the text just then.
  std::lock_guard<std::mutex> lock(impl->failureMutex);
  return impl->failureText;
}

// False for formats that store pictures uncompressed, and before an encoder has been chosen.
bool MovieWriter::encodes() const
{
  return impl && impl->videoCodec != nullptr && impl->videoCodec->id != AV_CODEC_ID_WRAPPED_AVFRAME &&
         impl->videoCodec->id != AV_CODEC_ID_RAWVIDEO;
}

// For example "MP4, H.264 (libx264) yuv420p, AAC 48000 Hz stereo". Still answers after close,
// because release keeps what it reads.
std::string MovieWriter::description() const
{
  if (!impl || impl->format == nullptr || impl->videoCodec == nullptr)
    return "";
  const Impl& m = *impl;
  std::string text = std::string(m.format->name) + ", ";
  if (m.videoCodec->id == AV_CODEC_ID_WRAPPED_AVFRAME || m.videoCodec->id == AV_CODEC_ID_RAWVIDEO) {
    text += std::string("uncompressed ") + av_get_pix_fmt_name(m.pixelFormat);
  } else {
    const AVCodecDescriptor* d = avcodec_descriptor_get(m.videoCodec->id);
    text += codecName(d != nullptr ? d->name : m.videoCodec->name) + " (" + m.videoCodec->name + ") " +
            av_get_pix_fmt_name(m.pixelFormat);
  }
  if (!m.soundDescription.empty())
    text += ", " + m.soundDescription;
  return text;
}

// Pictures the encoder has accepted, not those waiting in the queue; safe to ask while the threads
// run.
int64_t MovieWriter::framesWritten() const { return impl ? impl->framesEncoded.load() : 0; }
