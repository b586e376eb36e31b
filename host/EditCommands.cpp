// new, add, set, remove, move, info, import, export.
#include "AddOnNames.h"
#include "AddOnRegistry.h"
#include "AtomicFile.h"
#include "Commands.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "DisplayCheck.h"
#include "DocumentFile.h"
#include "DocumentLock.h"
#include "DocumentMusic.h"
#include "EditMerge.h"
#include "HostError.h"
#include "JsonScene.h"
#include "MessageForm.h"
#include "NamedFile.h"
#include "Parameters.h"
#include "PictureCheck.h"
#include "Soundtrack.h"
#include "TextParse.h"
#include "Timeline.h"
#include "TrovixAddOnConfiguration.h"
#include "Table.h"
#include "TrovixLayerRendererAddOn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

// The limit is on the magnitude, so a negative time passes as long as it is not below -kMaxTime.
// The option's name goes into the message because --at, --from and --to all come through here.
double timeOption(const std::string& option, const std::string& text)
{
  const double t = numberOption(option, text);
  if (std::fabs(t) > DemoProject::kMaxTime)
    throw HostError(kExitBadInput, option + ": " + text + " s is out of range (at most " +
                                       formatNumber(DemoProject::kMaxTime) + " s)");
  return t;
}

// Gives out a reference into `document`, valid only as long as the document is. Text that is no
// whole number and a number without a layer end in different messages, both with kExitBadInput.
DemoLayer& layerOption(const DemoProject& document, const std::string& file, const std::string& text)
{
  const auto n = parseInteger(text);
  if (!n)
    throw HostError(kExitBadInput, "--layer: '" + text + "' is not a whole number");
  // The range is tested before the cast: 4294967297 does not fit an int and could otherwise be
  // narrowed to 1, quietly picking layer 1. Within the int range getLayer decides, and null stands
  // for no such layer.
  DemoLayer* layer = *n >= INT32_MIN && *n <= INT32_MAX ? document.getLayer(static_cast<int>(*n)) : nullptr;
  if (layer == nullptr)
    throw HostError(kExitBadInput, aboutFile(file, "layer " + text + " is out of range (the document has " +
                                                       std::to_string(document.getNumberOfLayers()) +
                                                       " layers: 0 to " +
                                                       std::to_string(document.getNumberOfLayers() - 1) + ")"));
  return *layer;
}

// Sums over the layers at each call. addEvent compares the total with kMaxEvents, and
// eventByNumber derives the highest number from it: 5 events are numbered 0 to 4.
int eventCount(const DemoProject& document)
{
  int count = 0;
  for (int i = 0; i < document.getNumberOfLayers(); i++)
    count += document.getLayer(i)->getNumberOfEvents();
  return count;
}

std::string span(const DemoScriptEvent& e)
{
  return formatNumber(e.startTime()) + " to " + formatNumber(e.endTime()) + " s";
}

// "1@2.5": the event's layer and start, which --event takes as well as its number and
// which stays the same while events are added to or removed from other places.
std::string reference(const DemoScriptEvent& e)
{
  return std::to_string(e.layerNumber()) + "@" + formatNumber(e.startTime());
}

// "event 4 (1@2, Cross fade, 2 to 3.5 s)", for messages that name an event.
std::string eventName(const DemoScriptEvent& e)
{
  return "event " + std::to_string(e.getNumber()) + " (" + reference(e) + ", " + e.getRendererName() + ", " +
         span(e) + ")";
}

// Joins the fields with single spaces, as in "a=1 b=2". An event without a configuration gives an
// empty string, so info can still list it.
std::string parameterList(const DemoScriptEvent& e)
{
  std::string list;
  if (const TrovixAddOnConfiguration* c = e.getConfiguration()) {
    for (const std::string& field : parameterNames(*c))
      list += (list.empty() ? "" : " ") + field + "=" + formatParameter(*c, field);
  }
  return list;
}

// "event 3 (layer 1, Draw bitmap): ", the start of a warning about an event.
std::string eventPrefix(const DemoScriptEvent& e)
{
  return "event " + std::to_string(e.getNumber()) + " (layer " + std::to_string(e.layerNumber()) + ", " +
         e.getRendererName() + "): ";
}

// The warnings of the event's pictures, prefixed.
std::vector<std::string> eventPictureWarnings(const DemoScriptEvent& e, const std::string& file)
{
  std::vector<std::string> warnings;
  for (const std::string& w : pictureWarnings(e, file))
    warnings.push_back(eventPrefix(e) + w);
  return warnings;
}

// After an event was added or changed: its layer numbers and its pictures.
void warnAboutEvent(const std::string& file, const DemoScriptEvent& e)
{
  // Warnings go to stderr and stop nothing; stdout is left for the command's result line.
  std::vector<std::string> warnings = layerNumberWarnings(e);
  for (const std::string& w : eventPictureWarnings(e, file))
    warnings.push_back(w);
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "trovix: %s: warning: %s\n", file.c_str(), warning.c_str());
}

// A picture file just given by the user: named from the current directory, kept relative
// to the document (pictureNameForDocument).
void keepPictureRelativeToDocument(BMessage& configuration, const std::string& field, const std::string& file)
{
  // Meant for a name just entered, not for a stored one: that is already relative to the document
  // and would be read as relative to the current directory instead.
  if (parameterKind(configuration, field) != ParameterKind::PictureFile)
    return;
  const std::string name = textParameter(configuration, field);
  const std::string kept = pictureNameForDocument(name, file);
  if (kept != name)
    configuration.ReplaceString(field.c_str(), kept.c_str());
}

// Sets FIELD=VALUE assignments, naming the file in an error; then warns about values
// that are likely wrong (outside their range, a whole-number division).
void applyAssignments(const DemoScriptEvent& event, const std::string& file, const std::vector<std::string>& assignments)
{
  // The event must have a configuration. setParameters tests for it first, and addEvent sets the
  // renderer first.
  TrovixAddOnConfiguration& configuration = *event.getConfiguration();
  std::vector<std::string> fields;
  // Assignments take effect one after another in the loaded document. When one is refused, those
  // before it stay set in memory, but the exception leaves the command before saveDocument, so the
  // file keeps its content.
  for (const std::string& assignment : assignments) {
    try {
      fields.push_back(setAssignment(configuration, assignment));
    } catch (const HostError& e) {
      // A std::string cannot be made from a null name, hence the "?".
      const char* name = configuration.getAddOnName();
      throw HostError(e.exitCode(), aboutFile(file, std::string(name != nullptr ? name : "?") + ": " + e.what()));
    }
    keepPictureRelativeToDocument(configuration, fields.back(), file);
  }
  // A pass of its own, so that each value is judged with all assignments in place, and a refused
  // assignment is not preceded by warnings about the others.
  for (const std::string& field : fields) {
    for (const std::string& warning : valueWarnings(configuration, field))
      std::fprintf(stderr, "trovix: %s: warning: %s%s\n", file.c_str(), eventPrefix(event).c_str(), warning.c_str());
  }
}

// Why a value typed into the parameter form would be refused by `set`: a rejected
// formula, a file kind without a name, a number or colour channel that is not finite.
std::string editedValueProblem(const TrovixAddOnConfiguration& configuration, const std::string& field)
{
  // An empty answer means that nothing is held against the value. Formulas and file names are
  // judged by their text, the remaining kinds by the value that kind.read gives.
  const ParameterKind kind = parameterKind(configuration, field);
  if (!holdsItsKind(configuration, field, kind))
    return "";
  if (kind.isFormula()) {
    const std::string text = textParameter(configuration, field);
    const std::string problem = formulaProblem(text, configuration.getFormulaContext());
    return problem.empty() ? "" : "formula \"" + text + "\" rejected: " + problem;
  }
  if (kind.needsFileName())
    return textParameter(configuration, field).empty() ? "a file name is needed" : "";
  const std::optional<ParameterValue> value = kind.read(configuration, field.c_str());
  if (!value)
    return "";
  // The visitor picks a lambda by the form the value has. Text and whole numbers pass, since they
  // cannot be infinite or NaN. Each lambda returns a std::string because std::visit needs one
  // return type for all forms.
  return std::visit(
      EachForm{[](const std::string&) { return std::string(); }, [](int32) { return std::string(); },
               [](double number) { return std::string(std::isfinite(number) ? "" : "not a finite number"); },
               [&](const Color&) {
                 // The channels are read again from the sub-message, where the stored type shows
                 // whether a channel is a formula (a string) or a number. The first bad channel
                 // ends the search, so one problem is reported at a time.
                 BMessage colour;
                 configuration.FindMessage(field.c_str(), &colour);
                 for (const char* channel : kColourChannels) {
                   type_code type = 0;
                   if (colour.GetInfo(channel, &type) == B_OK && type == B_STRING_TYPE) { // a formula
                     const std::string text = textParameter(colour, channel);
                     const std::string problem = formulaProblem(text, configuration.getFormulaContext());
                     if (!problem.empty())
                       return std::string(channel) + ": formula \"" + text + "\" rejected: " + problem;
                   } else if (!std::isfinite(colour.FindDouble(channel))) {
                     return std::string(channel) + " is not a finite number";
                   }
                 }
                 return std::string();
               }},
      *value);
}

// Saves a document made anew: over an existing file only with --force (then under the
// file's lock), else only where no file is, also if one came meanwhile.
void saveWhole(DemoProject& document, const std::string& file, bool force)
{
  if (!force)
    return saveNewDocument(document, file);
  // Held until the save is done, so that the file is not replaced while another command holds its
  // lock.
  const DocumentLock lock(file);
  saveDocument(document, file);
}

} // namespace

void newDocument(const NewOptions& o)
{
  const std::string& file = o.file;
  // Without --layers the document gets 16 layers; a number given must be from 1 to kMaxLayers.
  const int n = o.layers.empty() ? 16 : intOption("--layers", o.layers, 1, DemoProject::kMaxLayers);
  // Refuses early, before anything is built. A file can still appear between this check and the
  // save, which is why saveWhole guards against it again.
  checkMayCreate(file, o.force);
  DemoProject document(n);
  saveWhole(document, file, o.force);
  std::cout << file << ": new document with " << n << " layers\n";
}

// Checks the layer, the time, the event count and the effect, then makes the event, sizes it,
// gives it its renderer and sets its parameters. All of this changes only the loaded copy, so a
// throw at any step before the save leaves the file as it was.
void addEvent(const AddOptions& o)
{
  // Taken before the read and held to the end. With a lock around the save alone, two adds running
  // together could read the same content, and the later save would drop the event of the earlier
  // one.
  const DocumentLock lock(o.file);
  auto document = loadDocument(o.file);
  DemoLayer& layer = layerOption(*document, o.file, o.layer);
  const double at = timeOption("--at", o.at);
  // One more would make a document that no command reads back.
  if (eventCount(*document) >= DemoProject::kMaxEvents)
    throw HostError(kExitBadInput, aboutFile(o.file, "holds " + std::to_string(DemoProject::kMaxEvents) +
                                                         " events, the most a document may hold"));
  TrovixLayerRendererAddOn* renderer = AddOnRegistry::instance().findRenderer(o.effect);
  if (renderer == nullptr)
    throw HostError(kExitAddOn, "--effect: " + noEffectText(o.effect));
  // eventAt finds an event that covers the time, not just one that starts there: with an event
  // from 2 to 3.5 s, --at 3 is refused and the message names that event.
  if (const DemoScriptEvent* taken = layer.eventAt(at))
    throw HostError(kExitBadInput, aboutFile(o.file, "layer " + o.layer + " already has an event at " +
                                                         formatNumber(at) + " s: " + eventName(*taken)));
  // addEventAt only tells whether it worked, so the new event is fetched by its time afterwards;
  // null there is reported in the same way.
  if (!layer.addEventAt(at))
    throw HostError(kExitBadInput, aboutFile(o.file, "no room for an event at " + formatNumber(at) + " s on layer " + o.layer));
  DemoScriptEvent* event = layer.eventAt(at);
  if (event == nullptr)
    throw HostError(kExitBadInput, aboutFile(o.file, "no room for an event at " + formatNumber(at) + " s on layer " + o.layer));
  if (!o.duration.empty()) {
    const double duration = numberOption("--duration", o.duration);
    // Written as a negation so that NaN, which compares false with everything, is refused too.
    if (!(duration > 0))
      throw HostError(kExitBadInput, "--duration: must be more than 0");
    // Tests the end and not the length: at 10 s a duration of kMaxTime is refused, although both
    // numbers are in range by themselves.
    if (std::fabs(event->startTime() + duration) > DemoProject::kMaxTime)
      throw HostError(kExitBadInput, "--duration: the event would end after " + formatNumber(DemoProject::kMaxTime) + " s");
    // The duration is read back to see whether the full length was taken. With the next event at
    // 3.5 s, an event at 2 s asked to last 3 s has room for 1.5 s, and the message gives the
    // duration it did get as the most that fits.
    event->setDuration(duration);
    if (event->getDuration() != duration)
      throw HostError(kExitBadInput, aboutFile(o.file, "an event of " + formatNumber(duration) + " s at " +
                                                           formatNumber(at) + " s would overlap the next event on layer " +
                                                           o.layer + " (" + reference(*event->getNextEvent()) + ", " +
                                                           event->getNextEvent()->getRendererName() + ", " +
                                                           span(*event->getNextEvent()) + "; at most " +
                                                           formatNumber(event->getDuration()) + " s fit)"));
  }
  // Must come before the assignments, which are written into the configuration that belongs to
  // this effect.
  event->changeLayerRenderer(renderer);
  applyAssignments(*event, o.file, o.assignments);
  warnAboutEvent(o.file, *event);
  saveDocument(*document, o.file);
  std::cout << o.file << ": added event " << event->getNumber() << " (" << reference(*event) << "): layer "
            << layer.getNumber() << ", " << span(*event) << ", " << event->getRendererName() << '\n';
}

namespace {

// "--event 1@2.5": the event of layer 1 that covers 2.5 s.
DemoScriptEvent& eventByPlace(const DemoProject& document, const std::string& file, const std::string& text)
{
  const size_t at = text.find('@');
  const auto layerNumber = parseInteger(text.substr(0, at));
  const auto time = parseNumber(text.substr(at + 1));
  if (!layerNumber || !time)
    throw HostError(kExitBadInput, "--event: '" + text + "' is neither an event number nor LAYER@TIME (such as 1@2.5)");
  // The layer part has parsed by now, so layerOption can refuse it only for being out of range.
  DemoLayer& layer = layerOption(document, file, text.substr(0, at));
  if (DemoScriptEvent* e = layer.eventAt(*time))
    return *e;
  std::string events;
  int shown = 0;
  for (const DemoScriptEvent* e = layer.getFirstEvent(); e != nullptr; e = e->getNextEvent(), shown++) {
    // Four events are listed at most; a fifth becomes ", ..." to keep the message short.
    if (shown == 4) {
      events += ", ...";
      break;
    }
    events += (events.empty() ? "" : ", ") + span(*e);
  }
  throw HostError(kExitBadInput, aboutFile(file, "layer " + std::to_string(layer.getNumber()) + " has no event at " +
                                                     formatNumber(*time) + " s (" +
                                                     (events.empty() ? "it has none" : "its events: " + events) + ")"));
}

// --event: the event's number across the document, as info shows it, or LAYER@TIME.
DemoScriptEvent& eventByNumber(const DemoProject& document, const std::string& file, const std::string& text)
{
  // The '@' alone decides which form is meant, so a malformed place is reported by eventByPlace
  // and not tried as a number.
  if (text.find('@') != std::string::npos)
    return eventByPlace(document, file, text);
  const auto n = parseInteger(text);
  if (!n)
    throw HostError(kExitBadInput, "--event: '" + text + "' is neither an event number nor LAYER@TIME (such as 1@2.5)");
  // Numbers run through layer 0 first, then layer 1 and so on, in the order of each layer's list:
  // with 3 events on layer 0, number 3 is the first event of layer 1. A negative number matches
  // nothing and ends in the error below.
  int64_t number = 0;
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    for (DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent(), number++) {
      if (number == *n)
        return *e;
    }
  }
  const int count = eventCount(document);
  throw HostError(kExitBadInput, aboutFile(file, "no event " + text + " (" +
                                                     (count == 0 ? std::string("the document has no events")
                                                                 : "events are 0 to " + std::to_string(count - 1)) + ")"));
}

// A configuration is named by its first field; one without it (a damaged or hand-made
// file) is not changed.
void checkNamed(const DemoScriptEvent& event, const std::string& file, const std::string& eventText)
{
  // The callers must have ruled out a null configuration. editEvent also depends on this check
  // when it copies the name into a std::string.
  if (event.getConfiguration()->getAddOnName() == nullptr)
    throw HostError(kExitBadInput, aboutFile(file, "event " + eventText +
                                                       ": its configuration has no add-on name (no text "
                                                       "\"ADDONNAME\"); its parameters cannot be changed"));
}

} // namespace

void setParameters(const SetOptions& o)
{
  const std::string& file = o.file;
  const std::string& eventText = o.event;
  const std::vector<std::string>& assignments = o.assignments;
  // Covers everything from the read to the save, so that no other command's change is overwritten.
  const DocumentLock lock(file);
  auto document = loadDocument(file);
  DemoScriptEvent& event = eventByNumber(*document, file, eventText);
  // Has to come before checkNamed, which dereferences the configuration.
  if (event.getConfiguration() == nullptr)
    throw HostError(kExitBadInput, aboutFile(file, "event " + eventText + " has no effect to set"));
  checkNamed(event, file, eventText);
  applyAssignments(event, file, assignments);
  warnAboutEvent(file, event);
  saveDocument(*document, file);
  // Prints all parameters of the event, not just those that were set.
  std::cout << file << ": event " << event.getNumber() << ": " << parameterList(event) << '\n';
}

namespace {

// Saves an edit made in the form. The document is saved as the form changed it when the
// file still holds what was read; when it changed meanwhile (another command, an editor,
// a checkout), the fields the form changed go into its new content instead, and where
// that cannot be done nothing is saved and the edit's values are named. Answers the
// event as saved (after a merge `document` is the new content, and `event` is gone with
// the old one), or null when the form changed nothing of a document changed meanwhile.
const DemoScriptEvent* saveEdit(std::unique_ptr<DemoProject>& document, DemoScriptEvent& event,
                                const std::string& file, const std::string& read, const BMessage& before)
{
  // `before` is the configuration as it was when the form opened, so this lists the form's own
  // changes, whatever happened to the file.
  const std::vector<std::string> changed = changedFields(before, *event.getConfiguration());
  // Built up front because the failures below append it: the form is closed by now, and the
  // message is where the entered values can still be read.
  const std::string notSaved =
      ": the edit is not saved (its values: " + assignmentsText(*event.getConfiguration(), changed) + ")";
  // Held from the comparison to the save, so that the content compared is the content replaced.
  const DocumentLock lock(file);
  // A file that was removed is not created again; the edit, if there is one, is reported as an
  // error instead.
  if (!fileExists(file)) {
    if (changed.empty()) {
      std::fprintf(stderr, "trovix: %s: removed while the form was open, and the form changed nothing\n", file.c_str());
      return nullptr;
    }
    throw HostError(kExitIo, aboutFile(file, "removed while the form was open") + notSaved);
  }
  std::unique_ptr<DemoProject> current;
  try {
    std::string now = readWholeFile(file, kMaxDocumentBytes);
    // The whole content is compared, not a time stamp. Equal bytes mean that the document in
    // memory differs from the file only by the edit, so it can be saved as it is.
    if (now == read) {
      saveDocument(*document, file);
      return &event;
    }
    if (changed.empty()) {
      std::fprintf(stderr, "trovix: %s: changed while the form was open, and the form changed nothing: left as it is\n",
                   file.c_str());
      return nullptr;
    }
    current = loadDocument(file, now);
  } catch (const HostError& e) {
    // Without an edit there is nothing to lose and the error goes on unchanged. Otherwise it is
    // thrown again with the values added and with kExitIo as its exit code.
    if (changed.empty())
      throw;
    throw HostError(kExitIo, std::string(e.what()) + " (it changed while the form was open)" + notSaved);
  }
  const std::string changedWhileOpen = aboutFile(file, "changed while the form was open");
  // Found by place and add-on name, not by number, which may have shifted: event 4 becomes event 5
  // when one is added to a lower layer.
  DemoScriptEvent* target = sameEvent(*current, event);
  if (target == nullptr)
    throw HostError(kExitIo, changedWhileOpen + ", and " + eventName(event) + " is not in it any more" + notSaved);
  // Any conflict stops the whole merge, so an edit of three fields is not saved with only two of
  // them.
  const std::string conflicts = mergeFields(*target, before, *event.getConfiguration(), changed);
  if (!conflicts.empty())
    throw HostError(kExitIo, changedWhileOpen + ", and " + conflicts + " of " + eventName(event) +
                                 " changed there too" + notSaved);
  std::fprintf(stderr, "trovix: %s: warning: changed while the form was open; the edit is merged into its new content\n",
               file.c_str());
  // Saved before the documents are exchanged, so a failed save leaves the caller with the document
  // and event it had.
  saveDocument(*current, file);
  // Destroys the old document and `event` with it. `target` stays valid, because the new document
  // only changes its owner and does not move in memory.
  document = std::move(current);
  return target;
}

} // namespace

// The form writes every committed field straight into the configuration; the add-on's
// name is shown but is not a parameter, so it is kept as it was (as `set` does). The
// document is locked while it is read and while it is saved, not while the form is open:
// other commands may change it meanwhile, and the edit is merged into what they made.
void editEvent(const EditOptions& o)
{
  const std::string& file = o.file;
  const std::string& eventText = o.event;
  std::string read;
  std::unique_ptr<DemoProject> document;
  {
    const DocumentLock lock(file);
    // `read` is handed to saveEdit later, as the content that the file is compared with.
    document = loadDocument(file, read);
  }
  DemoScriptEvent& event = eventByNumber(*document, file, eventText);
  TrovixAddOnConfiguration* configuration = event.getConfiguration();
  if (configuration == nullptr)
    throw HostError(kExitBadInput, aboutFile(file, "event " + eventText + " has no effect to edit"));
  checkNamed(event, file, eventText);
  // Like the checks above, made before the form opens, so that nobody fills in a form that could
  // not be shown or whose event cannot be changed.
  const std::string problem = displayProblem();
  if (!problem.empty())
    throw HostError(kExitBadInput, "edit: no display to show the parameter form on (" + problem + ")");
  const std::string addOnName = configuration->getAddOnName();

  // Has to be copied before the form opens, since the form writes into the live configuration. It
  // serves to put refused values back, to tell which fields changed, and to find conflicts in
  // saveEdit.
  const BMessage before(*configuration);
  MessageForm* form = getMessageFormInstance();
  // The form is a shared instance, so the editors are registered only while it has none.
  if (form->IsEmpty())
    form->registerAllKnownEditors();
  form->open(configuration);

  // sameEvent compares add-on names, so a name altered in the form would also keep a merge from
  // finding the event.
  configuration->setAddOnName(addOnName.c_str());
  // What `set` would refuse is not kept: the field gets back the value it had.
  int refused = 0;
  // Each parameter ends in one of three ways: a refused value is put back, a changed one is kept
  // and checked for warnings, and one whose text form is unchanged is left alone.
  for (const std::string& field : parameterNames(*configuration)) {
    const std::string problem = editedValueProblem(*configuration, field);
    if (!problem.empty()) {
      // Put back before the message is built, which prints the field's current value as the one
      // kept.
      copyFieldValue(*configuration, before, field);
      std::fprintf(stderr, "trovix: %s: %s%s: %s; kept %s\n", file.c_str(), eventPrefix(event).c_str(), field.c_str(),
                   problem.c_str(), formatParameter(*configuration, field).c_str());
      refused++;
    } else if (formatParameter(*configuration, field) != formatParameter(before, field)) {
      // Reached only for a changed field, so a picture name that was already relative to the
      // document is not converted a second time.
      keepPictureRelativeToDocument(*configuration, field, file);
      for (const std::string& warning : valueWarnings(*configuration, field))
        std::fprintf(stderr, "trovix: %s: warning: %s%s\n", file.c_str(), eventPrefix(event).c_str(), warning.c_str());
    }
  }
  // After a merge `event` and `configuration` belong to a destroyed document, so only `saved` may
  // be used from here on.
  if (const DemoScriptEvent* saved = saveEdit(document, event, file, read, before)) {
    warnAboutEvent(file, *saved);
    std::cout << file << ": event " << saved->getNumber() << ": " << parameterList(*saved) << '\n';
  }
  // Comes after the save, so the accepted fields are kept although the command fails. The text is
  // empty because each refusal has already been printed.
  if (refused > 0)
    throw HostError(kExitBadInput, "");
}

void removeEvent(const RemoveOptions& o)
{
  const std::string& file = o.file;
  const std::string& layerText = o.layer;
  const std::string& atText = o.at;
  const DocumentLock lock(file);
  auto document = loadDocument(file);
  DemoLayer& layer = layerOption(*document, file, layerText);
  const double at = timeOption("--at", atText);
  // The time may lie anywhere in the event, not just at its start.
  DemoScriptEvent* event = layer.eventAt(at);
  if (event == nullptr)
    throw HostError(kExitBadInput, aboutFile(file, "layer " + layerText + " has no event at " + formatNumber(at) + " s"));
  // Put together while the event still exists; the pointer must not be used after removeEventAt.
  const std::string what = "removed the event at " + span(*event) + " on layer " + layerText + " (" +
                           event->getRendererName() + ")";
  if (!layer.removeEventAt(at))
    throw HostError(kExitBadInput, aboutFile(file, "cannot remove the event at " + formatNumber(at) + " s"));
  saveDocument(*document, file);
  std::cout << file << ": " << what << '\n';
}

void moveEvent(const MoveOptions& o)
{
  const std::string& file = o.file;
  const std::string& layerText = o.layer;
  const std::string& fromText = o.from;
  const std::string& toText = o.to;
  const DocumentLock lock(file);
  auto document = loadDocument(file);
  DemoLayer& layer = layerOption(*document, file, layerText);
  const double from = timeOption("--from", fromText);
  const double to = timeOption("--to", toText);
  DemoScriptEvent* event = layer.eventAt(from);
  if (event == nullptr)
    throw HostError(kExitBadInput, aboutFile(file, "layer " + layerText + " has no event at " + formatNumber(from) + " s"));
  // `from` may be any time within the event, but `to` is its new start, so the end to check is
  // `to` plus the duration.
  if (std::fabs(to + event->getDuration()) > DemoProject::kMaxTime)
    throw HostError(kExitBadInput, "--to: the event would end after " + formatNumber(DemoProject::kMaxTime) + " s");
  // The layer decides whether the move is possible. The loop below only looks for a name to put in
  // the message, which says "another event" if it finds none.
  if (!layer.moveEvent(from, to)) {
    std::string inTheWay = "another event";
    for (const DemoScriptEvent* e = layer.getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      // Two events collide when each starts before the other ends. A 1.5 s event moved to 2 s
      // covers 2 to 3.5 s: one from 3 to 4 s is in the way, one that starts at 3.5 s is not. The
      // moved event itself does not count.
      if (e != event && to < e->endTime() && e->startTime() < to + event->getDuration()) {
        inTheWay = eventName(*e);
        break;
      }
    }
    throw HostError(kExitBadInput, aboutFile(file, "the event does not fit at " + formatNumber(to) +
                                                       " s: it would overlap " + inTheWay + " on layer " + layerText));
  }
  saveDocument(*document, file);
  // Looked up again at its new time, since a move past other events also changes its number.
  const DemoScriptEvent& moved = *layer.eventAt(to);
  std::cout << file << ": moved the event on layer " << layerText << " to " << span(moved) << ": now event "
            << moved.getNumber() << " (" << reference(moved) << ")\n";
}

void showInfo(const InfoOptions& o)
{
  const std::string& file = o.file;
  const bool asJson = o.json;
  // Takes a JSON scene as well as a document file. Nothing is written back, and no DocumentLock is
  // taken.
  auto document = loadDocumentOrScene(file);
  const int count = eventCount(*document);
  std::vector<std::string> warnings;
  // Gathered before the output form is chosen, so that JSON and text carry the same warnings:
  // layer numbers and then pictures for each event, the soundtrack last.
  for (int i = 0; i < document->getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = document->getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      for (const std::string& w : layerNumberWarnings(*e))
        warnings.push_back(w);
      for (const std::string& w : eventPictureWarnings(*e, file))
        warnings.push_back(w);
    }
  }
  const std::vector<TimeRange> gaps = emptyRanges(*document, 0, document->duration());
  // The entries point to events of `document`, which must stay alive while the list is in use.
  const std::vector<NamedPicture> pictures = namedPictures(*document, file);
  const std::string soundtrackWarning = soundtrackProblem(*document, file);
  if (!soundtrackWarning.empty())
    warnings.push_back(soundtrackWarning);
  if (asJson) {
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (int i = 0; i < document->getNumberOfLayers(); i++) {
      for (const DemoScriptEvent* e = document->getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
        // Stays an empty object for an event without a configuration, so that "parameters" is
        // there for each event.
        nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
        if (const TrovixAddOnConfiguration* c = e->getConfiguration()) {
          const std::string place = aboutFile(file, "event " + std::to_string(e->getNumber()));
          for (const std::string& field : parameterNames(*c)) {
            // Fields of kind Other are left out here, while the text table lists them. JSON has no
            // NaN or infinity, so such numbers are written as null.
            if (parameterKind(*c, field) != ParameterKind::Other)
              parameters[field] = parameterJson(*c, field, place, NonFinite::asNull);
          }
        }
        events.push_back({{"number", e->getNumber()}, {"reference", reference(*e)}, {"layer", i}, {"start", e->startTime()},
                          {"end", e->endTime()}, {"effect", e->getRendererName()},
                          {"missing", e->getRenderer() == nullptr}, {"parameters", std::move(parameters)}});
      }
    }
    nlohmann::ordered_json info = {{"file", file},
                                   {"layers", document->getNumberOfLayers()},
                                   {"duration", document->duration()}};
    // The soundtrack, tempo and tracks appear only when the document has them; events, pictures,
    // gaps and warnings are written even when empty.
    if (!document->getSoundtrackFile().empty())
      info["soundtrack"] = soundtrackJson(*document, file);
    if (document->getTempo())
      info["tempo"] = tempoJson(*document->getTempo());
    if (!document->getTracks().empty())
      info["tracks"] = tracksJson(document->getTracks());
    // ordered_json keeps the order of insertion, so the place of this line decides where the
    // events appear in the output.
    info["events"] = std::move(events);
    nlohmann::ordered_json pictureList = nlohmann::ordered_json::array();
    for (const NamedPicture& p : pictures)
      pictureList.push_back({{"event", p.event->getNumber()}, {"field", p.field}, {"file", p.name}, {"path", p.path}});
    info["pictures"] = std::move(pictureList);
    nlohmann::ordered_json gapList = nlohmann::ordered_json::array();
    for (const TimeRange& g : gaps)
      gapList.push_back({{"from", g.from}, {"to", g.to}});
    info["gaps"] = std::move(gapList);
    info["warnings"] = warnings;
    printJson(info, file);
    return;
  }
  std::cout << file << ": " << document->getNumberOfLayers() << " layers, " << count
            << (count == 1 ? " event" : " events") << ", " << formatNumber(document->duration()) << " s\n";
  if (!document->getSoundtrackFile().empty())
    std::cout << "soundtrack: " << soundtrackLine(*document) << '\n';
  if (document->getTempo())
    std::cout << "tempo: " << tempoText(*document->getTempo()) << '\n';
  for (const KeyTrack& track : document->getTracks())
    std::cout << "track " << trackText(track) << '\n';
  // Without events there is no table, picture list or gap list to print, but a warning about the
  // soundtrack can still exist.
  if (count == 0) {
    for (const std::string& w : warnings)
      std::cout << "warning: " << w << '\n';
    return;
  }
  Table table;
  table.add({"#", "REF", "LAYER", "START", "END", "EFFECT", "PARAMETERS"});
  for (int i = 0; i < document->getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = document->getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
      std::string effect = e->getRendererName();
      if (e->getRenderer() == nullptr)
        effect += " (missing)";
      table.add({std::to_string(e->getNumber()), reference(*e), std::to_string(i), formatNumber(e->startTime()),
                 formatNumber(e->endTime()), effect, parameterList(*e)});
    }
  }
  table.print(std::cout);
  if (!pictures.empty()) {
    std::cout << "pictures, as opened from the current directory:\n";
    Table opened;
    for (const NamedPicture& p : pictures)
      opened.add({"event " + std::to_string(p.event->getNumber()), p.field, "\"" + p.name + "\"", p.path});
    opened.print(std::cout, "  ");
  }
  if (!gaps.empty())
    std::cout << "gaps, where no layer has an event and the placeholder colour (red) shows: " << rangesText(gaps)
              << '\n';
  for (const std::string& w : warnings)
    std::cout << "warning: " << w << '\n';
}

void importScene(const ImportOptions& o)
{
  const std::string& scene = o.scene;
  const std::string& file = o.file;
  const bool force = o.force;
  const std::string text = readWholeFile(scene, kMaxSceneBytes);
  auto document = sceneToDocument(text, scene);
  // Names in a scene are relative to the scene's place, and the new document may lie elsewhere, so
  // the soundtrack and the pictures are both rewritten before the save. The offset is passed back
  // unchanged because setSoundtrack sets both values.
  document->setSoundtrack(rebasePath(document->getSoundtrackFile(), scene, file), document->getSoundtrackOffset());
  rebasePictureFiles(*document, scene, file);
  // Comes after the scene is read, so an unreadable scene is reported first, even when the target
  // exists too.
  checkMayCreate(file, force);
  saveWhole(*document, file, force);
  std::cout << file << ": imported " << eventCount(*document) << " events on " << document->getNumberOfLayers()
            << " layers from " << scene << '\n';
}

void exportScene(const ExportOptions& o)
{
  const std::string& file = o.file;
  const std::string& scene = o.scene;
  if (!scene.empty())
    checkOutputSparesDocuments(scene, file, o.force);
  auto document = loadDocumentOrScene(file);
  // Standard output has no directory that names could be relative to, so there they stay as they
  // are in the source file.
  if (!scene.empty() && scene != "-") {
    document->setSoundtrack(rebasePath(document->getSoundtrackFile(), file, scene), document->getSoundtrackOffset());
    rebasePictureFiles(*document, file, scene);
  }
  // The whole text is made before any output, so a failed conversion leaves neither half a scene
  // on standard output nor a changed file.
  const std::string text = documentToScene(*document, file);
  if (scene.empty() || scene == "-") {
    std::cout << text;
    // The stream is buffered: without the flush, a failed write such as on a full disk might not
    // show in the test that follows.
    std::cout.flush();
    if (!std::cout)
      throw HostError(kExitIo, "cannot write to standard output");
  } else {
    writeFileAtomically(scene, text);
  }
}
