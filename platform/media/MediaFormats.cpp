/*
 * Lists the containers and encoders on offer, walking two fixed tables with a cursor the caller
 * keeps. Entries that the loaded FFmpeg lacks, or that the chosen container cannot hold, are
 * passed over, so one call may advance the cursor by more than one. The short_name filled in by
 * get_next_file_format is what get_next_encoder later looks the muxer up by.
 */
#include "MediaFormats.h"

#include "FFmpegSupport.h"

#include <cstring>
#include <iterator>

namespace {

struct FileFormatEntry {
  media_format_family family;
  const char* muxer;
  const char* prettyName;
  const char* mimeType;
  const char* extension;
};

// AVI first: it is what movies are written in.
constexpr FileFormatEntry kFileFormats[] = {
  {B_AVI_FORMAT_FAMILY, "avi", "AVI (Audio Video Interleave)", "video/x-msvideo", "avi"},
  {B_QUICKTIME_FORMAT_FAMILY, "mov", "QuickTime movie", "video/quicktime", "mov"},
};

struct EncoderEntry {
  AVCodecID id;
  const char* prettyName;
};

// Best first: MJPEG plays everywhere and keeps every frame a key frame.
constexpr EncoderEntry kEncoders[] = {
  {AV_CODEC_ID_MJPEG, "Motion JPEG"},
  {AV_CODEC_ID_MPEG4, "MPEG-4 part 2"},
  {AV_CODEC_ID_FFV1, "FFV1 (lossless)"},
};

template <size_t N>
void copyText(char (&target)[N], const char* text)
{
  // strncpy leaves no terminator when the text fills the space, so the last byte is set by hand;
  // longer text is cut to N - 1 characters.
  std::strncpy(target, text, N - 1);
  target[N - 1] = '\0';
}

bool takesRawRGB32(const media_format* format)
{
  if (format->type != B_MEDIA_RAW_VIDEO)
    return false;
  const color_space space = format->u.raw_video.display.format;
  return space == B_RGB32 || space == B_RGBA32;
}

// False for an unknown muxer name as well as for a codec the muxer refuses or cannot answer for.
bool containerHolds(const media_file_format* fileFormat, AVCodecID id)
{
  const AVOutputFormat* muxer = av_guess_format(fileFormat->short_name, nullptr, nullptr);
  return muxer != nullptr && avformat_query_codec(muxer, id, FF_COMPLIANCE_NORMAL) == 1;
}

} // namespace

status_t get_next_file_format(int32* cookie, media_file_format* format)
{
  if (cookie == nullptr || format == nullptr)
    return B_BAD_VALUE;
  if (media_load_ffmpeg() != B_OK)
    return B_ERROR;
  // With two entries, a cookie of 0 gives AVI and becomes 1, then 1 gives QuickTime and becomes 2,
  // which ends the list. A negative cookie ends it at once.
  while (*cookie >= 0 && *cookie < static_cast<int32>(std::size(kFileFormats))) {
    // Advanced before the check, so a skipped entry is not tried again.
    const FileFormatEntry& entry = kFileFormats[(*cookie)++];
    if (av_guess_format(entry.muxer, nullptr, nullptr) == nullptr)
      continue;
    std::memset(format, 0, sizeof(*format));
    format->capabilities = B_WRITABLE | B_KNOWS_ENCODED_VIDEO;
    format->family = entry.family;
    format->version = 100;
    copyText(format->mime_type, entry.mimeType);
    copyText(format->pretty_name, entry.prettyName);
    copyText(format->short_name, entry.muxer);
    copyText(format->file_extension, entry.extension);
    return B_OK;
  }
  return B_BAD_INDEX;
}

status_t get_next_encoder(int32* cookie, const media_file_format* fileFormat,
                          const media_format* input, media_format* output,
                          media_codec_info* codec)
{
  if (cookie == nullptr || fileFormat == nullptr || input == nullptr || output == nullptr ||
      codec == nullptr)
    return B_BAD_VALUE;
  if (!takesRawRGB32(input))
    return B_BAD_TYPE;
  if (media_load_ffmpeg() != B_OK)
    return B_ERROR;
  while (*cookie >= 0 && *cookie < static_cast<int32>(std::size(kEncoders))) {
    const EncoderEntry& entry = kEncoders[(*cookie)++];
    const AVCodec* encoder = avcodec_find_encoder(entry.id);
    if (encoder == nullptr || !containerHolds(fileFormat, entry.id))
      continue;
    // Cleared only once an encoder is found: at the end of the list *codec and *output keep what
    // they held. Clearing also sets sub_id and the bit rates to 0.
    std::memset(codec, 0, sizeof(*codec));
    copyText(codec->pretty_name, entry.prettyName);
    copyText(codec->short_name, encoder->name);
    codec->id = entry.id;
    std::memset(output, 0, sizeof(*output));
    output->type = B_MEDIA_ENCODED_VIDEO;
    // The encoded format carries the raw one along unchanged, size and rate included.
    output->u.encoded_video.output = input->u.raw_video;
    output->u.encoded_video.encoding = static_cast<uint32>(entry.id);
    return B_OK;
  }
  return B_BAD_INDEX;
}
