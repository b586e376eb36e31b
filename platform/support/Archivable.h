#ifndef TROVIX_PLATFORM_ARCHIVABLE_H
#define TROVIX_PLATFORM_ARCHIVABLE_H

#include "SupportDefs.h"

class BMessage;

// Base of objects that can write themselves into a message.
//
// Virtual slot order: destructor, then Archive (derived classes such as VisualLayer
// override both, in that order).
class BArchivable {
public:
  BArchivable();
  virtual ~BArchivable();

  // Adds the string field "class" holding the dynamic type's C++ class name, as
  // abi::__cxa_demangle makes it from typeid(*this).name() (for example "VisualLayer",
  // or "trovix::Frame" for a class in a namespace). `deep` is accepted for derived
  // classes; the base has nothing to archive deeply. B_BAD_VALUE for a null message.
  virtual status_t Archive(BMessage* into, bool deep = true) const;
};

#endif
