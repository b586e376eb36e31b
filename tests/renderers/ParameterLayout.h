#ifndef TROVIX_PARAMETER_LAYOUT_H
#define TROVIX_PARAMETER_LAYOUT_H

// The (name, type) of every field of a configuration, in the order they were added.
#include "Message.h"
#include "TypeConstants.h"

#include <string>
#include <utility>
#include <vector>

using ParameterLayout = std::vector<std::pair<std::string, type_code>>;

inline ParameterLayout parameterLayout(const BMessage& m)
{
  ParameterLayout fields;
  for (int32 i = 0; i < m.CountNames(B_ANY_TYPE); i++) {
    const char* name = nullptr;
    type_code type = 0;
    if (m.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK)
      fields.emplace_back(name, type);
  }
  return fields;
}

#endif
