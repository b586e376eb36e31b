#include "PictureCache.h"

#include "ABSBitmapParser.h"
#include "Bitmap.h"
#include "BitmapBuffer.h"
#include "File.h"
#include "TranslationDefs.h"
#include "loadBitmap.h"

#include <sys/stat.h>

PictureCache::PictureCache(int64 budget) : limit(budget) {}

PictureCache& PictureCache::instance()
{
  static PictureCache cache(B_TRANSLATION_MAX_HELD_BYTES);
  return cache;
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
  struct stat info;
  if (fstat(file.FileDescriptor(), &info) != 0)
    return status_from_errno(errno);
  const Key key{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};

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

  status_t status = B_OK;
  const std::unique_ptr<BBitmap> loaded(loadBitmap(file, &status));
  if (!loaded)
    return status;
  BitmapBuffer converted;
  if (!std::unique_ptr<ABSBitmapParser>(converted.getParser(*loaded))) {
    picture.clear(); // a colour space that cannot be shown empties the buffer
    return B_BAD_TYPE;
  }
  // What the colours will take is counted before they are made.
  const BRect bounds = loaded->Bounds();
  const int64 bytes = int64(bounds.IntegerWidth() + 1) * (bounds.IntegerHeight() + 1) * int64(sizeof(Color));
  if (held->fetch_add(bytes) + bytes > limit.load()) {
    held->fetch_sub(bytes);
    return B_TRANSLATION_OVER_BUDGET;
  }
  converted = *loaded;
  if (!converted.isValid()) {
    held->fetch_sub(bytes);
    return B_NO_MEMORY;
  }
  // The colours are given back, and their bytes with them, when the last buffer goes.
  const std::shared_ptr<std::atomic<int64>> counter = held;
  std::shared_ptr<const Color[]> colours = std::move(converted.pixels);
  const Color* raw = colours.get();
  converted.pixels = std::shared_ptr<const Color[]>(raw, [colours, counter, bytes](const Color*) mutable {
    colours.reset();
    counter->fetch_sub(bytes);
  });
  pictures[key] = Held{converted.pixels, converted.width, converted.height};
  picture.share(converted);
  return B_OK;
}
