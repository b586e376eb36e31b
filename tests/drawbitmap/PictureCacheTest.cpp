// Decoded pictures are held once per file, however the file is named, and all that are
// held stay within a budget.
#include "BitmapBuffer.h"
#include "BitmapHelpers.h"
#include "PictureCache.h"
#include "TXLRDrawBitmapConfiguration.h"
#include "TranslationDefs.h"

#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own, removed afterwards with everything in it.
class PictureCacheTest : public testing::Test {
protected:
  void SetUp() override
  {
    // Process id and test name together keep tests that run at the same time out of each other's
    // files.
    dir = fs::temp_directory_path() / ("trovix_cache_" + std::to_string(::getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const char* name) const { return (dir / name).string(); }

  // A w × h PNG of one grey level, written anew with the given modification time.
  std::string writeGrey(const char* name, int w, int h, unsigned char level, time_t modified = 1000000000) const
  {
    const std::vector<unsigned char> pixels(size_t(w) * size_t(h), level);
    EXPECT_TRUE(stbi_write_png(path(name).c_str(), w, h, 1, pixels.data(), w));
    // Access and modification time are both set explicitly, so whether a rewritten file counts as
    // changed does not depend on how fast the test runs.
    const timespec times[2] = {{modified, 0}, {modified, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, path(name).c_str(), times, 0), 0);
    return path(name);
  }

  fs::path dir;
};

// The budget counts decoded pixels, one Color each, not the size of the file: an 8 × 4 grey PNG
// costs 32 Colors.
int64 bytesOf(int w, int h) { return int64(w) * h * int64(sizeof(Color)); }

TEST_F(PictureCacheTest, ConfigurationsShowingOneFileShareItsPicture)
{
  PictureCache& cache = PictureCache::instance();
  // The instance is shared by the whole process, so the test measures differences from this value
  // instead of absolute sizes.
  const int64 before = cache.heldBytes();
  const std::string file = writeGrey("grey.png", 8, 4, 200);
  // The directory must exist, or the name "sub/../grey.png" below would not resolve.
  fs::create_directory(dir / "sub");
  fs::create_hard_link(file, path("hard.png"));
  fs::create_symlink(file, path("soft.png"));
  const std::string names[] = {file, path("hard.png"), path("soft.png"), path("sub/../grey.png")};
  std::vector<std::unique_ptr<TXLRDrawBitmapConfiguration>> configurations;
  for (const std::string& name : names) {
    configurations.push_back(std::make_unique<TXLRDrawBitmapConfiguration>("Draw bitmap"));
    configurations.back()->ReplaceString("FILENAME", name.c_str());
    // Loads the picture; the status and the sharing can be checked only after this call.
    configurations.back()->startRendering();
    SCOPED_TRACE(name);
    ASSERT_EQ(configurations.back()->pictureLoadStatus(), B_OK);
    EXPECT_TRUE(configurations.back()->picture.sharesWith(configurations.front()->picture));
  }
  // Four configurations, but the cost of one picture.
  EXPECT_EQ(cache.heldBytes() - before, bytesOf(8, 4));
  expectColor(configurations.back()->picture.get(0.5, 0.5), Color(200 / 255.0, 200 / 255.0, 200 / 255.0, 0));

  // The picture goes with the last configuration that shows it.
  for (size_t i = 0; i + 1 < configurations.size(); i++)
    configurations[i]->endRendering();
  // Three of the four have ended, and the last one alone still keeps the picture held.
  EXPECT_EQ(cache.heldBytes() - before, bytesOf(8, 4));
  configurations.back()->endRendering();
  EXPECT_EQ(cache.heldBytes(), before);
}

// A file written anew is another picture: a configuration that starts now shows the new
// content, one still running keeps the old.
TEST_F(PictureCacheTest, AFileChangedIsReadAgain)
{
  PictureCache cache(int64(1) << 30);
  const std::string file = writeGrey("grey.png", 2, 2, 10, 1000000000);
  BitmapBuffer first, second;
  ASSERT_EQ(cache.load(file.c_str(), first), B_OK);
  // Same name and same dimensions, with a modification time one second later.
  writeGrey("grey.png", 2, 2, 250, 1000000001);
  ASSERT_EQ(cache.load(file.c_str(), second), B_OK);
  EXPECT_FALSE(second.sharesWith(first));
  EXPECT_NEAR(first.get(0, 0).red, 10 / 255.0, 1e-12);
  EXPECT_NEAR(second.get(0, 0).red, 250 / 255.0, 1e-12);
  // Both versions count, because `first` still shows the old one.
  EXPECT_EQ(cache.heldBytes(), 2 * bytesOf(2, 2));
}

TEST_F(PictureCacheTest, PicturesHeldStayWithinTheBudget)
{
  // Room for 256 + 256 + 16 = 528 pixels: two large pictures and the small one, exactly.
  PictureCache cache(2 * bytesOf(16, 16) + bytesOf(4, 4));
  const std::string a = writeGrey("a.png", 16, 16, 1), b = writeGrey("b.png", 16, 16, 2),
                    c = writeGrey("c.png", 16, 16, 3), small = writeGrey("small.png", 4, 4, 4);
  // Held by pointer so that destroying the buffer, and not just clearing it, can be shown to
  // release its picture.
  auto shown = std::make_unique<BitmapBuffer>();
  BitmapBuffer second, third, again, tiny;
  EXPECT_EQ(cache.load(a.c_str(), *shown), B_OK);
  EXPECT_EQ(cache.load(b.c_str(), second), B_OK);
  // A third large picture would bring the total to 768 pixels, over the 528 allowed.
  EXPECT_EQ(cache.load(c.c_str(), third), B_TRANSLATION_OVER_BUDGET);
  EXPECT_FALSE(third.isValid()); // left as it was
  // A picture held already costs nothing more, and a small one still fits.
  EXPECT_EQ(cache.load(a.c_str(), again), B_OK);
  EXPECT_EQ(cache.load(small.c_str(), tiny), B_OK);
  // Filling the budget to the last byte is allowed; only going beyond it is refused.
  EXPECT_EQ(cache.heldBytes(), cache.budget());
  // Released, a picture makes room for another.
  shown.reset();
  EXPECT_EQ(cache.load(c.c_str(), third), B_TRANSLATION_OVER_BUDGET); // `again` still shows a
  again.clear();
  // With both users of a gone, b and the small picture take 272 pixels, and c brings the total
  // back to 528.
  EXPECT_EQ(cache.load(c.c_str(), third), B_OK);
  EXPECT_NEAR(third.get(0, 0).red, 3 / 255.0, 1e-12);
}

TEST_F(PictureCacheTest, FailuresLeaveThePictureAsItWas)
{
  PictureCache cache(int64(1) << 30);
  BitmapBuffer picture;
  ASSERT_EQ(cache.load(writeGrey("grey.png", 2, 2, 77).c_str(), picture), B_OK);
  // An ordinary open of a FIFO for reading waits for a writer, so a cache that tried it would hang
  // here instead of answering.
  ASSERT_EQ(mkfifo(path("fifo.png").c_str(), 0600), 0);
  const struct {
    const char* path;
    status_t status;
  } cases[] = {{nullptr, B_ENTRY_NOT_FOUND}, {"", B_ENTRY_NOT_FOUND}, {"/no/such.png", B_ENTRY_NOT_FOUND},
               {"/dev/zero", B_NOT_A_REGULAR_FILE}};
  // The same buffer goes through every failing load, and its grey level of 77 shows that none of
  // them touched it.
  for (const auto& c : cases) {
    EXPECT_EQ(cache.load(c.path, picture), c.status);
    EXPECT_NEAR(picture.get(0, 0).red, 77 / 255.0, 1e-12);
  }
  EXPECT_EQ(cache.load(path("fifo.png").c_str(), picture), B_NOT_A_REGULAR_FILE);
  // Failed loads add nothing to the count; only the first picture is held.
  EXPECT_EQ(cache.heldBytes(), bytesOf(2, 2));
}

// Pictures decoded ahead, on threads of their own, are what their loads take: the same
// colours, the budget counted at the loads in their order (the one over it refused, as
// without decoding ahead), a file changed since decoded anew, and what no load took
// dropped with its bytes.
TEST_F(PictureCacheTest, PicturesDecodedAheadAreTakenByTheirLoads)
{
  PictureCache cache(2 * bytesOf(16, 16));
  const std::string a = writeGrey("a.png", 16, 16, 10), b = writeGrey("b.png", 16, 16, 20),
                    c = writeGrey("c.png", 16, 16, 30), unused = writeGrey("unused.png", 8, 8, 40);
  std::vector<std::thread> threads;
  for (const std::string* file : {&a, &b, &c, &unused})
    threads.emplace_back([&cache, file] { cache.decodeAhead(file->c_str()); });
  for (std::thread& t : threads)
    t.join();
  EXPECT_EQ(cache.heldBytes(), 0) << "nothing counted before the loads";
  writeGrey("b.png", 16, 16, 21, 1000000001); // changed after it was decoded ahead
  BitmapBuffer first, second, third;
  EXPECT_EQ(cache.load(a.c_str(), first), B_OK);
  EXPECT_EQ(cache.load(b.c_str(), second), B_OK);
  EXPECT_EQ(cache.load(c.c_str(), third), B_TRANSLATION_OVER_BUDGET);
  EXPECT_FALSE(third.isValid());
  EXPECT_NEAR(first.get(3, 4).red, 10 / 255.0, 1e-12);
  EXPECT_NEAR(second.get(3, 4).red, 21 / 255.0, 1e-12);
  EXPECT_EQ(cache.heldBytes(), 2 * bytesOf(16, 16));
  cache.forgetAhead();
  EXPECT_EQ(cache.heldBytes(), 2 * bytesOf(16, 16));
  first.clear();
  BitmapBuffer unusedLater;
  EXPECT_EQ(cache.load(unused.c_str(), unusedLater), B_OK); // decoded anew: the one ahead is gone
  EXPECT_NEAR(unusedLater.get(0, 0).red, 40 / 255.0, 1e-12);
}

} // namespace
