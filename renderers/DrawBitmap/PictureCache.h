#ifndef TROVIX_PICTURE_CACHE_H
#define TROVIX_PICTURE_CACHE_H

#include "SupportDefs.h"

#include <sys/types.h>

#include <atomic>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

class BitmapBuffer;
class Color;

// The pictures that Draw bitmap holds as colours. Configurations that show the same file
// (the same device and inode, of the same size and modification time, whatever the path
// that names it) share one decoded picture; all pictures held at once stay within a
// budget of bytes (B_TRANSLATION_MAX_HELD_BYTES unless set). A picture is released with
// the last buffer that shows it.
class PictureCache {
public:
  explicit PictureCache(int64 budget);
  // The one the add-on's configurations use.
  static PictureCache& instance();

  // Reads the picture file at `path` into `picture`, or shares the colours of the one
  // held for that file. B_OK, or why not (the status of the file's opening or decoding,
  // B_TRANSLATION_OVER_BUDGET when the picture would take the held pictures beyond the
  // budget); then `picture` is left as it was, except that a picture in a colour space
  // without a parser empties it (B_BAD_TYPE).
  status_t load(const char* path, BitmapBuffer& picture);

  int64 heldBytes() const { return held->load(); }
  int64 budget() const { return limit.load(); }
  void setBudget(int64 bytes) { limit = bytes; }

private:
  // A file's identity and version: device, inode, size, modification time.
  using Key = std::tuple<dev_t, ino_t, off_t, time_t, long>;

  struct Held {
    std::weak_ptr<const Color[]> colours;
    int32 width, height;
  };

  std::mutex lock;
  std::map<Key, Held> pictures;
  // Shared with the release of every picture, which may come after the cache is gone.
  std::shared_ptr<std::atomic<int64>> held = std::make_shared<std::atomic<int64>>(0);
  std::atomic<int64> limit;
};

#endif
