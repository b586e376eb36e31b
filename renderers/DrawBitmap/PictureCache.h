#ifndef TROVIX_PICTURE_CACHE_H
#define TROVIX_PICTURE_CACHE_H

#include "SupportDefs.h"

#include <sys/types.h>

#include <atomic>
#include <ctime>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

class BFile;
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

  // Decodes the picture file at `path` ahead of the load that will ask for it, on the
  // caller's thread and outside the cache's lock, so that several files decode at once
  // (and beside the rest of a run's preparation). A load of that file then takes it, or
  // waits for it: the budget is counted at the load, in the loads' order, as without it.
  void decodeAhead(const char* path);
  // Drops what was decoded ahead and no load took (after the loads of a run).
  void forgetAhead();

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
  // A file decoded ahead: its status, and its colours unless the decoding failed or its
  // colour space has no parser (B_BAD_TYPE).
  struct Decoded {
    status_t status = B_OK;
    std::shared_ptr<const Color[]> colours;
    int32 width = 0, height = 0;
    int64 bytes = 0; // what the colours take
  };
  // The picture of the file, its colours made only when they take at most `room` bytes
  // (else B_TRANSLATION_OVER_BUDGET).
  static Decoded decode(BFile& file, int64 room);
  // Under the lock: the decoded colours, already counted in the held bytes, held for key
  // and shown by `picture`.
  status_t keep(const Key& key, Decoded& decoded, BitmapBuffer& picture);

  std::mutex lock;
  std::map<Key, Held> pictures;
  std::map<Key, std::shared_future<Decoded>> ahead;
  // Shared with the release of every picture, which may come after the cache is gone.
  std::shared_ptr<std::atomic<int64>> held = std::make_shared<std::atomic<int64>>(0);
  std::atomic<int64> limit;
  std::atomic<int64> aheadBytes{0}; // what the pictures decoded ahead and not yet taken take
};

#endif
