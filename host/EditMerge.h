#ifndef TROVIX_EDIT_MERGE_H
#define TROVIX_EDIT_MERGE_H

// What `edit` does when the document changed on disk while its form was open (another
// command, an editor, a checkout): the fields the form changed are carried into the
// event of the new content, unless that content changed them as well.
#include <string>
#include <vector>

class BMessage;
class DemoProject;
class DemoScriptEvent;

// The fields whose value differs between the two configurations (type, count, values).
std::vector<std::string> changedFields(const BMessage& before, const BMessage& after);

// Gives the field of `configuration` the value it holds in `from`, in place (texts,
// numbers, whole numbers, sub-messages); false when `configuration` has no such field
// of that type.
bool copyFieldValue(BMessage& configuration, const BMessage& from, const std::string& field);

// "BLUE="sin(x)" GAIN=0.5": the fields as `set` takes them.
std::string assignmentsText(const BMessage& configuration, const std::vector<std::string>& fields);

// The event of `current` that `edited` was read as: the same layer, start and add-on.
DemoScriptEvent* sameEvent(const DemoProject& current, const DemoScriptEvent& edited);

// Carries `fields` of `edited` (whose values were `before` when the form opened) into
// `target`. Answers "" when done, else the fields that `target` changed too, by name
// ("GAIN, BLUE"); then `target` is left as it was.
std::string mergeFields(DemoScriptEvent& target, const BMessage& before, const BMessage& edited,
                        const std::vector<std::string>& fields);

#endif
