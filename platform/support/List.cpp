/*
 * Keeps an ordered array of pointers in a vector. Adding first calls grow, which reserves room in
 * whole blocks, and then inserts; removing leaves that room in place. Only the pointers are
 * copied, moved or erased, so freeing what they point to stays with the caller.
 */
#include "List.h"

#include <algorithm>

// A size of 0 or less becomes 20, as grow divides by it.
BList::BList(int32 blockSize) : fBlockSize(blockSize > 0 ? blockSize : 20) {}

BList::BList(const BList& other) : fItems(other.fItems), fBlockSize(other.fBlockSize) {}

BList& BList::operator=(const BList& other)
{
  if (this != &other) {
    fItems = other.fItems;
    fBlockSize = other.fBlockSize;
  }
  return *this;
}

BList::~BList() = default;

// Capacity grows in whole blocks, as the block size promises.
void BList::grow(size_t needed)
{
  if (needed <= fItems.capacity())
    return;
  size_t block = size_t(fBlockSize);
  // Doubling keeps repeated adds cheap. With blocks of 20 and a capacity of 20, needing 45 takes
  // max(45, 40) and rounds up to 60.
  size_t target = std::max(needed, fItems.capacity() * 2);
  target = (target + block - 1) / block * block;
  fItems.reserve(target);
}

bool BList::AddItem(void* item)
{
  grow(fItems.size() + 1);
  fItems.push_back(item);
  return true;
}

bool BList::AddItem(void* item, int32 index)
{
  if (index < 0 || size_t(index) > fItems.size())
    return false;
  grow(fItems.size() + 1);
  fItems.insert(fItems.begin() + index, item);
  return true;
}

bool BList::AddList(const BList* list)
{
  if (list == nullptr)
    return false;
  return AddList(list, CountItems());
}

bool BList::AddList(const BList* list, int32 index)
{
  if (list == nullptr || index < 0 || size_t(index) > fItems.size())
    return false;
  std::vector<void*> copy(list->fItems); // list may be this
  grow(fItems.size() + copy.size());
  fItems.insert(fItems.begin() + index, copy.begin(), copy.end());
  return true;
}

// A stored null and a bad index look the same to the caller here.
void* BList::RemoveItem(int32 index)
{
  if (index < 0 || size_t(index) >= fItems.size())
    return nullptr;
  void* item = fItems[size_t(index)];
  fItems.erase(fItems.begin() + index);
  return item;
}

bool BList::RemoveItem(void* item)
{
  int32 index = IndexOf(item);
  if (index < 0)
    return false;
  fItems.erase(fItems.begin() + index);
  return true;
}

bool BList::RemoveItems(int32 index, int32 count)
{
  if (index < 0 || count < 0 || size_t(index) > fItems.size())
    return false;
  // A count past the end is cut: index 3 and count 10 on 5 items remove the last 2.
  size_t end = std::min(fItems.size(), size_t(index) + size_t(count));
  fItems.erase(fItems.begin() + index, fItems.begin() + ptrdiff_t(end));
  return true;
}

bool BList::ReplaceItem(int32 index, void* item)
{
  if (index < 0 || size_t(index) >= fItems.size())
    return false;
  fItems[size_t(index)] = item;
  return true;
}

void BList::MakeEmpty() { fItems.clear(); }

void BList::SortItems(int (*compare)(const void*, const void*))
{
  if (compare == nullptr)
    return;
  // Equal items keep their order, which qsort does not promise. Only the sign of the comparison's
  // result matters.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [compare](void* const& a, void* const& b) { return compare(&a, &b) < 0; });
}

void* BList::ItemAt(int32 index) const
{
  if (index < 0 || size_t(index) >= fItems.size())
    return nullptr;
  return fItems[size_t(index)];
}

void* BList::FirstItem() const { return fItems.empty() ? nullptr : fItems.front(); }
void* BList::LastItem() const { return fItems.empty() ? nullptr : fItems.back(); }
void* BList::Items() const { return const_cast<void**>(fItems.data()); }
int32 BList::CountItems() const { return int32(fItems.size()); }
bool BList::IsEmpty() const { return fItems.empty(); }
bool BList::HasItem(void* item) const { return IndexOf(item) >= 0; }

int32 BList::IndexOf(void* item) const
{
  // Compares the pointers themselves, not what they point to, from the front.
  auto it = std::find(fItems.begin(), fItems.end(), item);
  return it == fItems.end() ? -1 : int32(it - fItems.begin());
}
