// Encoding speed of the movie writer: 640 x 480 frames through BitmapMovie into an AVI
// file, for each encoder the media kit offers. items_per_second is frames per second.
#include "Bitmap.h"
#include "BitmapMovie.h"
#include "Color.h"
#include "VisualLayer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

media_format rawVideo()
{
  media_format format;
  // Clears the whole structure, union included, so that fields not set below are zero and not
  // indeterminate.
  std::memset(&format, 0, sizeof(format));
  format.type = B_MEDIA_RAW_VIDEO;
  format.u.raw_video.field_rate = 25;
  format.u.raw_video.display.format = B_RGB32;
  format.u.raw_video.display.line_width = kWidth;
  format.u.raw_video.display.line_count = kHeight;
  // Four bytes per B_RGB32 pixel without padding: 4 * 640 = 2560.
  format.u.raw_video.display.bytes_per_row = 4 * kWidth;
  return format;
}

// A moving gradient, so that frames differ as they do in a demo.
std::vector<std::unique_ptr<BBitmap>> makeFrames(int count)
{
  std::vector<std::unique_ptr<BBitmap>> frames;
  VisualLayer layer;
  layer.setSize(kWidth, kHeight);
  for (int i = 0; i < count; i++) {
    layer.resetStream();
    // nextPut takes no position, so the pixels must come row by row from the top left. Red moves 8
    // pixels per frame and wraps at 640 (x = 632 in frame 1 gives 0); blue alternates between 0.5
    // and 1.0 like a chessboard.
    for (int y = 0; y < kHeight; y++)
      for (int x = 0; x < kWidth; x++)
        layer.nextPut(Color(double((x + 8 * i) % kWidth) / kWidth, double(y) / kHeight,
                            0.5 + 0.5 * ((x ^ y) & 1), 0));
    frames.emplace_back(layer.instantiateBitmap());
  }
  return frames;
}

void encode(benchmark::State& state, int encoderIndex, float quality)
{
  media_file_format avi{};
  int32 cookie = 0;
  // The condition does the work: the loop ends at the AVI entry, which stays in avi, or when the
  // list runs out.
  while (get_next_file_format(&cookie, &avi) == B_OK && avi.family != B_AVI_FORMAT_FAMILY) {
  }
  const media_format raw = rawVideo();
  media_format encoded;
  media_codec_info codec{};
  // The cookie holds the place in a listing, so the encoder listing needs it back at 0.
  cookie = 0;
  // Index 2 makes three calls, each overwriting codec, so the third encoder remains.
  for (int i = 0; i <= encoderIndex; i++)
    get_next_encoder(&cookie, &avi, &raw, &encoded, &codec);
  state.SetLabel(codec.short_name);

  // Drawn before the timed loop, so just WriteFrame is measured. The loop cycles through them:
  // iteration 16 takes frame 0 again.
  const auto frames = makeFrames(16);
  const std::string file =
      (std::filesystem::temp_directory_path() / "trovix-bench-movie.avi").string();
  entry_ref ref;
  get_ref_for_path(file.c_str(), &ref);
  BitmapMovie movie(kWidth, kHeight, B_RGB32);
  if (movie.CreateFile(ref, avi, raw, codec, quality) != B_OK) {
    state.SkipWithError("cannot create the movie");
    return;
  }
  size_t n = 0;
  for (auto _ : state)
    movie.WriteFrame(frames[n++ % frames.size()].get(), false);
  movie.CloseFile();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  std::filesystem::remove(file);
}

} // namespace

// The number before the quality is a position in the encoder listing, so these names hold only
// while that order does; the label shows the codec that really ran.
BENCHMARK_CAPTURE(encode, mjpeg_q60, 0, 60.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, mjpeg_q90, 0, 90.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, mpeg4_q60, 1, 60.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encode, ffv1, 2, 60.0f)->Unit(benchmark::kMillisecond);
