/*
 * Writes the class name of an object into a message as the base step of archiving.
 */
#include "Archivable.h"

#include "Message.h"

#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <typeinfo>

BArchivable::BArchivable() = default;
BArchivable::~BArchivable() = default;

status_t BArchivable::Archive(BMessage* into, bool) const
{
  if (into == nullptr)
    return B_BAD_VALUE;
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // If demangling fails, the raw type name is stored instead.
  std::string name = status == 0 && demangled ? demangled : mangled;
  // __cxa_demangle allocates with malloc; free accepts null.
  free(demangled);
  return into->AddString("class", name.c_str());
}
