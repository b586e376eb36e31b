/*
 * Maps the usual spellings of misspelt effect names to those effects, and words the errors for
 * names that find no add-on. Each error takes the same path: the registry's add-ons are flattened
 * into spellings tied to their add-on, closestSpellings cuts these to a few, and didYouMean turns
 * them into a phrase. The registry must have loaded its directories first, as the messages draw on
 * what it holds.
 */
#include "AddOnNames.h"

#include "AddOnRegistry.h"
#include "NameSuggestions.h"
#include "TrovixAddOn.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>

namespace {

// The effects whose names are misspelt, by their own names, and the usual spellings:
// as an add-on name and as a file name.
const std::pair<const char*, std::vector<std::string>> kAliases[] = {
    {"Add noice", {"Add noise", "AddNoise"}},
    {"Fill gradiant circle", {"Fill gradient circle", "FillGradientCircle"}},
    {"Make gradiant", {"Make gradient", "MakeGradient"}},
    {"Transparicy", {"Transparency"}},
};

// Each spelling by which the add-ons are found, with the add-on it finds.
struct Spelling {
  std::string text;
  // Points into the registry's deque, whose entries stay in place as more are appended.
  const LoadedAddOn* addOn;
};

std::vector<Spelling> spellingsOf(const std::vector<const LoadedAddOn*>& addOns)
{
  std::vector<Spelling> spellings;
  for (const LoadedAddOn* a : addOns) {
    const char* name = a->addOn->getName();
    if (name != nullptr)
      spellings.push_back({name, a});
    // Added even when getName() gave null, so such an add-on can still be suggested.
    spellings.push_back({a->fileName, a});
    if (a->isRenderer) {
      for (const std::string& alias : effectAliases(name))
        spellings.push_back({alias, a});
    }
  }
  return spellings;
}

// The likeliest spellings meant, one for each add-on, at most three.
std::vector<std::string> closestSpellings(const std::string& typed, const std::vector<Spelling>& spellings,
                                          std::vector<std::string> candidates = {})
{
  // Candidates passed in come first and belong to no add-on. With two of them, index 3 is
  // spellings[1].
  const size_t own = candidates.size();
  for (const Spelling& s : spellings)
    candidates.push_back(s.text);
  std::vector<std::string> chosen;
  std::vector<const LoadedAddOn*> chosenAddOns;
  for (const std::string& text : likelyMeant(typed, candidates, candidates.size())) {
    // Finds the first equal text, so a spelling shared by two add-ons counts for the earlier one.
    // This needs likelyMeant to return candidates unchanged.
    const auto at = static_cast<size_t>(std::find(candidates.begin(), candidates.end(), text) - candidates.begin());
    const LoadedAddOn* addOn = at < own ? nullptr : spellings[at - own].addOn;
    // Null is exempt, or a second candidate without an add-on would be dropped as a repeat of the
    // first.
    if (addOn != nullptr && std::find(chosenAddOns.begin(), chosenAddOns.end(), addOn) != chosenAddOns.end())
      continue;
    chosen.push_back(text);
    chosenAddOns.push_back(addOn);
    if (chosen.size() == 3)
      break;
  }
  return chosen;
}

} // namespace

const std::vector<std::string>& effectAliases(const char* addOnName)
{
  // Static because a reference to it is returned.
  static const std::vector<std::string> none;
  if (addOnName == nullptr)
    return none;
  for (const auto& [name, aliases] : kAliases) {
    if (std::strcmp(name, addOnName) == 0)
      return aliases;
  }
  return none;
}

bool isEffectAlias(const std::string& name, const char* addOnName)
{
  for (const std::string& alias : effectAliases(addOnName)) {
    // Case is ignored for what the user typed, while effectAliases compares the add-on's own name
    // exactly.
    if (strcasecmp(alias.c_str(), name.c_str()) == 0)
      return true;
  }
  return false;
}

std::string noEffectText(const std::string& name)
{
  const AddOnRegistry& registry = AddOnRegistry::instance();
  const std::string meant = didYouMean(closestSpellings(name, spellingsOf(registry.addOnsOfKind(true))));
  if (!meant.empty())
    return "no effect \"" + name + "\"; " + meant + " (trovix addons lists every effect)";
  return "no effect \"" + name + "\" (available: " + registry.rendererNames() + ")";
}

std::string noAddOnText(const std::string& name)
{
  const AddOnRegistry& registry = AddOnRegistry::instance();
  std::vector<Spelling> spellings = spellingsOf(registry.addOnsOfKind(true));
  // Asking for outputs may load deferred ones, which appends to the registry; the renderer
  // pointers already gathered stay valid.
  for (const Spelling& s : spellingsOf(registry.addOnsOfKind(false)))
    spellings.push_back(s);
  const std::string meant = didYouMean(closestSpellings(name, spellings));
  if (!meant.empty())
    return "no add-on \"" + name + "\"; " + meant + " (trovix addons lists them all)";
  return "no add-on \"" + name + "\" (renderers: " + registry.rendererNames() + "; outputs: " +
         registry.outputNames() + ")";
}

std::string noOutputText(const std::string& name, const std::vector<std::string>& ownKinds)
{
  const AddOnRegistry& registry = AddOnRegistry::instance();
  std::string kinds;
  // Each kind brings its own trailing comma, so "a" and "b" read "a, b, or an output add-on: ...",
  // and an empty list leaves no stray comma.
  for (const std::string& kind : ownKinds)
    kinds += kind + ", ";
  const std::string meant = didYouMean(closestSpellings(name, spellingsOf(registry.addOnsOfKind(false)), ownKinds));
  return "no output \"" + name + "\"" + (meant.empty() ? "" : "; " + meant) + " (" + kinds +
         "or an output add-on: " + registry.outputNames() + ")";
}
