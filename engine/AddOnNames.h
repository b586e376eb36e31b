#ifndef TROVIX_ADDON_NAMES_H
#define TROVIX_ADDON_NAMES_H

#include <string>
#include <vector>

// The names a user may give an add-on, beside its own name and its file name, and what
// is said when a name finds none.

// The names in the usual spelling by which an effect whose own name is misspelt is also
// found ("Add noise" and "AddNoise" for "Add noice"); none for any other add-on. They
// only find the effect: documents and scenes keep the effect's own name.
const std::vector<std::string>& effectAliases(const char* addOnName);

// True when `name` (without case) is one of the add-on's aliases.
bool isEffectAlias(const std::string& name, const char* addOnName);

// Why no effect is called `name`, for an error: the close names when there are some
// ("no effect \"Fade inn\"; did you mean \"Fade in\"? (trovix addons lists them all)"),
// else every effect ("no effect \"Glow\" (available: \"Add noice\", ...)").
std::string noEffectText(const std::string& name);

// The same for an add-on of either kind (addons show NAME).
std::string noAddOnText(const std::string& name);

// The same for --output: its own kinds first, then the output add-ons.
std::string noOutputText(const std::string& name, const std::vector<std::string>& ownKinds);

#endif
