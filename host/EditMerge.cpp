/*
 * Carries a form's edit over into a document that changed in the meantime. changedFields compares
 * the configuration before and after the form, sameEvent finds the edited event in the new
 * content, and mergeFields copies the changed fields there. mergeFields looks for conflicts in all
 * fields before it writes one and restores the configuration if a copy fails, so the target gets
 * the whole edit or none of it.
 */
#include "EditMerge.h"

#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "Message.h"
#include "Parameters.h"
#include "TrovixAddOnConfiguration.h"

#include <cstring>

namespace {

bool sameValue(const BMessage& a, const BMessage& b, const char* name)
{
  type_code typeA = 0, typeB = 0;
  int32 countA = 0, countB = 0;
  const bool inA = a.GetInfo(name, &typeA, &countA) == B_OK;
  const bool inB = b.GetInfo(name, &typeB, &countB) == B_OK;
  // A field absent from both messages counts as the same, one absent from a single side as
  // different.
  if (!inA || !inB)
    return inA == inB;
  if (typeA != typeB || countA != countB)
    return false;
  for (int32 i = 0; i < countA; i++) {
    // Nested messages are compared as messages, the other types by their raw bytes.
    if (typeA == B_MESSAGE_TYPE) {
      BMessage subA, subB;
      a.FindMessage(name, i, &subA);
      b.FindMessage(name, i, &subB);
      if (!(subA == subB))
        return false;
      continue;
    }
    const void* dataA = nullptr;
    const void* dataB = nullptr;
    ssize_t sizeA = 0, sizeB = 0;
    a.FindData(name, typeA, i, &dataA, &sizeA);
    b.FindData(name, typeB, i, &dataB, &sizeB);
    if (sizeA != sizeB || (sizeA > 0 && std::memcmp(dataA, dataB, size_t(sizeA)) != 0))
      return false;
  }
  return true;
}

} // namespace

std::vector<std::string> changedFields(const BMessage& before, const BMessage& after)
{
  std::vector<std::string> changed;
  const char* name = nullptr;
  type_code type = 0;
  // Walks the fields of `after`, so a field found only in `before` is not reported.
  for (int32 i = 0; after.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; i++) {
    if (!sameValue(before, after, name))
      changed.emplace_back(name);
  }
  return changed;
}

bool copyFieldValue(BMessage& configuration, const BMessage& from, const std::string& field)
{
  const char* name = field.c_str();
  type_code type = 0, present = 0;
  // Refuses to add a field or change its type. The Replace calls below use the first value of a
  // field.
  if (from.GetInfo(name, &type) != B_OK || configuration.GetInfo(name, &present) != B_OK || type != present)
    return false;
  switch (type) {
  case B_STRING_TYPE:
    return configuration.ReplaceString(name, from.FindString(name)) == B_OK;
  case B_DOUBLE_TYPE:
    return configuration.ReplaceDouble(name, from.FindDouble(name)) == B_OK;
  case B_INT32_TYPE:
    return configuration.ReplaceInt32(name, from.FindInt32(name)) == B_OK;
  case B_MESSAGE_TYPE: {
    BMessage sub;
    from.FindMessage(name, &sub);
    return configuration.ReplaceMessage(name, &sub) == B_OK;
  }
  default:
    return false;
  }
}

std::string assignmentsText(const BMessage& configuration, const std::vector<std::string>& fields)
{
  std::string text;
  for (const std::string& field : fields)
    text += (text.empty() ? "" : " ") + field + "=" + formatParameter(configuration, field);
  return text;
}

DemoScriptEvent* sameEvent(const DemoProject& current, const DemoScriptEvent& edited)
{
  const DemoLayer* layer = current.getLayer(edited.layerNumber());
  if (layer == nullptr || edited.getConfiguration() == nullptr)
    return nullptr;
  DemoScriptEvent* event = layer->eventAt(edited.startTime());
  // eventAt also finds events that merely cover the time, so the start must match exactly. The
  // configuration is checked here because mergeFields dereferences it.
  if (event == nullptr || event->startTime() != edited.startTime() || event->getConfiguration() == nullptr)
    return nullptr;
  const char* name = event->getConfiguration()->getAddOnName();
  const char* editedName = edited.getConfiguration()->getAddOnName();
  return name != nullptr && editedName != nullptr && std::strcmp(name, editedName) == 0 ? event : nullptr;
}

std::string mergeFields(DemoScriptEvent& target, const BMessage& before, const BMessage& edited,
                        const std::vector<std::string>& fields)
{
  TrovixAddOnConfiguration& configuration = *target.getConfiguration();
  std::string conflicts;
  for (const std::string& field : fields) {
    const char* name = field.c_str();
    // Changed there too, unless to the same value: the two edits cannot both be kept.
    if (!sameValue(configuration, before, name) && !sameValue(configuration, edited, name))
      conflicts += (conflicts.empty() ? "" : ", ") + field;
  }
  if (!conflicts.empty())
    return conflicts;
  // A later copy can fail after earlier ones were written; this copy undoes them, and the failing
  // field is reported as the conflict.
  const BMessage kept(configuration);
  for (const std::string& field : fields) {
    if (!copyFieldValue(configuration, edited, field)) {
      static_cast<BMessage&>(configuration) = kept;
      return field;
    }
  }
  return "";
}
