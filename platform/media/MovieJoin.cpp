/*
 * Inspects movie files and joins several into one without decoding, by copying their packets. Both
 * public functions open files through openMovie, which picks the one video stream and the first
 * sound stream. media_read_movie_part fills a MoviePart with codec, size, rate and place in the
 * span. media_join_movies takes those descriptions, sets up a MovieWriter from the first part,
 * then reads each part in turn and shifts its packet times to the part's place. Failures come back
 * as false with a line of text.
 */
#include "MovieJoin.h"

#include "FFmpegSupport.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct InputDeleter {
  void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;

std::string averrorText(int error)
{
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// A movie opened for reading, with its video stream and its first sound stream.
struct OpenMovie {
  // The stream indexes are -1 when there is none. After a successful openMovie only sound can
  // still be -1.
  InputPtr input;
  int video = -1;
  int sound = -1;
};

bool openMovie(const std::string& path, OpenMovie* movie, std::string* error)
{
  if (media_load_ffmpeg() != B_OK) {
    *error = "FFmpeg's libraries cannot be loaded";
    return false;
  }
  // Silences FFmpeg on this thread until the function returns; callers that go on reading make a
  // capture of their own.
  const FFmpegLogCapture quiet;
  AVFormatContext* input = nullptr;
  int status = avformat_open_input(&input, path.c_str(), nullptr, nullptr);
  if (status < 0) {
    *error = "cannot read: " + averrorText(status);
    return false;
  }
  // Owned from here on, so each later return closes the file. When avformat_open_input fails it
  // leaves nothing to close.
  movie->input.reset(input);
  status = avformat_find_stream_info(input, nullptr);
  if (status < 0) {
    *error = "cannot read: " + averrorText(status);
    return false;
  }
  for (unsigned i = 0; i < input->nb_streams; i++) {
    const AVCodecParameters* p = input->streams[i]->codecpar;
    // FFmpeg presents cover art as a video stream too; it is passed over, so a movie with a cover
    // still counts as having one video stream.
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && !(input->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      if (movie->video >= 0) {
        *error = "holds more than one video stream";
        return false;
      }
      movie->video = static_cast<int>(i);
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && movie->sound < 0) {
      // Later sound streams are ignored, whereas a second video stream is an error.
      movie->sound = static_cast<int>(i);
    }
  }
  if (movie->video < 0) {
    *error = "holds no video";
    return false;
  }
  return true;
}

const char* codecNameOf(AVCodecID id)
{
  const AVCodecDescriptor* d = avcodec_descriptor_get(id);
  return d != nullptr ? d->name : "unknown";
}

} // namespace

bool media_read_movie_part(const std::string& path, MoviePart* part, std::string* error)
{
  OpenMovie movie;
  if (!openMovie(path, &movie, error))
    return false;
  AVFormatContext* input = movie.input.get();
  const AVStream* video = input->streams[movie.video];
  *part = MoviePart{};
  part->path = path;
  part->container = input->iformat->name;
  part->codec = codecNameOf(video->codecpar->codec_id);
  part->width = video->codecpar->width;
  part->height = video->codecpar->height;
  // The average rate is 0 when FFmpeg could not work it out; the stream's base rate stands in for
  // it then.
  const AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
  part->rateNumerator = rate.num;
  part->rateDenominator = rate.den;
  if (movie.sound >= 0) {
    const AVCodecParameters* s = input->streams[movie.sound]->codecpar;
    part->soundCodec = codecNameOf(s->codec_id);
    part->sampleRate = s->sample_rate;
    part->channels = s->ch_layout.nb_channels;
  }
  const AVDictionaryEntry* comment = av_dict_get(input->metadata, "comment", nullptr, 0);
  long long first = 0, span = 0;
  double start = 0;
  // All three numbers must be read and the first frame must lie inside the span, or the part stays
  // unnumbered. "trovix part: frames from 250 of 1000, span from 10 s" gives firstFrame 250,
  // spanFrames 1000 and spanStart 10.
  if (comment != nullptr && std::sscanf(comment->value, "trovix part: frames from %lld of %lld, span from %lf s",
                                        &first, &span, &start) == 3 && first >= 0 && span > first) {
    part->numbered = true;
    part->firstFrame = first;
    part->spanFrames = span;
    part->spanStart = start;
  }
  PacketPtr packet(av_packet_alloc());
  if (!packet) {
    *error = "not enough memory";
    return false;
  }
  const FFmpegLogCapture quiet;
  // Reads the file to its end to count the video packets. A read error partway makes the call
  // fail, though *part already holds the fields set above.
  for (;;) {
    const int status = av_read_frame(input, packet.get());
    if (status == AVERROR_EOF)
      break;
    if (status < 0) {
      *error = "cannot read: " + averrorText(status);
      return false;
    }
    if (packet->stream_index == movie.video)
      part->frames++;
    // The same packet is reused, so its data must be released before the next read.
    av_packet_unref(packet.get());
  }
  return true;
}

bool media_join_movies(const std::vector<MoviePart>& parts, MovieSettings settings, bool copySound,
                       std::string* error, bool* badSettings)
{
  *badSettings = false;
  if (parts.empty()) {
    *error = "no parts";
    *badSettings = true;
    return false;
  }
  // Puts the part's path before the reason. The reason may be *error itself, since the new text is
  // complete before it is assigned.
  const auto failed = [&](const MoviePart& part, const std::string& why) {
    *error = part.path + ": " + why;
    return false;
  };
  // Stays open for the whole join because video and sound below point into it. It is declared
  // before the writer and so outlives it.
  OpenMovie first;
  if (!openMovie(parts.front().path, &first, error))
    return failed(parts.front(), *error);
  const AVRational rate{parts.front().rateNumerator, parts.front().rateDenominator};
  // Size, rate and codec parameters of the output come from the first part alone, replacing
  // whatever the caller put in settings.
  settings.framesPerSecond = av_q2d(rate);
  settings.width = parts.front().width;
  settings.height = parts.front().height;
  const AVCodecParameters* video = first.input->streams[first.video]->codecpar;
  // Null when the parts' sound is not wanted or the first part has none.
  const AVCodecParameters* sound = copySound && first.sound >= 0 ? first.input->streams[first.sound]->codecpar : nullptr;
  MovieWriter writer;
  if (!writer.openCopying(settings, video, sound)) {
    *error = writer.failureText();
    *badSettings = writer.failure() == MovieWriter::kBadSettings;
    return false;
  }
  PacketPtr packet(av_packet_alloc());
  if (!packet) {
    *error = "not enough memory";
    return false;
  }
  // Places are relative to the first part, so a join that begins in the middle of a span still
  // starts at 0. With parts at frames 250 and 500, the offsets are 0 and 250.
  const int64_t start = parts.front().firstFrame;
  for (const MoviePart& part : parts) {
    OpenMovie movie;
    if (!openMovie(part.path, &movie, error))
      return failed(part, *error);
    AVFormatContext* input = movie.input.get();
    const AVStream* videoIn = input->streams[movie.video];
    const AVStream* soundIn = movie.sound >= 0 ? input->streams[movie.sound] : nullptr;
    // The part's frames and samples come after those of the parts before it.
    const int64_t frameOffset = part.firstFrame - start;
    // Each position is rounded on the span's own sample grid before subtracting. At 44100 Hz and
    // 24 fps a frame is 1837.5 samples, so frame 2 less frame 1 is 3675 - 1838 = 1837, where
    // rounding the difference would give 1838.
    const int64_t sampleOffset =
        soundIn != nullptr
            ? std::llround(double(part.firstFrame) * soundIn->codecpar->sample_rate / settings.framesPerSecond) -
                  std::llround(double(start) * soundIn->codecpar->sample_rate / settings.framesPerSecond)
            : 0;
    const FFmpegLogCapture quiet;
    for (;;) {
      const int status = av_read_frame(input, packet.get());
      if (status == AVERROR_EOF)
        break;
      if (status < 0)
        return failed(part, "cannot read: " + averrorText(status));
      const bool isVideo = packet->stream_index == movie.video;
      const bool isSound = soundIn != nullptr && packet->stream_index == movie.sound && copySound;
      // Drops cover pictures, further sound streams and, without copySound, all sound.
      if (!isVideo && !isSound) {
        av_packet_unref(packet.get());
        continue;
      }
      const AVStream* in = isVideo ? videoIn : soundIn;
      // Times are handed on in whole frames for video and in samples for sound, the units the
      // offsets above are counted in.
      const AVRational unit = isVideo ? av_inv_q(rate) : AVRational{1, in->codecpar->sample_rate};
      const int64_t offset = isVideo ? frameOffset : sampleOffset;
      // The part's times from its own start: the first frame at 0, as its writer made it.
      const int64_t origin = in->start_time != AV_NOPTS_VALUE ? in->start_time : 0;
      // A packet without a time keeps that mark, as arithmetic would turn it into a meaningless
      // number. In a video stream starting at 0 with time base 1/12800 at 25 fps, pts 5120 is
      // frame 10, and 260 with an offset of 250.
      if (packet->pts != AV_NOPTS_VALUE)
        packet->pts = av_rescale_q(packet->pts - (isVideo ? 0 : origin), in->time_base, unit) + offset;
      if (packet->dts != AV_NOPTS_VALUE)
        packet->dts = av_rescale_q(packet->dts - (isVideo ? 0 : origin), in->time_base, unit) + offset;
      // A duration is a length, not a position, so it is converted without the offset.
      packet->duration = av_rescale_q(packet->duration, in->time_base, unit);
      const bool written = writer.writeCopied(packet.get(), !isVideo);
      // Released whether or not the write worked, before the failure is reported.
      av_packet_unref(packet.get());
      if (!written) {
        *error = writer.failureText();
        *badSettings = writer.failure() == MovieWriter::kBadSettings;
        return false;
      }
    }
  }
  // Closing can fail as well, so the join counts as done only after it.
  if (!writer.close()) {
    *error = writer.failureText();
    *badSettings = writer.failure() == MovieWriter::kBadSettings;
    return false;
  }
  return true;
}
