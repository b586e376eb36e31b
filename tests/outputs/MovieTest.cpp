// The movie writer: the movie file it leaves, as ffprobe and ffmpeg see it, and the
// statuses of BitmapMovie.
#include "BitmapMovie.h"
#include "Bitmap.h"
#include "OutputTestSupport.h"
#include "TXOPWindow.h"
#include "TXOPWindowConfiguration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Gives each case its own temporary directory, writes movies there by one of two routes and
// examines them after they are closed. writeMovie() takes the route through the add-on: configure,
// open, output frames, close. The status, quality and encoder cases drive BitmapMovie directly,
// with formats from rawVideo(), aviFormat() and aviEncoders(). Decoded pictures are compared by
// signal-to-noise ratio, because lossy encoders do not give the same bytes back. The MediaKit
// cases write nothing and only query the format, encoder and quality functions.
class MovieTest : public ::testing::Test {
protected:
  // The process id and the test's name make the directory unique, so tests running at the same
  // time do not meet in one place.
  void SetUp() override
  {
    dir = fs::temp_directory_path() /
          ("trovix-movie-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  // GoogleTest calls this after a failed assertion in the test body too, so movies do not pile up.
  void TearDown() override { fs::remove_all(dir); }

  // Only joins the names; the file need not exist yet.
  std::string path(const char* name) const { return (dir / name).string(); }

  // Writes `count` test frames through the add-on; returns the frames.
  std::vector<std::vector<uint8>> writeMovie(const std::string& file, int count, double fps)
  {
    TXOPWindow output;
    std::unique_ptr<TrovixAddOnConfiguration> config(output.newConfigurationInstance());
    // PREFER 0 selects 320 by 200, the size the stream test expects.
    config->ReplaceInt32("PREFER", 0);
    config->ReplaceString("FILENAME", file.c_str());
    config->ReplaceDouble("FRAMESPERSECOND", fps);
    // The configuration is set before open() and the layer's construction, and config keeps
    // ownership until the movie is closed.
    output.setCurrentConfiguration(config.get());
    EXPECT_TRUE(output.open());
    VisualLayer frame(output);
    std::vector<std::vector<uint8>> frames;
    for (int i = 0; i < count; i++) {
      fillTestFrame(frame, i);
      EXPECT_TRUE(output.outputThis(&frame)) << "frame " << i;
      // The layer is reused for the next frame, so its pixels are copied out now for later
      // comparison.
      frames.push_back(frame.toRGB24());
    }
    EXPECT_TRUE(output.close());
    return frames;
  }

  // One decoded frame as packed red, green, blue bytes.
  static std::string decodeFrame(const std::string& file, int index)
  {
    // The index counts from 0. The backslash reaches ffmpeg and keeps the comma inside eq(); a
    // bare comma would start another filter. The final dash sends the raw pixels to standard
    // output, so the result has width * height * 3 bytes, 192000 for 320 by 200.
    return runCommand("ffmpeg -v error -i '" + file + "' -vf 'select=eq(n\\," +
                      std::to_string(index) +
                      ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -")
        .output;
  }

  // Set by SetUp() and removed with everything in it by TearDown().
  fs::path dir;
};

media_format rawVideo(int w, int h, float fps)
{
  media_format format;
  // Fields not set below stay zero.
  std::memset(&format, 0, sizeof(format));
  format.type = B_MEDIA_RAW_VIDEO;
  format.u.raw_video.field_rate = fps;
  format.u.raw_video.display.format = B_RGB32;
  format.u.raw_video.display.line_width = w;
  format.u.raw_video.display.line_count = h;
  // B_RGB32 takes four bytes a pixel, so a 352-pixel row has 1408 bytes.
  format.u.raw_video.display.bytes_per_row = 4 * w;
  return format;
}

media_file_format aviFormat()
{
  media_file_format format{};
  int32 cookie = 0;
  // The call advances the cookie itself, so the body is empty. The loop ends at the AVI entry or
  // at the end of the list; AviComesWithMjpegFirst checks that it was the former.
  while (get_next_file_format(&cookie, &format) == B_OK && format.family != B_AVI_FORMAT_FAMILY) {
  }
  return format;
}

// Keeps the order in which the encoders are offered, so at(0) elsewhere means mjpeg. The 32 by 32
// format serves only for asking; callers use the encoders at other sizes.
std::vector<media_codec_info> aviEncoders()
{
  std::vector<media_codec_info> codecs;
  const media_file_format avi = aviFormat();
  const media_format raw = rawVideo(32, 32, 10);
  media_format encoded;
  media_codec_info codec;
  int32 cookie = 0;
  while (get_next_encoder(&cookie, &avi, &raw, &encoded, &codec) == B_OK)
    codecs.push_back(codec);
  return codecs;
}

} // namespace

TEST_F(MovieTest, FiveFramesMakeOneVideoStreamAtTheConfiguredRate)
{
  const std::string file = path("five.avi");
  const auto frames = writeMovie(file, 5, 25.0);

  // With -count_frames ffprobe decodes the stream and counts, so nb_read_frames does not rest on a
  // number in the header.
  const CommandResult probe =
      runCommand("ffprobe -v error -count_frames -show_entries "
                 "stream=index,codec_type,codec_name,width,height,r_frame_rate,nb_read_frames "
                 "-of default=nw=1 '" + file + "'");
  ASSERT_EQ(probe.status, 0) << probe.output;
  auto fields = parseFields(probe.output, '=');
  EXPECT_EQ(fields["index"], "0");
  EXPECT_EQ(probe.output.find("index=1"), std::string::npos) << "more than one stream";
  EXPECT_EQ(fields["codec_type"], "video");
  EXPECT_EQ(fields["codec_name"], "mjpeg");
  EXPECT_EQ(fields["width"], "320");
  EXPECT_EQ(fields["height"], "200");
  // ffprobe gives the rate as a fraction, so 25.0 reads "25/1".
  EXPECT_EQ(fields["r_frame_rate"], "25/1");
  EXPECT_EQ(fields["nb_read_frames"], "5");

  // Checking both the first and the last frame also catches a movie whose frames are shifted or
  // repeated.
  for (int index : {0, 4}) {
    const std::string decoded = decodeFrame(file, index);
    // Equal sizes are asserted first, because the comparison goes pixel by pixel.
    ASSERT_EQ(decoded.size(), frames[index].size()) << "frame " << index;
    EXPECT_GE(psnr(decoded, frames[index]), 30.0) << "frame " << index;
  }
}

TEST_F(MovieTest, EveryMjpegFrameIsAKeyFrame)
{
  const std::string file = path("keys.avi");
  writeMovie(file, 4, 20.0);
  const CommandResult packets =
      runCommand("ffprobe -v error -select_streams v -show_entries packet=flags -of csv=p=0 '" +
                 file + "'");
  ASSERT_EQ(packets.status, 0);
  std::istringstream lines(packets.output);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // ffprobe prints one line of flags per packet, and a leading K marks a key frame.
    EXPECT_EQ(line.substr(0, 1), "K") << "packet " << count;
    count++;
  }
  // Without this count, empty output would pass, as the loop would check nothing.
  EXPECT_EQ(count, 4);
}

TEST_F(MovieTest, UnwritableFileNameMakesOpenFalse)
{
  // None of the three named paths depends on permissions, so they fail for root as well.
  const std::string unwritable[] = {
    "/nonexistent-trovix-dir/movie.avi", // no such directory
    "/etc/passwd/movie.avi",             // a file where a directory should be
    dir.string(),                        // a directory
    "",                                  // no name
  };
  for (const std::string& name : unwritable) {
    TXOPWindow output;
    std::unique_ptr<TrovixAddOnConfiguration> config(output.newConfigurationInstance());
    config->ReplaceInt32("PREFER", 0);
    config->ReplaceString("FILENAME", name.c_str());
    output.setCurrentConfiguration(config.get());
    EXPECT_FALSE(output.open()) << name;
    VisualLayer frame(output);
    EXPECT_FALSE(output.outputThis(&frame)) << name;
    // close() answers true even though open() failed, while outputThis() must refuse the frame.
    EXPECT_TRUE(output.close()) << name;
  }
  // The attempt to open the directory itself as a movie must leave it in place.
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(MovieTest, NewConfigurationHoldsTheDefaults)
{
  TXOPWindow output;
  std::unique_ptr<TrovixAddOnConfiguration> config(output.newConfigurationInstance());
  output.setCurrentConfiguration(config.get());
  EXPECT_STREQ(config->getAddOnName(), "Bitmap writer");
  EXPECT_EQ(output.getWidth(), 352);
  EXPECT_EQ(output.getHeight(), 288);
  EXPECT_EQ(output.getFramesPerSecond(), 20.0);
  EXPECT_EQ(config->FindDouble("QUALITY", 0), 60.0);
  EXPECT_STREQ(config->FindString("FILENAME", 0), "/boot/test.avi");
  BMessage resolution;
  ASSERT_EQ(config->FindMessage("RESOLUTION", &resolution), B_OK);
  EXPECT_EQ(resolution.what, 0u);
  EXPECT_STREQ(resolution.FindString("POSSIBILITY1"), "320*200");
  EXPECT_STREQ(resolution.FindString("POSSIBILITY5"), "1024*768");
  // The index counts from 0 and the labels from 1, so 1 means the second label, in line with the
  // default of 352 by 288.
  EXPECT_EQ(resolution.FindInt32("SELECTEDINDEX"), 1);
  EXPECT_STREQ(resolution.FindString("CLASSTYPE"), "ENUM");

  // Values outside 0 to 4 fall back to 800 by 600, the same size as 3.
  struct {
    int32 prefer;
    int width;
    int height;
  } sizes[] = {{0, 320, 200}, {1, 352, 288}, {2, 640, 480}, {3, 800, 600},
               {4, 1024, 768}, {5, 800, 600}, {-1, 800, 600}};
  for (const auto& size : sizes) {
    // The configuration is not set again after the change, so the size getters must read its
    // present values.
    config->ReplaceInt32("PREFER", size.prefer);
    EXPECT_EQ(output.getWidth(), size.width) << size.prefer;
    EXPECT_EQ(output.getHeight(), size.height) << size.prefer;
  }
}

TEST_F(MovieTest, WriteFrameStatuses)
{
  BitmapMovie movie(352, 288, B_RGB32);
  // BRect edges are inclusive: 0 to 351 is 352 pixels wide.
  BBitmap matching(BRect(0, 0, 351, 287), B_RGB32);
  // A null bitmap is B_BAD_VALUE even before a file exists, so that check comes ahead of the one
  // for an open file.
  EXPECT_EQ(movie.WriteFrame(nullptr, false), B_BAD_VALUE);
  EXPECT_EQ(movie.WriteFrame(&matching, false), B_NO_INIT);

  const media_file_format avi = aviFormat();
  const media_format raw = rawVideo(352, 288, 20);
  const media_codec_info codec = aviEncoders().at(0);
  entry_ref ref;
  ASSERT_EQ(get_ref_for_path(path("status.avi").c_str(), &ref), B_OK);
  ASSERT_EQ(movie.CreateFile(ref, avi, raw, codec, 60), B_OK);

  BBitmap smaller(BRect(0, 0, 319, 199), B_RGB32);
  // Same size as the movie but another colour space, which must be refused just as a wrong size
  // is.
  BBitmap otherSpace(BRect(0, 0, 351, 287), B_RGB24);
  EXPECT_EQ(movie.WriteFrame(nullptr, false), B_BAD_VALUE);
  EXPECT_EQ(movie.WriteFrame(&smaller, false), B_MISMATCHED_VALUES);
  EXPECT_EQ(movie.WriteFrame(&otherSpace, false), B_MISMATCHED_VALUES);
  // The header goes out with the first frame only; a second commit would fail.
  EXPECT_EQ(movie.WriteFrame(&matching, false), B_OK);
  EXPECT_EQ(movie.WriteFrame(&matching, true), B_OK);
  // The refused bitmaps above leave no trace in the track: only the two accepted frames count.
  EXPECT_EQ(movie.GetTrack()->CountFrames(), 2);
  EXPECT_EQ(movie.CloseFile(), B_OK);
  EXPECT_EQ(movie.WriteFrame(&matching, false), B_NO_INIT);
  // Closing a second time is harmless and still B_OK, whereas writing after the close is not.
  EXPECT_EQ(movie.CloseFile(), B_OK);

  const CommandResult probe = runCommand(
      "ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 '" +
      path("status.avi") + "'");
  EXPECT_EQ(probe.output, "2\n");
}

TEST_F(MovieTest, QualityReachesTheTrackWhenNotNegative)
{
  // A negative quality leaves the track's 60 alone, 0 is a real setting, and 250 is cut to 100.
  const struct {
    float given;
    float kept;
  } cases[] = {{-1.0f, 60.0f}, {0.0f, 0.0f}, {85.0f, 85.0f}, {250.0f, 100.0f}};
  for (const auto& c : cases) {
    BitmapMovie movie(64, 48, B_RGB32);
    entry_ref ref;
    ASSERT_EQ(get_ref_for_path(path("quality.avi").c_str(), &ref), B_OK);
    ASSERT_EQ(movie.CreateFile(ref, aviFormat(), rawVideo(64, 48, 10), aviEncoders().at(0), c.given),
              B_OK);
    // Starts at a value no case expects, so a GetQuality() that wrote nothing would fail.
    float quality = -5;
    movie.GetTrack()->GetQuality(&quality);
    EXPECT_EQ(quality, c.kept) << c.given;
  }
}

TEST(MediaKit, QualityMapsOntoTheQuantiserScale)
{
  // The scale runs backwards, from 31 for the worst to 1 for the best, and input outside 0 to 100
  // is clamped. It is not a straight line: that would put quality 60 at 13, not 4.
  const struct {
    float quality;
    int qscale;
  } cases[] = {{100, 1}, {60, 4}, {50, 6}, {0, 31}, {-3, 31}, {400, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(media_qscale_for_quality(c.quality), c.qscale) << c.quality;
}

TEST(MediaKit, AviComesWithMjpegFirst)
{
  const media_file_format avi = aviFormat();
  EXPECT_EQ(avi.family, B_AVI_FORMAT_FAMILY);
  EXPECT_STREQ(avi.short_name, "avi");
  const auto codecs = aviEncoders();
  ASSERT_EQ(codecs.size(), 3u);
  EXPECT_STREQ(codecs[0].short_name, "mjpeg");
  EXPECT_STREQ(codecs[1].short_name, "mpeg4");
  EXPECT_STREQ(codecs[2].short_name, "ffv1");

  media_format notRaw;
  std::memset(&notRaw, 0, sizeof(notRaw));
  media_format out;
  media_codec_info codec;
  int32 cookie = 0;
  // The cookie is at the start, so the refusal comes from the format, not from the end of the
  // list.
  EXPECT_EQ(get_next_encoder(&cookie, &avi, &notRaw, &out, &codec), B_BAD_TYPE);
  media_file_format format;
  // Far past the last entry, which must give an error instead of a format.
  cookie = 99;
  EXPECT_EQ(get_next_file_format(&cookie, &format), B_BAD_INDEX);
}

// Every offered encoder writes a movie that ffmpeg reads back, frame for frame.
TEST_F(MovieTest, EveryEncoderWritesAReadableMovie)
{
  for (const media_codec_info& codec : aviEncoders()) {
    const std::string file = path((std::string(codec.short_name) + ".avi").c_str());
    entry_ref ref;
    ASSERT_EQ(get_ref_for_path(file.c_str(), &ref), B_OK);
    BitmapMovie movie(160, 100, B_RGB32);
    ASSERT_EQ(movie.CreateFile(ref, aviFormat(), rawVideo(160, 100, 10), codec, 90), B_OK);
    VisualLayer frame;
    // Must match the movie's 160 by 100, or WriteFrame() would answer B_MISMATCHED_VALUES.
    frame.setSize(160, 100);
    std::vector<uint8> last;
    for (int i = 0; i < 6; i++) {
      fillTestFrame(frame, i);
      std::unique_ptr<BBitmap> picture(frame.instantiateBitmap());
      // The flag is true for frames 0 and 3, so each encoder is tried with both values.
      EXPECT_EQ(movie.WriteFrame(picture.get(), i % 3 == 0), B_OK);
      // After the loop this holds frame 5, the one decoded for the comparison below.
      last = frame.toRGB24();
    }
    EXPECT_EQ(movie.CloseFile(), B_OK);
    const CommandResult probe = runCommand(
        "ffprobe -v error -count_frames -show_entries stream=codec_name,nb_read_frames "
        "-of default=nw=1 '" + file + "'");
    auto fields = parseFields(probe.output, '=');
    EXPECT_EQ(fields["codec_name"], codec.short_name);
    EXPECT_EQ(fields["nb_read_frames"], "6") << codec.short_name;
    EXPECT_GE(psnr(decodeFrame(file, 5), last), 30.0) << codec.short_name;
  }
}

TEST_F(MovieTest, FailedCreateLeavesNoFile)
{
  BitmapMovie movie(64, 48, B_RGB32);
  media_codec_info unknown{};
  unknown.id = 0; // no encoder
  entry_ref ref;
  ASSERT_EQ(get_ref_for_path(path("none.avi").c_str(), &ref), B_OK);
  EXPECT_EQ(movie.CreateFile(ref, aviFormat(), rawVideo(64, 48, 10), unknown, 60), B_ERROR);
  EXPECT_FALSE(fs::exists(path("none.avi")));
  BBitmap picture(BRect(0, 0, 63, 47), B_RGB32);
  // A failed CreateFile() leaves the movie as if none had been tried: even a matching bitmap gets
  // B_NO_INIT.
  EXPECT_EQ(movie.WriteFrame(&picture, false), B_NO_INIT);
}
