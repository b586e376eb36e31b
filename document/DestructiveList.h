#ifndef TROVIX_DESTRUCTIVE_LIST_H
#define TROVIX_DESTRUCTIVE_LIST_H

#include "List.h"

// A list that owns its items: they are released with free() when the list goes, so
// items must come from malloc (they are untyped; no destructor of theirs runs).
class DestructiveList : public BList {
public:
  using BList::BList;
  ~DestructiveList() override;
};

#endif
