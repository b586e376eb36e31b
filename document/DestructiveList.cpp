/*
 * Empties the list from the front, freeing each item.
 */
#include "DestructiveList.h"

#include <cstdlib>

DestructiveList::~DestructiveList()
{
  while (!IsEmpty())
    std::free(RemoveItem(int32(0)));
}
