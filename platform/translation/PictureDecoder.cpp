#include "PictureDecoder.h"

#include "Bitmap.h"
#include "DataIO.h"
#include "FFmpegSupport.h"
#include "PictureFormats.h"
#include "TranslationDefs.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <climits>
#include <cstring>

namespace {

AVCodecID codecFor(PictureFormat format)
{
  switch (format) {
  case PictureFormat::Png: return AV_CODEC_ID_PNG;
  case PictureFormat::Jpeg: return AV_CODEC_ID_MJPEG;
  case PictureFormat::Gif: return AV_CODEC_ID_GIF;
  case PictureFormat::Bmp: return AV_CODEC_ID_BMP;
  case PictureFormat::Tiff: return AV_CODEC_ID_TIFF;
  case PictureFormat::Pbm: return AV_CODEC_ID_PBM;
  case PictureFormat::Pgm: return AV_CODEC_ID_PGM;
  case PictureFormat::Ppm: return AV_CODEC_ID_PPM;
  case PictureFormat::Pam: return AV_CODEC_ID_PAM;
  case PictureFormat::Tga: return AV_CODEC_ID_TARGA;
  case PictureFormat::Unknown: break;
  }
  return AV_CODEC_ID_NONE;
}

// What the decoder of one picture may do, and what it met beyond its own errors.
struct DecodeState {
  PictureLimits limits;
  bool tooLarge = false;
};

// A frame within the side limit; the pixel limit is the decoder's max_pixels, which it
// checks (and logs) before allocating anything of the picture's size. The frame starts
// zeroed: a decoder that stops early in damaged data leaves rows unwritten, which must
// not show whatever the memory held before.
int getBuffer(AVCodecContext* context, AVFrame* frame, int flags)
{
  auto* state = static_cast<DecodeState*>(context->opaque);
  if (frame->width > state->limits.maxSide || frame->height > state->limits.maxSide) {
    state->tooLarge = true;
    return AVERROR(EINVAL);
  }
  const int result = avcodec_default_get_buffer2(context, frame, flags);
  for (int i = 0; result >= 0 && i < AV_NUM_DATA_POINTERS && frame->buf[i] != nullptr; i++)
    std::memset(frame->buf[i]->data, 0, frame->buf[i]->size);
  return result;
}

// The size check of libavutil's image functions says so in its log, with the decoder's
// context; a refusal that follows is for the size.
void noteSizeRefusal(void* state, void*, int level, const char* format)
{
  if (level <= AV_LOG_ERROR && std::strncmp(format, "Picture size", 12) == 0)
    static_cast<DecodeState*>(state)->tooLarge = true;
}

// Decodes the one picture in `data` (with AV_INPUT_BUFFER_PADDING_SIZE zero bytes after
// `size`). Status: B_OK with the frame, or why not.
status_t decodeFrame(AVCodecID id, uint8* data, size_t size, const PictureLimits& limits, FramePtr& frame)
{
  if (media_load_ffmpeg(FFMPEG_AVCODEC) != B_OK)
    return B_ERROR;
  DecodeState state{limits};
  FFmpegLogCapture quiet(noteSizeRefusal, &state);
  const AVCodec* codec = avcodec_find_decoder(id);
  CodecContextPtr context(codec ? avcodec_alloc_context3(codec) : nullptr);
  PacketPtr packet(av_packet_alloc());
  frame.reset(av_frame_alloc());
  if (!context || !packet || !frame)
    return codec ? status_t(B_NO_MEMORY) : status_t(B_NO_TRANSLATOR);
  context->max_pixels = limits.maxPixels;
  context->thread_count = 1;
  context->opaque = &state;
  context->get_buffer2 = getBuffer;
  if (avcodec_open2(context.get(), codec, nullptr) < 0)
    return B_NO_MEMORY;

  // The packet borrows the bytes, which outlive it, the context and the frame.
  packet->buf = av_buffer_create(data, int(size) + AV_INPUT_BUFFER_PADDING_SIZE, [](void*, uint8_t*) {}, nullptr,
                                 AV_BUFFER_FLAG_READONLY);
  if (packet->buf == nullptr)
    return B_NO_MEMORY;
  packet->data = data;
  packet->size = int(size);
  packet->flags = AV_PKT_FLAG_KEY;
  int result = avcodec_send_packet(context.get(), packet.get());
  if (result >= 0)
    result = avcodec_send_packet(context.get(), nullptr);
  if (result >= 0 || result == AVERROR_EOF)
    result = avcodec_receive_frame(context.get(), frame.get());
  if (result >= 0 && frame->width >= 1 && frame->height >= 1)
    return B_OK;
  frame.reset();
  if (state.tooLarge)
    return B_TRANSLATION_TOO_LARGE;
  return result == AVERROR(ENOMEM) ? status_t(B_NO_MEMORY) : status_t(B_ILLEGAL_DATA);
}

// How the decoded samples become bytes of the picture.
enum class Layout { Grey, GreyAlpha, Rgb, Rgba };

color_space spaceFor(Layout layout)
{
  return layout == Layout::Grey ? B_GRAY8 : layout == Layout::Rgb ? B_RGB32 : B_RGBA32;
}

// How samples of fewer than 8 bits are stretched to 0..255: their bits repeated (5 bits
// abcde: abcdeabc), or for TGA, v × 255 / 31 rounded down; the two differ by at most 1.
enum class Stretch { Repeat, Divide };

// One sample as 8 bits: deeper ones keep their high bits.
uint8 toByte(uint32 v, int depth, Stretch stretch)
{
  if (depth >= 8)
    return uint8(v >> (depth - 8));
  const uint32 top = (1u << depth) - 1;
  if (stretch == Stretch::Divide)
    return uint8(v * 255 / top);
  uint32 byte = 0;
  for (int filled = 0; filled < 8; filled += depth)
    byte = byte << depth | v;
  return uint8(byte >> ((8 + depth - 1) / depth * depth - 8));
}

// Writes one pixel of the picture: grey, or red, green, blue, and alpha (255: opaque).
void putPixel(uint8* out, Layout layout, uint8 r, uint8 g, uint8 b, uint8 a)
{
  if (layout == Layout::Grey) {
    out[0] = r;
    return;
  }
  out[0] = b; // blue, green, red, alpha
  out[1] = g;
  out[2] = r;
  out[3] = a;
}

std::unique_ptr<BBitmap> newPicture(const AVFrame& frame, Layout layout)
{
  auto bitmap = std::make_unique<BBitmap>(BRect(0, 0, float(frame.width - 1), float(frame.height - 1)),
                                          spaceFor(layout));
  return bitmap->IsValid() ? std::move(bitmap) : nullptr;
}

// A palette picture: an index byte a pixel, the colours (native 32-bit ARGB) in data[1].
// It has transparency when a colour that it uses has.
std::unique_ptr<BBitmap> fromPalette(const AVFrame& frame)
{
  const uint32* palette = reinterpret_cast<const uint32*>(frame.data[1]);
  bool used[256] = {};
  for (int y = 0; y < frame.height; y++)
    for (int x = 0; x < frame.width; x++)
      used[frame.data[0][ptrdiff_t(y) * frame.linesize[0] + x]] = true;
  bool alpha = false;
  for (int i = 0; i < 256; i++)
    alpha = alpha || (used[i] && (palette[i] >> 24) != 0xff);
  const Layout layout = alpha ? Layout::Rgba : Layout::Rgb;
  auto bitmap = newPicture(frame, layout);
  if (!bitmap)
    return nullptr;
  for (int y = 0; y < frame.height; y++) {
    const uint8* in = frame.data[0] + ptrdiff_t(y) * frame.linesize[0];
    uint8* out = static_cast<uint8*>(bitmap->Bits()) + ptrdiff_t(y) * bitmap->BytesPerRow();
    for (int x = 0; x < frame.width; x++, out += 4) {
      const uint32 c = palette[in[x]];
      putPixel(out, layout, uint8(c >> 16), uint8(c >> 8), uint8(c), uint8(c >> 24));
    }
  }
  return bitmap;
}

// Grey or RGB samples of any depth and packing that libavutil describes: read component
// by component, a row at a time.
std::unique_ptr<BBitmap> fromSamples(const AVFrame& frame, const AVPixFmtDescriptor& desc, Stretch stretch)
{
  const bool rgb = desc.flags & AV_PIX_FMT_FLAG_RGB;
  const bool alpha = desc.flags & AV_PIX_FMT_FLAG_ALPHA;
  const Layout layout = rgb ? (alpha ? Layout::Rgba : Layout::Rgb) : (alpha ? Layout::GreyAlpha : Layout::Grey);
  auto bitmap = newPicture(frame, layout);
  if (!bitmap)
    return nullptr;
  const int colours = rgb ? 3 : 1;
  const bool whiteIsZero = frame.format == AV_PIX_FMT_MONOWHITE;
  std::vector<uint16_t> samples[4];
  const uint8* planes[4] = {frame.data[0], frame.data[1], frame.data[2], frame.data[3]};
  for (int y = 0; y < frame.height; y++) {
    for (int c = 0; c < colours + (alpha ? 1 : 0); c++) {
      samples[c].resize(size_t(frame.width));
      av_read_image_line2(samples[c].data(), planes, frame.linesize, &desc, 0, y, c, frame.width, 0, 2);
    }
    uint8* out = static_cast<uint8*>(bitmap->Bits()) + ptrdiff_t(y) * bitmap->BytesPerRow();
    for (int x = 0; x < frame.width; x++) {
      auto sample = [&](int c) { return toByte(samples[c][size_t(x)], desc.comp[c].depth, stretch); };
      uint8 r = sample(0);
      if (whiteIsZero)
        r = uint8(255 - r);
      const uint8 g = rgb ? sample(1) : r, b = rgb ? sample(2) : r;
      const uint8 a = alpha ? sample(colours) : 255;
      putPixel(out, layout, r, g, b, a);
      out += layout == Layout::Grey ? 1 : 4;
    }
  }
  return bitmap;
}

// Everything else (YUV from JPEG, planar, floating point, ...): converted by libswscale.
// A JPEG has no transparency: the fourth channel of one in CMYK comes out as an opaque
// alpha channel, which is left out.
std::unique_ptr<BBitmap> fromOtherSamples(const AVFrame& frame, const AVPixFmtDescriptor& desc, bool keepAlpha)
{
  const bool alpha = keepAlpha && (desc.flags & AV_PIX_FMT_FLAG_ALPHA);
  const bool grey = desc.nb_components - (alpha ? 1 : 0) == 1;
  const Layout layout = grey && !alpha ? Layout::Grey : alpha ? Layout::Rgba : Layout::Rgb;
  const AVPixelFormat target = layout == Layout::Grey ? AV_PIX_FMT_GRAY8 : layout == Layout::Rgba ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR0;
  // Chroma at full resolution, interpolated bilinearly between its samples.
  const int flags = SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP | SWS_BITEXACT;
  ScalerPtr scaler(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                                  frame.height, target, flags, nullptr, nullptr, nullptr));
  if (!scaler)
    return nullptr;
  if (!(desc.flags & AV_PIX_FMT_FLAG_RGB) && desc.nb_components >= 3) {
    // YUV: the range and matrix that the decoder found (JPEG: full range, BT.601).
    const int* matrix = sws_getCoefficients(frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
    sws_setColorspaceDetails(scaler.get(), matrix, frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0, matrix, 1, 0,
                             1 << 16, 1 << 16);
  }
  auto bitmap = newPicture(frame, layout);
  if (!bitmap)
    return nullptr;
  uint8* planes[4] = {static_cast<uint8*>(bitmap->Bits()), nullptr, nullptr, nullptr};
  int strides[4] = {int(bitmap->BytesPerRow()), 0, 0, 0};
  sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
  if (layout == Layout::Rgb)
    for (int y = 0; y < frame.height; y++) {
      uint8* row = planes[0] + ptrdiff_t(y) * strides[0];
      for (int x = 0; x < frame.width; x++)
        row[4 * x + 3] = 255;
    }
  return bitmap;
}

// GIF pixels that show nothing are transparent black, whatever colour the decoder gave.
void blackenTransparent(BBitmap& bitmap)
{
  if (bitmap.ColorSpace() != B_RGBA32)
    return;
  const BRect bounds = bitmap.Bounds();
  for (int32 y = 0; y <= bounds.IntegerHeight(); y++) {
    uint8* row = static_cast<uint8*>(bitmap.Bits()) + ptrdiff_t(y) * bitmap.BytesPerRow();
    for (int32 x = 0; x <= bounds.IntegerWidth(); x++)
      if (row[4 * x + 3] == 0)
        std::memset(row + 4 * x, 0, 4);
  }
}

std::unique_ptr<BBitmap> toBitmap(const AVFrame& frame, PictureFormat format, status_t& status)
{
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
  status = B_NO_MEMORY;
  if (desc == nullptr) {
    status = B_ILLEGAL_DATA;
    return nullptr;
  }
  const bool plainSamples = !(desc->flags & (AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_HWACCEL)) &&
                            ((desc->flags & AV_PIX_FMT_FLAG_RGB) || desc->nb_components <= 2) &&
                            std::strncmp(desc->name, "xyz", 3) != 0;
  std::unique_ptr<BBitmap> bitmap;
  if (desc->flags & AV_PIX_FMT_FLAG_PAL)
    bitmap = fromPalette(frame);
  else if (plainSamples)
    bitmap = fromSamples(frame, *desc, format == PictureFormat::Tga ? Stretch::Divide : Stretch::Repeat);
  else
    bitmap = fromOtherSamples(frame, *desc, format != PictureFormat::Jpeg);
  if (bitmap && format == PictureFormat::Gif)
    blackenTransparent(*bitmap);
  if (bitmap)
    status = B_OK;
  return bitmap;
}

} // namespace

status_t readWholeStream(BPositionIO& source, std::vector<uint8>& data)
{
  data.clear();
  constexpr size_t chunk = 64 * 1024;
  for (;;) {
    const size_t had = data.size();
    if (int64(had) > B_TRANSLATION_MAX_SOURCE_SIZE)
      return B_TRANSLATION_TOO_LARGE;
    data.resize(had + chunk);
    const ssize_t n = source.Read(data.data() + had, chunk);
    if (n < 0) {
      data.clear();
      return status_t(n);
    }
    data.resize(had + size_t(n));
    if (n == 0)
      return B_OK;
  }
}

status_t decodePicture(std::vector<uint8>& data, std::unique_ptr<BBitmap>& picture, const PictureLimits& limits)
{
  picture.reset();
  const PictureFormat format = identifyPicture(data.data(), data.size());
  if (format == PictureFormat::Unknown)
    return B_NO_TRANSLATOR;
  if (format == PictureFormat::Bmp)
    alignBmpPixels(data);
  if (data.size() > size_t(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
    return B_TRANSLATION_TOO_LARGE;
  const size_t size = data.size();
  const status_t checked = format == PictureFormat::Png    ? checkPngInflation(data.data(), size, limits.maxSide, limits.maxPixels)
                           : format == PictureFormat::Tiff ? checkTiffStrips(data.data(), size)
                           : format == PictureFormat::Tga  ? checkTgaRuns(data.data(), size)
                                                           : status_t(B_OK);
  if (checked != B_OK)
    return checked;
  data.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  FramePtr frame;
  status_t status = decodeFrame(codecFor(format), data.data(), size, limits, frame);
  data.resize(size);
  if (status != B_OK)
    return status;
  picture = toBitmap(*frame, format, status);
  return status;
}
