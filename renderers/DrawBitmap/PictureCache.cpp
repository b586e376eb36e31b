#include "PictureCache.h"

#include "ABSBitmapParser.h"
#include "Bitmap.h"
#include "BitmapBuffer.h"
#include "File.h"
#include "TranslationDefs.h"
#include "loadBitmap.h"

#include <sys/stat.h>

#include <cerrno>

PictureCache::PictureCache(int64 budget) : limit(budget) {}

PictureCache& PictureCache::instance()
{
  static PictureCache cache(B_TRANSLATION_MAX_HELD_BYTES);
  return cache;
}

namespace {

// A file's identity and version as PictureCache keys it; false when it cannot be read.
template <class Key>
bool keyOf(BFile& file, Key& key, status_t& status)
{
  struct stat info;
  if (fstat(file.FileDescriptor(), &info) != 0) {
    status = status_from_errno(errno);
    return false;
  }
  key = Key{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
  return true;
}

} // namespace

PictureCache::Decoded PictureCache::decode(BFile& file, int64 room)
{
  Decoded decoded;
  const std::unique_ptr<BBitmap> loaded(loadBitmap(file, &decoded.status));
  if (!loaded)
    return decoded;
  BitmapBuffer converted;
  if (!std::unique_ptr<ABSBitmapParser>(converted.getParser(*loaded))) {
    decoded.status = B_BAD_TYPE;
    return decoded;
  }
  // What the colours will take is known before they are made.
  const BRect bounds = loaded->Bounds();
  decoded.bytes = int64(bounds.IntegerWidth() + 1) * (bounds.IntegerHeight() + 1) * int64(sizeof(Color));
  if (decoded.bytes > room) {
    decoded.status = B_TRANSLATION_OVER_BUDGET;
    return decoded;
  }
  converted = *loaded;
  if (!converted.isValid()) {
    decoded.status = B_NO_MEMORY;
    return decoded;
  }
  decoded.colours = std::move(converted.pixels);
  decoded.width = converted.width;
  decoded.height = converted.height;
  return decoded;
}

status_t PictureCache::keep(const Key& key, Decoded& decoded, BitmapBuffer& picture)
{
  // The colours are given back, and their bytes with them, when the last buffer goes.
  const std::shared_ptr<std::atomic<int64>> counter = held;
  std::shared_ptr<const Color[]> colours = std::move(decoded.colours);
  const Color* raw = colours.get();
  const int64 bytes = decoded.bytes;
  BitmapBuffer shown;
  shown.pixels = std::shared_ptr<const Color[]>(raw, [colours, counter, bytes](const Color*) mutable {
    colours.reset();
    counter->fetch_sub(bytes);
  });
  shown.width = decoded.width;
  shown.height = decoded.height;
  pictures[key] = Held{shown.pixels, shown.width, shown.height};
  picture.share(shown);
  return B_OK;
}

void PictureCache::decodeAhead(const char* path)
{
  if (path == nullptr || *path == '\0')
    return;
  BFile file(path, B_READ_ONLY | B_REGULAR_FILE_ONLY);
  Key key;
  status_t status = file.InitCheck();
  if (status != B_OK || !keyOf(file, key, status))
    return; // the load says why
  std::promise<Decoded> promise;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (const auto found = pictures.find(key); found != pictures.end() && !found->second.colours.expired())
      return;
    if (!ahead.emplace(key, promise.get_future().share()).second)
      return; // being decoded already
  }
  // Pictures decoded ahead together take no more than what is left of the budget; one
  // that would is decoded by its load, as without this.
  Decoded decoded = decode(file, limit.load() - held->load() - aheadBytes.load());
  if (decoded.status == B_OK && aheadBytes.fetch_add(decoded.bytes) + decoded.bytes + held->load() > limit.load()) {
    aheadBytes.fetch_sub(decoded.bytes);
    decoded = Decoded{};
    decoded.status = B_TRANSLATION_OVER_BUDGET;
  }
  promise.set_value(std::move(decoded));
}

void PictureCache::forgetAhead()
{
  std::map<Key, std::shared_future<Decoded>> dropped;
  {
    std::lock_guard<std::mutex> guard(lock);
    dropped.swap(ahead);
  }
  for (auto& [key, future] : dropped) {
    const Decoded& decoded = future.get();
    if (decoded.status == B_OK)
      aheadBytes.fetch_sub(decoded.bytes);
  }
}

status_t PictureCache::load(const char* path, BitmapBuffer& picture)
{
  if (path == nullptr || *path == '\0')
    return B_ENTRY_NOT_FOUND;
  // The identity and the content come from the one file opened here, so a file replaced
  // in between is never taken for the one held.
  BFile file(path, B_READ_ONLY | B_REGULAR_FILE_ONLY);
  if (file.InitCheck() != B_OK)
    return file.InitCheck();
  Key key;
  status_t status = B_OK;
  if (!keyOf(file, key, status))
    return status;

  std::lock_guard<std::mutex> guard(lock);
  std::erase_if(pictures, [](const auto& entry) { return entry.second.colours.expired(); });
  if (const auto found = pictures.find(key); found != pictures.end()) {
    BitmapBuffer shown;
    shown.pixels = found->second.colours.lock();
    shown.width = found->second.width;
    shown.height = found->second.height;
    if (shown.isValid()) {
      picture.share(shown);
      return B_OK;
    }
  }

  Decoded decoded;
  bool decodedAhead = false;
  if (const auto early = ahead.find(key); early != ahead.end()) {
    decoded = early->second.get(); // decoded ahead, or still being decoded: waited for
    ahead.erase(early);
    if (decoded.status == B_OK)
      aheadBytes.fetch_sub(decoded.bytes);
    decodedAhead = decoded.status != B_TRANSLATION_OVER_BUDGET;
  }
  // Not decoded ahead (or not within what was left then): decoded now, its colours made
  // only when they fit.
  if (!decodedAhead)
    decoded = decode(file, limit.load() - held->load());
  if (decoded.status == B_BAD_TYPE)
    picture.clear(); // a colour space that cannot be shown empties the buffer
  if (decoded.status != B_OK)
    return decoded.status;
  if (held->fetch_add(decoded.bytes) + decoded.bytes > limit.load()) {
    held->fetch_sub(decoded.bytes);
    return B_TRANSLATION_OVER_BUDGET;
  }
  return keep(key, decoded, picture);
}
