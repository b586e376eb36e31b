#ifndef TROVIX_PLATFORM_LIST_H
#define TROVIX_PLATFORM_LIST_H

#include "SupportDefs.h"

#include <vector>

// An ordered list of untyped pointers. The list never owns its items.
// Out-of-range indices are answered with null / false, never with a crash.
class BList {
public:
  explicit BList(int32 blockSize = 20);
  BList(const BList& other);
  BList& operator=(const BList& other);
  virtual ~BList();

  bool AddItem(void* item);              // appends
  bool AddItem(void* item, int32 index); // inserts before index; 0 <= index <= CountItems()
  bool AddList(const BList* list);       // appends all items of list
  bool AddList(const BList* list, int32 index);

  void* RemoveItem(int32 index);        // the removed item, or null when out of range
  bool RemoveItem(void* item);          // removes the first occurrence
  bool RemoveItems(int32 index, int32 count);
  bool ReplaceItem(int32 index, void* item);
  void MakeEmpty();

  // Sorts with a qsort-style comparison that receives pointers to the items
  // (that is, each argument is a void** in disguise), as the platform does.
  void SortItems(int (*compare)(const void*, const void*));

  void* ItemAt(int32 index) const;
  void* FirstItem() const;
  void* LastItem() const;
  void* Items() const; // the item array itself (void**), valid until the list changes

  int32 CountItems() const;
  bool IsEmpty() const;
  bool HasItem(void* item) const;
  int32 IndexOf(void* item) const; // -1 when absent

  int32 BlockSize() const { return fBlockSize; }

private:
  void grow(size_t needed);

  std::vector<void*> fItems;
  int32 fBlockSize;
};

#endif
