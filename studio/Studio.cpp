/*
 * Runs the editing window of one document file, from opening or creating the file to closing. A
 * command changes the document through the editor, after which documentChanged() stores a
 * snapshot, has the playback reload and refreshes the views. The FLTK thread works on the editor,
 * the selection and the window; the playback's loader reads only the snapshot, under its mutex,
 * and the file watcher posts the bytes it read. run() waits until quit(), then stops the watcher
 * and the waveform before the windows are deleted. The file's last known bytes tell the studio's
 * own saves from changes made elsewhere.
 */
#include "Studio.h"

#include "AddOnRegistry.h"
#include "AtomicFile.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "DocumentEditor.h"
#include "DocumentFile.h"
#include "DocumentLock.h"
#include "EffectColours.h"
#include "EffectPalette.h"
#include "FileWatcher.h"
#include "FltkThread.h"
#include "HostError.h"
#include "Inspector.h"
#include "Interrupt.h"
#include "JsonScene.h"
#include "NamedFile.h"
#include "PictureCheck.h"
#include "PicturePane.h"
#include "RenderDialog.h"
#include "Playback.h"
#include "StudioController.h"
#include "StudioWindow.h"
#include "TextParse.h"
#include "TimelineView.h"
#include "Waveform.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>

namespace {

// A save waits this long for another trovix to finish with the document; the window
// must not hang on it.
constexpr double kSaveLockSeconds = 2;
// The playback shows at least this much of an empty or short document.
constexpr double kShortestSpan = 10;

// How the file is read and written. The editor holds the same kind of document either way; only
// readFile(), openOrCreate() and write() look at the format.
enum class Format { Document, Scene };

// Show.JSON gives .json. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char of a non-ASCII name can have.
std::string lowerExtension(const std::string& path)
{
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Gives "1 event", but "0 events" and "2 events".
std::string countOf(size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

// Rounds to milliseconds and always shows the direction: 1.23456 becomes +1.235 s. A negative
// number brings its own sign.
std::string signedSeconds(double s) { return (s >= 0 ? "+" : "") + formatNumber(std::round(s * 1000) / 1000) + " s"; }

// The window's parts get this object as their StudioController: they read the state through the
// const methods and ask for changes through the others, so that the selection, the snapshot and
// the views are kept in step in one place.
class Studio : public StudioController {
public:
  explicit Studio(const StudioSettings& settings);
  void run();

  // StudioController
  const DocumentEditor& editor() const override { return *fEditor; }
  const EffectColours& colours() const override { return fColours; }
  const Waveform& waveform() const override { return fWaveform; }
  std::optional<Tempo> tempo() const override { return fEditor->document().getTempo(); }
  double fps() const override { return settings.fps; }
  double playTime() const override { return playback.shownTime(); }
  const std::vector<EventPlace>& selection() const override { return fSelection; }
  int currentLayer() const override { return fCurrentLayer; }
  std::string chosenEffect() const override { return window != nullptr ? window->palette().chosen() : ""; }
  void select(const std::vector<EventPlace>& places) override;
  std::optional<KeyPlace> selectedKey() const override { return fSelectedKey; }
  void selectKey(std::optional<KeyPlace> key) override;
  void addKey(int track, double seconds) override;
  void moveKey(KeyPlace key, double seconds) override;
  bool setKey(KeyPlace key, const TrackKey& changed, std::string* why) override;
  bool addTrack(const std::string& name, std::string* why) override;
  bool setTempo(const std::optional<Tempo>& tempo, std::string* why) override;
  void setCurrentLayer(int layer) override;
  void seek(double t) override;
  void move(const std::vector<EventPlace>& events, double seconds, int layers) override;
  void setSpan(EventPlace event, double start, double end) override;
  void addEffect(const std::string& effect, int layer, double at, double duration) override;
  double roomAt(int layer, double at, double wanted) const override;
  bool setParameter(EventPlace event, const std::string& field, const std::string& text, std::string* why) override;
  bool keyPressed(int key, int state) override;
  void say(const std::string& text, bool refusal) override;
  void giveKeysBack() override
  {
    if (window != nullptr)
      window->timeline().take_focus();
  }

private:
  std::unique_ptr<DemoProject> readFile(const std::string& bytes) const;
  void openOrCreate();
  std::unique_ptr<DemoProject> snapshotDocument();

  // On the FLTK thread:
  void buildWindow();
  void documentChanged();
  void updateTitle();
  void frameShown();
  void edit(const std::function<void()>& change);
  void undo();
  void redo();
  void copy();
  void paste();
  void duplicate();
  void removeSelection();
  void removeKey();
  void split();
  void selectAll();
  void selectTopEvent();
  void insertChosen();
  void save(std::function<void()> then = nullptr);
  bool write(const std::string& path);
  void reloadFromDisk();
  void fileChangedOnDisk(const std::string& bytes);
  void quitAsked();
  void quit();
  void watch();
  void openRender();

  const StudioSettings settings;
  const std::string name;
  Format format = Format::Document;
  std::unique_ptr<DocumentEditor> fEditor;
  EffectColours fColours;
  Waveform fWaveform;
  Playback playback;
  FileWatcher fileWatcher;

  // The document as the playback reads it: written on the FLTK thread after every change.
  std::mutex snapshotMutex;
  // Guarded by snapshotMutex. It is bytes and not a document, so the loader can build a document
  // of its own from it and shares nothing with the editor.
  std::string snapshot;

  // The FLTK thread's state.
  StudioWindow* window = nullptr;
  // Made when it is first asked for and then kept, so its fields hold what was typed until the
  // studio closes.
  RenderDialog* renderDialog = nullptr;
  std::vector<StudioKey> keys;
  std::vector<EventPlace> fSelection;
  std::optional<KeyPlace> fSelectedKey; // a key of a track, selected instead of events
  // Copies of the events rather than their places, so they can be pasted after the originals were
  // moved or deleted.
  std::vector<EventCopy> clipboard;
  int fCurrentLayer = 0;
  std::string lastTitle;
  std::string onDisk;      // the file's bytes as last read or written
  bool conflict = false;   // the file changed on disk while there were unsaved changes
  // Set once quitting has begun; keys, title updates and news from the file watcher are ignored
  // from then on.
  bool closing = false;

  std::mutex quitMutex;
  std::condition_variable quitAsked_;
  // Guarded by quitMutex. It is apart from `closing` because the thread waiting in run() reads it,
  // while `closing` belongs to the FLTK thread.
  bool quitting = false;
};

PlaybackSettings playbackSettings(const StudioSettings& s)
{
  PlaybackSettings p;
  p.file = s.file;
  p.width = s.width;
  p.height = s.height;
  p.fps = s.fps;
  p.jobs = s.jobs;
  p.paused = true;
  p.minimumEnd = kShortestSpan;
  return p;
}

Studio::Studio(const StudioSettings& s)
  : settings(s), name(std::filesystem::path(s.file).filename().string()), fColours(EffectColours::ofLoadedAddOns()),
    playback(playbackSettings(s),
             PlaybackHooks{[this] { return snapshotDocument(); },
                           [this](const DemoProject& document) { return pictureLoadWarnings(document, settings.file); },
                           [this](const DemoProject& document) {
                             const Soundtrack sound = effectiveSoundtrack(document, settings.file, settings.sound);
                             return SoundChoice{sound.file, sound.offset};
                           }}),
    fileWatcher([this] {
      // The watcher's thread: what the file holds now, for the FLTK thread to compare.
      std::string bytes;
      try {
        bytes = readWholeFile(settings.file, kMaxDocumentBytes);
      } catch (const HostError&) {
        return; // being replaced, or gone: the next change tells
      }
      FltkThread::instance().post([this, bytes] { fileChangedOnDisk(bytes); });
    })
{
  // The hooks above only store `this`, so they can be made before there is an editor. The editor
  // and the snapshot must be there before run() opens the playback, which asks for the document.
  openOrCreate();
}

// Throws HostError for bytes that do not load, and changes nothing in the studio. A scene has a
// size limit of its own, tested here because the file is read under the document's limit before
// its format is known.
std::unique_ptr<DemoProject> Studio::readFile(const std::string& bytes) const
{
  if (format == Format::Scene) {
    if (bytes.size() > kMaxSceneBytes)
      throw HostError(kExitBadInput, aboutFile(settings.file, "too large"));
    return sceneToDocument(bytes, settings.file);
  }
  return documentFromBytes(bytes, settings.file);
}

// An existing file is taken for a scene or a document by its content, whatever its name; only a
// new file goes by its extension, .json being a scene. A new document is written at once, so that
// there is a file to watch. A HostError leaves through the constructor.
void Studio::openOrCreate()
{
  const std::string& file = settings.file;
  std::unique_ptr<DemoProject> document;
  if (fileExists(file)) {
    onDisk = readWholeFile(file, kMaxDocumentBytes);
    format = looksLikeScene(onDisk) ? Format::Scene : Format::Document;
    document = readFile(onDisk);
  } else {
    format = lowerExtension(file) == ".json" ? Format::Scene : Format::Document;
    document = std::make_unique<DemoProject>();
    if (format == Format::Scene)
      writeNewFileAtomically(file, documentToScene(*document, file));
    else
      saveNewDocument(*document, file);
    // Read back rather than assumed, so that onDisk is exactly what the watcher will find in the
    // file.
    onDisk = readWholeFile(file, kMaxDocumentBytes);
    std::fprintf(stderr, "trovix: %s: a new document\n", file.c_str());
  }
  fEditor = std::make_unique<DocumentEditor>(std::move(document));
  std::lock_guard lock(snapshotMutex);
  snapshot = fEditor->bytes();
}

// The playback's loading thread: the document as the studio has it now, its pictures
// found as a render finds them.
std::unique_ptr<DemoProject> Studio::snapshotDocument()
{
  std::string bytes;
  {
    // The lock covers only the copy. Parsing and finding the pictures come after it, so an edit on
    // the FLTK thread does not wait for them.
    std::lock_guard lock(snapshotMutex);
    bytes = snapshot;
  }
  std::unique_ptr<DemoProject> document = documentFromBytes(bytes, settings.file);
  resolvePictureFiles(*document, settings.file);
  return document;
}

// Blocks the calling thread for as long as the window is in use. The playback is opened before the
// window is built, since buildWindow() attaches the picture to it and the window's parts ask it
// for the play time.
void Studio::run()
{
  playback.open();
  playback.setWatch([this] { watch(); });
  std::string watchProblem;
  fileWatcher.watch({settings.file});
  // Without a watcher the studio still works, so this is a warning and not an error.
  if (!fileWatcher.start(&watchProblem))
    std::fprintf(stderr, "trovix: warning: %s: changes on disk to %s are not seen\n", watchProblem.c_str(),
                 settings.file.c_str());
  FltkThread::instance().runSync([this] { buildWindow(); });

  {
    std::unique_lock lock(quitMutex);
    // The condition is tested under the lock, which covers both a wakeup without cause and a
    // quit() that came before this wait.
    quitAsked_.wait(lock, [this] { return quitting; });
  }
  // The sources of posted calls stop first, and only then are the windows they refer to deleted.
  // The render dialog goes before the main window; its destructor stops and joins a movie still
  // being made.
  fileWatcher.stop();
  fWaveform.stopReading();
  playback.close([this] {
    closing = true;
    delete renderDialog;
    renderDialog = nullptr;
    window->hide();
    delete window;
    window = nullptr;
  });
  // What the watcher and the waveform posted before they stopped has run by now: the
  // closing above ran after it on the FLTK thread.
  if (!playback.failure().empty())
    throw HostError(kExitIo, playback.failure());
}

// Both cases quit without the question about unsaved changes. An interrupt says on stderr that
// they are lost; a failed playback is thrown as an error by run() once the window is gone.
void Studio::watch()
{
  if (interruptRequested()) {
    if (fEditor->modified())
      std::fprintf(stderr, "trovix: %s: interrupted: the changes not saved are lost\n", settings.file.c_str());
    quit();
  } else if (!playback.failure().empty()) {
    quit();
  }
}

void Studio::buildWindow()
{
  keys = studioKeys();
  int x = 0, y = 0, w = 0, h = 0;
  Fl::screen_work_area(x, y, w, h);
  // The whole work area but for a window manager's title bar and borders.
  const int width = std::max(720, w - 16), height = std::max(480, h - 48);
  window = new StudioWindow(width, height, *this, keys, settings.width, settings.height, settings.file);
  // In a work area of 1920x1040 the window is 1904x992 and stands 8 pixels in from the left and
  // from the top. The max() keeps it from starting outside the area when the least size of 720x480
  // is larger than the screen.
  window->position(x + std::max(0, (w - width) / 2), y + std::max(0, (h - height - 32) / 2));
  window->picture().onTitle([this](const std::string& text) {
    lastTitle = text;
    updateTitle();
  });
  window->picture().onFrame([this] { frameShown(); });
  window->picture().onClick([this] { window->timeline().take_focus(); });
  window->onClose([this] { quitAsked(); });
  // Attached after the picture's callbacks are set, so a title or frame sent at once already
  // reaches the window.
  playback.attach(window->picture());
  window->timeline().fitDocument();
  window->timeline().showLayer(0);
  window->show();
  window->timeline().take_focus();
  // Nothing has changed yet, but this fills the inspector, starts reading the waveform and sets
  // the title in the same way as after an edit.
  documentChanged();
  say("F1 lists the keys. Drag an effect from the palette onto a track to begin.", false);
}

void Studio::updateTitle()
{
  if (window == nullptr || closing)
    return;
  // With unsaved changes and a conflict this reads *show.demo - changed on disk. The file's name
  // stands in until the playback has sent a title.
  const std::string title = (fEditor->modified() ? "*" : "") + (lastTitle.empty() ? name : lastTitle) +
                            (conflict ? " - changed on disk" : "");
  // An equal title is not set again. The label is null until the first one is set, and comparing a
  // string with null would be undefined.
  if (window->label() == nullptr || title != window->label())
    window->copy_label(title.c_str()); // the window manager shows it as it is
}

void Studio::frameShown()
{
  if (window == nullptr)
    return;
  window->timeline().playHeadMoved();
  window->inspector().playHeadMoved();
}

// After every change of the document: the playback reads it anew, the parts show it.
void Studio::documentChanged()
{
  {
    std::lock_guard lock(snapshotMutex);
    snapshot = fEditor->bytes();
  }
  // Only after the new snapshot is stored and the lock released: the reload makes the loading
  // thread call snapshotDocument(), which would otherwise read the old document.
  playback.reload();
  // The selection keeps the events (or the key) that are still there.
  std::erase_if(fSelection, [this](const EventPlace& p) { return fEditor->find(p) == nullptr; });
  const std::vector<KeyTrack>& tracks = fEditor->document().getTracks();
  // The track is tested before its keys, since tracks[...] may not be indexed past the end. An
  // undo or a reload can take away either one.
  if (fSelectedKey && (fSelectedKey->track >= static_cast<int>(tracks.size()) ||
                       fSelectedKey->key >= tracks[size_t(fSelectedKey->track)].keys().size()))
    fSelectedKey.reset();
  const int layers = fEditor->document().getNumberOfLayers();
  // The document may have fewer layers than before, after an undo for example.
  fCurrentLayer = std::clamp(fCurrentLayer, 0, layers - 1);
  // The waveform is the sound the document is made to, also when the studio plays none.
  SoundtrackOptions drawn = settings.sound;
  drawn.noAudio = false;
  Soundtrack sound;
  // A soundtrack that cannot be found must not make the edit fail; the waveform is then read with
  // the Soundtrack as it was default-made.
  try {
    sound = effectiveSoundtrack(fEditor->document(), settings.file, drawn);
  } catch (const HostError&) {
  }
  // The callback may come from another thread, so the redraw is posted. The window is tested when
  // the posted call runs, because it may have been deleted in between.
  fWaveform.read(sound.file, sound.offset, [this] {
    FltkThread::instance().post([this] {
      if (window != nullptr)
        window->timeline().redraw();
    });
  });
  if (window != nullptr) {
    window->inspector().showSelection();
    window->timeline().redraw();
  }
  updateTitle();
}

void Studio::say(const std::string& text, bool refusal)
{
  if (window != nullptr)
    window->setStatus(text, refusal);
}

// Runs a change of the document and then everything that depends on it. A HostError from the
// change becomes a refusal in the status line, and documentChanged() is skipped. The callers set
// the selection and their message inside the change, after the editor's call, so a refused change
// touches neither; documentChanged() then prunes the new selection. The change runs before this
// returns, so it may capture locals by reference.
void Studio::edit(const std::function<void()>& change)
{
  try {
    change();
  } catch (const HostError& e) {
    say(e.what(), true);
    if (window != nullptr)
      window->timeline().redraw();
    return;
  }
  documentChanged();
}

// Selecting events drops a selected key, as selectKey() drops the events. The current layer
// follows a single event only; with several there is no one layer to follow. An empty list clears
// the selection.
void Studio::select(const std::vector<EventPlace>& places)
{
  fSelection = places;
  fSelectedKey.reset();
  if (places.size() == 1)
    fCurrentLayer = places[0].layer;
  if (window != nullptr) {
    window->inspector().showSelection();
    window->timeline().redraw();
  }
}

void Studio::selectKey(std::optional<KeyPlace> key)
{
  fSelection.clear();
  fSelectedKey = key;
  if (window != nullptr) {
    window->inspector().showSelection();
    window->timeline().redraw();
  }
}

namespace {

// A key moved to `seconds`, in its own unit (a key on beats stays on beats).
TrackKey keyAtTime(TrackKey key, double seconds, const Tempo& tempo)
{
  // At 120 beats a minute from 0 s, 3 s becomes 6 for a key on beats and stays 3 for one in
  // seconds.
  key.time = key.inBeats ? tempo.beatsAt(seconds) : seconds;
  return key;
}

// The place of `key` in the track once its keys are placed anew.
std::optional<KeyPlace> placeOf(const DemoProject& document, int track, const TrackKey& key)
{
  // Compares whole keys, and takes the first of equal ones. When none matches, the caller's
  // selection becomes empty rather than pointing at another key.
  const std::vector<TrackKey>& keys = document.getTracks()[size_t(track)].keys();
  for (size_t i = 0; i < keys.size(); i++) {
    if (keys[i] == key)
      return KeyPlace{track, i};
  }
  return std::nullopt;
}

std::string keyTimeText(const TrackKey& key) { return formatNumber(key.time) + (key.inBeats ? "b" : " s"); }

} // namespace

void Studio::addKey(int track, double seconds)
{
  const DemoProject& document = fEditor->document();
  if (track < 0 || track >= static_cast<int>(document.getTracks().size()))
    return;
  const KeyTrack& keys = document.getTracks()[size_t(track)];
  const Tempo tempo = document.tempoOrDefault();
  // In the unit and with the way on of the key before it; the track's value there.
  TrackKey key;
  // The loop runs through all the keys and keeps the last that is not later than `seconds`. With
  // keys at 1, 4 and 6 s, a new key at 5 s takes after the one at 4 s. Before the first key only
  // the unit is taken, from that first key.
  const TrackKey* before = nullptr;
  for (const TrackKey& k : keys.keys()) {
    if (k.seconds(tempo) <= seconds)
      before = &k;
  }
  if (before != nullptr) {
    key.inBeats = before->inBeats;
    key.toNext = before->toNext;
  } else if (!keys.keys().empty()) {
    key.inBeats = keys.keys().front().inBeats;
  }
  key = keyAtTime(key, seconds, tempo);
  // Read from the track before the key is in it, so that the new key starts on the curve as it
  // runs there now.
  key.value = keys.valueAt(seconds);
  // A copy, because `keys` refers into the document that is about to be changed.
  const std::string name = keys.name();
  edit([&] {
    fEditor->changeDocument("add a key to @" + name, [&](DemoProject& d) {
      KeyTrack changed = d.getTracks()[size_t(track)];
      changed.setKey(key, d.tempoOrDefault());
      d.setTrack(changed);
    });
    fSelection.clear();
    // Setting a key can shift the indexes of others, so the new key is looked up in the changed
    // document instead of its index being worked out here.
    fSelectedKey = placeOf(fEditor->document(), track, key);
    say("added a key to @" + name + " at " + keyTimeText(key) + ", value " + formatNumber(key.value), false);
  });
}

void Studio::moveKey(KeyPlace place, double seconds)
{
  const DemoProject& document = fEditor->document();
  const KeyTrack& keys = document.getTracks()[size_t(place.track)];
  // Only the time is new; the value, the unit and the way on to the next key are kept.
  const TrackKey moved = keyAtTime(keys.keys()[place.key], seconds, document.tempoOrDefault());
  std::string why;
  if (!setKey(place, moved, &why))
    say(why, true);
}

bool Studio::setKey(KeyPlace place, const TrackKey& changed, std::string* why)
{
  const DemoProject& document = fEditor->document();
  if (place.track < 0 || place.track >= static_cast<int>(document.getTracks().size()) ||
      place.key >= document.getTracks()[size_t(place.track)].keys().size())
    return false;
  // The time limit is compared in seconds, so a key on beats is converted first. The tests for
  // finite numbers are needed beside it, since a NaN is not greater than any limit and would pass.
  if (!std::isfinite(changed.time) || !std::isfinite(changed.value) ||
      std::fabs(changed.seconds(document.tempoOrDefault())) > DemoProject::kMaxTime) {
    if (why != nullptr)
      *why = "a key's time and value are finite numbers, the time within the document's";
    return false;
  }
  const std::string name = document.getTracks()[size_t(place.track)].name();
  edit([&] {
    fEditor->changeDocument("change a key of @" + name, [&](DemoProject& d) {
      // Changed as a plain list, in which the order decides between keys at the same time.
      // Changing the second of a, b, c, d leaves a, c, d, b, and the track is then built anew from
      // that.
      std::vector<TrackKey> keys = d.getTracks()[size_t(place.track)].keys();
      keys[place.key] = changed;
      // The changed key is the last of the keys at its time: it wins among them.
      std::rotate(keys.begin() + static_cast<std::ptrdiff_t>(place.key),
                  keys.begin() + static_cast<std::ptrdiff_t>(place.key) + 1, keys.end());
      d.setTrack(KeyTrack(name, keys, d.tempoOrDefault()));
    });
    fSelection.clear();
    fSelectedKey = placeOf(fEditor->document(), place.track, changed);
    say("@" + name + ": the key at " + keyTimeText(changed) + ", value " + formatNumber(changed.value) + ", " +
            interpolationName(changed.toNext) + " to the next",
        false);
  });
  return true;
}

// A refusal is given twice: in `why` for the part that asked, if it wants it, and in the status
// line. The name is checked before the edit, so a bad or taken one leaves no step to undo.
bool Studio::addTrack(const std::string& name, std::string* why)
{
  std::string problem;
  if (!KeyTrack::validName(name))
    problem = "\"" + name + "\" is no track's name: letters, digits and _, not starting with a digit, at most 40";
  else if (fEditor->document().trackIndex(name) >= 0)
    problem = "the document has a track @" + name + " already";
  if (!problem.empty()) {
    if (why != nullptr)
      *why = problem;
    say(problem, true);
    return false;
  }
  edit([&] {
    fEditor->changeDocument("add the track @" + name, [&](DemoProject& d) { d.setTrack(KeyTrack(name)); });
    say("added the track @" + name + " (double-click its row to add keys; formulas read it as @" + name + ")", false);
  });
  return true;
}

// No tempo is a valid request and removes the one there is; only a given tempo is checked.
bool Studio::setTempo(const std::optional<Tempo>& tempo, std::string* why)
{
  if (tempo && !tempo->valid()) {
    const std::string problem = "a tempo is 1 to 1000 beats a minute and 1 to 64 beats a bar";
    if (why != nullptr)
      *why = problem;
    say(problem, true);
    return false;
  }
  edit([&] {
    fEditor->changeDocument(tempo ? "set the tempo" : "remove the tempo", [&](DemoProject& d) { d.setTempo(tempo); });
    say(tempo ? "the tempo: " + formatNumber(tempo->beatsPerMinute) + " beats a minute, beat 0 at " +
                    formatNumber(tempo->offset) + " s, " + std::to_string(tempo->beatsPerBar) + " beats a bar"
              : "no tempo (formulas count 120 beats a minute from 0 s)",
        false);
  });
  return true;
}

// Needs a selected key, which removeSelection() has tested. documentChanged() keeps the place
// within the tracks after every change, so it can be used as an index here.
void Studio::removeKey()
{
  const KeyPlace place = *fSelectedKey;
  const std::string name = fEditor->document().getTracks()[size_t(place.track)].name();
  edit([&] {
    fEditor->changeDocument("delete a key of @" + name, [&](DemoProject& d) {
      std::vector<TrackKey> keys = d.getTracks()[size_t(place.track)].keys();
      keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(place.key));
      d.setTrack(KeyTrack(name, keys, d.tempoOrDefault()));
    });
    fSelectedKey.reset();
    say("deleted a key of @" + name, false);
  });
}

void Studio::setCurrentLayer(int layer)
{
  // Any number may be given: those below the first layer or above the last go to the nearest one.
  fCurrentLayer = std::clamp(layer, 0, fEditor->document().getNumberOfLayers() - 1);
  if (window != nullptr) {
    window->timeline().showLayer(fCurrentLayer);
    window->timeline().redraw();
  }
}

void Studio::seek(double t) { playback.seekToTime(t); }

void Studio::move(const std::vector<EventPlace>& events, double seconds, int layers)
{
  edit([&] {
    // An event is known by its layer and start time, so moving it makes its old place useless. The
    // editor gives the new places, and they become the selection.
    fSelection = fEditor->move(events, seconds, layers);
    say("moved " + countOf(events.size(), "event") + " by " + signedSeconds(seconds) +
            (layers != 0 ? ", " + std::to_string(layers) + (std::abs(layers) == 1 ? " layer" : " layers") : ""),
        false);
  });
}

void Studio::setSpan(EventPlace event, double start, double end)
{
  edit([&] {
    fSelection = {fEditor->setSpan(event, start, end)};
    say("the event goes from " + formatNumber(start) + " to " + formatNumber(end) + " s", false);
  });
}

// Shortens a wanted duration to end where the next event on the layer starts: for 2 s wanted at
// 3.5 s, with an event starting at 5 s, it gives 1.5. The first later start ends the search, which
// relies on the events being in order of time. With no such layer, or with `at` inside an event,
// the wanted duration comes back unchanged.
double Studio::roomAt(int layer, double at, double wanted) const
{
  const DemoLayer* l = fEditor->document().getLayer(layer);
  if (l == nullptr || l->eventAt(at) != nullptr)
    return wanted;
  for (const DemoScriptEvent* e = l->getFirstEvent(); e != nullptr; e = e->getNextEvent()) {
    if (e->startTime() > at)
      return std::min(wanted, e->startTime() - at);
  }
  return wanted;
}

void Studio::addEffect(const std::string& effect, int layer, double at, double duration)
{
  edit([&] {
    const EventPlace place = fEditor->add(layer, at, duration, effect);
    fSelection = {place};
    fCurrentLayer = layer;
    say("added " + effect + " on layer " + std::to_string(layer) + " from " + formatNumber(at) + " to " +
            formatNumber(at + duration) + " s",
        false);
  });
}

// Does the work of edit() itself because the caller needs to know whether the text was taken, and
// why not. The document counts as changed only when the editor accepted it.
bool Studio::setParameter(EventPlace event, const std::string& field, const std::string& text, std::string* why)
{
  try {
    fEditor->setParameter(event, field, text);
  } catch (const HostError& e) {
    if (why != nullptr)
      *why = e.what();
    say(e.what(), true);
    return false;
  }
  say(field + " = " + text, false);
  documentChanged();
  return true;
}

void Studio::undo()
{
  if (!fEditor->canUndo()) {
    say("nothing to undo", true);
    return;
  }
  edit([&] {
    const std::string what = fEditor->undo();
    // The places selected before may not exist in the older document, so the events that the step
    // touched are selected instead.
    fSelection = fEditor->touched();
    say("undid: " + what, false);
  });
}

void Studio::redo()
{
  if (!fEditor->canRedo()) {
    say("nothing to redo", true);
    return;
  }
  edit([&] {
    const std::string what = fEditor->redo();
    fSelection = fEditor->touched();
    say("redid: " + what, false);
  });
}

void Studio::copy()
{
  clipboard.clear();
  for (const EventPlace& p : fSelection)
    clipboard.push_back(fEditor->copyOf(p));
  say(clipboard.empty() ? "nothing selected to copy" : "copied " + countOf(clipboard.size(), "event"), clipboard.empty());
}

// The clipboard is kept, so the same events can be pasted again at another play time.
void Studio::paste()
{
  if (clipboard.empty()) {
    say("nothing copied to paste", true);
    return;
  }
  edit([&] {
    fSelection = fEditor->paste(clipboard, playTime());
    say("pasted " + countOf(clipboard.size(), "event") + " at " + formatNumber(playTime()) + " s", false);
  });
}

void Studio::duplicate()
{
  if (fSelection.empty()) {
    say("nothing selected to duplicate", true);
    return;
  }
  edit([&] {
    fSelection = fEditor->duplicate(fSelection);
    say("duplicated " + countOf(fSelection.size(), "event"), false);
  });
}

void Studio::removeSelection()
{
  // A selected key goes before events, so one Delete never removes both.
  if (fSelectedKey) {
    removeKey();
    return;
  }
  if (fSelection.empty()) {
    say("nothing selected to delete", true);
    return;
  }
  edit([&] {
    // Counted before the selection is cleared, for the message.
    const size_t n = fSelection.size();
    fEditor->remove(fSelection);
    fSelection.clear();
    say("deleted " + countOf(n, "event"), false);
  });
}

void Studio::split()
{
  const double t = playTime();
  std::vector<EventPlace> toSplit;
  for (const EventPlace& p : fSelection) {
    const DemoScriptEvent* e = fEditor->find(p);
    // Strictly inside: an event from 2 to 6 s is split at 4 s, but not at 2 or 6 s, where one part
    // would have no length.
    if (e != nullptr && e->startTime() < t && t < e->endTime())
      toSplit.push_back(p);
  }
  // With nothing selected, the event under the play head on the current layer is split. With a
  // selection the layer is not tried, even if none of the selected events can be split.
  if (fSelection.empty()) {
    const DemoScriptEvent* e = fEditor->document().getLayer(fCurrentLayer)->eventAt(t);
    if (e != nullptr && e->startTime() < t)
      toSplit.push_back(EventPlace{fCurrentLayer, e->startTime()});
  }
  if (toSplit.empty()) {
    say("no selected event goes on at the play head (" + formatNumber(t) + " s) to split", true);
    return;
  }
  // One step to undo for each event split.
  std::vector<EventPlace> parts;
  edit([&] {
    for (const EventPlace& p : toSplit) {
      // Both parts are collected, so that after the splits the selection covers the same stretch
      // of time as before.
      const auto [first, second] = fEditor->split(p, t);
      parts.push_back(first);
      parts.push_back(second);
    }
    fSelection = parts;
    say("split " + countOf(toSplit.size(), "event") + " at " + formatNumber(t) + " s", false);
  });
}

void Studio::selectAll()
{
  std::vector<EventPlace> all;
  const DemoProject& document = fEditor->document();
  for (int i = 0; i < document.getNumberOfLayers(); i++) {
    for (const DemoScriptEvent* e = document.getLayer(i)->getFirstEvent(); e != nullptr; e = e->getNextEvent())
      all.push_back(EventPlace{i, e->startTime()});
  }
  select(all);
  say("selected " + countOf(all.size(), "event"), false);
}

void Studio::selectTopEvent()
{
  const double t = playTime();
  const DemoProject& document = fEditor->document();
  // From the highest layer down, so the first event found is the topmost at the play head.
  // Selecting it alone also makes its layer the current one.
  for (int i = document.getNumberOfLayers() - 1; i >= 0; i--) {
    if (const DemoScriptEvent* e = document.getLayer(i)->eventAt(t)) {
      select({EventPlace{i, e->startTime()}});
      return;
    }
  }
  say("no event at " + formatNumber(t) + " s", true);
}

void Studio::insertChosen()
{
  const std::string effect = chosenEffect();
  if (effect.empty()) {
    say("no effect is chosen in the palette", true);
    return;
  }
  const double at = playTime();
  // Two seconds are wanted; if the next event on the layer starts 1.2 s after the play head, the
  // new one lasts 1.2 s.
  addEffect(effect, fCurrentLayer, at, roomAt(fCurrentLayer, at, 2));
}

// Returns false after showing the reason, and leaves the marks for saved and conflict to the
// caller. The bytes are made before the lock is taken, so a document that cannot be written as a
// scene fails without touching the file. The lock is held until the new file is in place.
bool Studio::write(const std::string& path)
{
  try {
    const std::string bytes = format == Format::Scene ? documentToScene(fEditor->document(), path) : fEditor->bytes();
    const DocumentLock lock(path, kSaveLockSeconds);
    removeStaleTemporaries(path);
    writeFileAtomically(path, bytes);
    // The watcher will report this write too, and fileChangedOnDisk() knows it by these bytes.
    // That call is posted to this same thread, so it cannot run before they are set. A copy saved
    // beside the file must not change them.
    if (path == settings.file)
      onDisk = bytes;
  } catch (const HostError& e) {
    say(std::string("not saved: ") + e.what(), true);
    return false;
  }
  return true;
}

// `then` runs only after a save that succeeded, so quitting after a failed or cancelled save does
// not happen. With a conflict this returns as soon as the question is shown, and the answer
// carries on later; hence `then` is captured by value.
void Studio::save(std::function<void()> then)
{
  if (conflict) {
    // The file on disk holds a change made elsewhere: it is replaced only when asked.
    const std::filesystem::path file(settings.file);
    std::string beside;
    // For show.demo this tries show-2.demo, then show-3.demo and so on, in the same directory.
    for (int n = 2; n < 1000; n++) {
      beside = (file.parent_path() / (file.stem().string() + "-" + std::to_string(n) + file.extension().string())).string();
      if (!fileExists(beside))
        break;
    }
    window->ask(name + " was changed on disk by another program since the studio read it. Replace that change "
                       "with yours, or save yours beside it as " +
                    std::filesystem::path(beside).filename().string() + "?",
                {"Save beside it", "Replace it", "Cancel"}, [this, beside, then](int answer) {
                  // The document's own file was not written, so the conflict and the mark for
                  // unsaved changes both stay.
                  if (answer == 0 && write(beside)) {
                    say("saved as " + beside + "; " + name + " keeps the change made on disk (F5 takes it)", false);
                    if (then)
                      then();
                  } else if (answer == 1) {
                    // With the conflict cleared, the second call goes straight to writing the
                    // file.
                    conflict = false;
                    save(then);
                  }
                });
    return;
  }
  if (!write(settings.file))
    return;
  // Only once the file is written, and before the title is updated, which drops its star by this
  // mark.
  fEditor->markSaved();
  say("saved " + settings.file, false);
  updateTitle();
  if (then)
    then();
}

// Reading and parsing come before the first change, so a file that is gone or does not load leaves
// the document and the conflict as they were, and edit() shows why. The replacement is a step of
// its own that undo can take back.
void Studio::reloadFromDisk()
{
  edit([&] {
    const std::string bytes = readWholeFile(settings.file, kMaxDocumentBytes);
    fEditor->replaceDocument(readFile(bytes), "reload from disk");
    fEditor->markSaved();
    onDisk = bytes;
    conflict = false;
    say("read " + settings.file + " as it is on disk (Ctrl+Z goes back)", false);
  });
}

// Bytes equal to onDisk are dropped. Without unsaved changes the file's content replaces the
// document at once; with them nothing is replaced, and a conflict is noted for save() to ask
// about. Once there is a conflict, further changes on disk only renew it.
void Studio::fileChangedOnDisk(const std::string& bytes)
{
  if (closing || window == nullptr || bytes == onDisk)
    return; // the studio's own save, or no change
  if (!fEditor->modified() && !conflict) {
    std::unique_ptr<DemoProject> changed;
    try {
      // Parsed before anything is set: a file that does not load leaves the document and onDisk
      // alone, so its next content is again compared with the last good one.
      changed = readFile(bytes);
    } catch (const HostError& e) {
      say(std::string("the file on disk does not load: ") + e.what(), true);
      return;
    }
    onDisk = bytes;
    fEditor->replaceDocument(std::move(changed), "reload from disk");
    fEditor->markSaved();
    say(name + " changed on disk: read anew (Ctrl+Z goes back)", false);
    documentChanged();
    return;
  }
  // Remembered although it was not taken, so the same content reported again does not repeat the
  // message.
  onDisk = bytes;
  conflict = true;
  say(name + " changed on disk, and the studio has unsaved changes: both are kept (Ctrl+S asks before replacing "
             "the file, F5 takes the file's)",
      true);
  updateTitle();
}

void Studio::openRender()
{
  if (renderDialog == nullptr) {
    RenderDialog::Defaults defaults;
    defaults.document = settings.file;
    defaults.width = settings.width;
    defaults.height = settings.height;
    defaults.fps = settings.fps;
    defaults.end = fEditor->document().duration();
    defaults.jobs = settings.jobs;
    // Called at each press of Render, on the FLTK thread, so it can read the editor directly
    // without the snapshot and its lock.
    renderDialog = new RenderDialog(defaults, [this] {
      // The document as the studio has it now, unsaved changes and all.
      std::unique_ptr<DemoProject> copy = documentFromBytes(fEditor->bytes(), settings.file);
      resolvePictureFiles(*copy, settings.file);
      return copy;
    });
  }
  // Centred from left to right, with a third of the spare height above: a 300 high dialog over a
  // 900 high window starts 200 below its top.
  renderDialog->position(window->x() + (window->w() - renderDialog->w()) / 2,
                         window->y() + (window->h() - renderDialog->h()) / 3);
  renderDialog->open(fEditor->document().duration());
}

// The way out that may still be refused: a running movie has to be cancelled first, and unsaved
// changes bring up a question. Choosing to save quits only after the save succeeded; with a
// conflict on disk, save() asks its own question in between.
void Studio::quitAsked()
{
  if (renderDialog != nullptr && renderDialog->rendering()) {
    say("a movie is being rendered: cancel it first (Ctrl+R shows it)", true);
    renderDialog->open(fEditor->document().duration());
    return;
  }
  if (!fEditor->modified()) {
    quit();
    return;
  }
  window->ask("Save the changes to " + name + " before closing?", {"Save", "Close without saving", "Cancel"},
              [this](int answer) {
                if (answer == 0)
                  save([this] { quit(); });
                else if (answer == 1)
                  quit();
              });
}

// Can be called more than once; only the first call acts. It deletes nothing, since it may be
// running inside a callback of the window: it wakes run(), which has the windows deleted
// afterwards.
void Studio::quit()
{
  if (closing)
    return;
  closing = true;
  playback.stopShowing();
  {
    // Changed under the mutex, so the waiting thread cannot test the flag, miss the notification
    // and then sleep on.
    std::lock_guard lock(quitMutex);
    quitting = true;
  }
  quitAsked_.notify_all();
}

// Returns whether the key was used. The studio's own keys are tried first and the rest are offered
// to the playback, so a key listed here never reaches it. While a question is open no key is
// taken, which leaves them to the question.
bool Studio::keyPressed(int key, int state)
{
  if (window == nullptr || closing)
    return false;
  if (window->asking())
    return false;
  const bool ctrl = (state & FL_CTRL) != 0;
  const bool shift = (state & FL_SHIFT) != 0;
  const char* text = Fl::event_text();
  // The question mark is known by the text typed, because the key that gives it differs between
  // keyboard layouts.
  if (!ctrl && (key == FL_F + 1 || (text != nullptr && text[0] == '?'))) {
    window->toggleHelp();
    return true;
  }
  if (ctrl) {
    switch (key) {
    case 's': save(); return true;
    case 'z': shift ? redo() : undo(); return true;
    case 'y': redo(); return true;
    case 'c': copy(); return true;
    case 'v': paste(); return true;
    case 'd': duplicate(); return true;
    case 'a': selectAll(); return true;
    case 'f': window->palette().search(); return true;
    case 'q': quitAsked(); return true;
    case 'r': openRender(); return true;
    default: return false;
    }
  }
  if ((state & FL_ALT) != 0)
    return false;
  switch (key) {
  case FL_Delete:
  case FL_BackSpace: removeSelection(); return true;
  case 's': split(); return true;
  case 'e': selectTopEvent(); return true;
  case 'i':
  case FL_Enter:
  case FL_KP_Enter: insertChosen(); return true;
  // The equals sign counts as plus, so that zooming in needs no Shift where both are on one key.
  // The two factors are each other's inverse: one step in and one step out give the same scale.
  case '=':
  case '+':
  case FL_KP + '+': window->timeline().zoom(1.5); return true;
  case '-':
  case FL_KP + '-': window->timeline().zoom(1 / 1.5); return true;
  case '0': window->timeline().fitDocument(); return true;
  case FL_Page_Down:
  case FL_Page_Up: {
    TimelineView& timeline = window->timeline();
    const int sign = key == FL_Page_Down ? 1 : -1;
    // With Shift it goes four rows up or down, otherwise along the time by 0.8 of the shown width,
    // so that a fifth of the old view stays in sight.
    if (shift)
      timeline.scrollRows(sign * 4);
    else
      timeline.scale().scrollBy(sign * timeline.scale().width() * 0.8);
    timeline.redraw();
    return true;
  }
  case FL_F + 5: reloadFromDisk(); return true;
  case 'q': quitAsked(); return true;
  // One thing for each press: open help is closed first, and only the next press clears the
  // selection, a selected key included.
  case FL_Escape:
    if (window->helpShown())
      window->toggleHelp();
    else
      select({});
    return true;
  default:
    break;
  }
  if (playback.keyPressed(key)) {
    // Shown at once, without waiting for the next frame to report it.
    window->timeline().playHeadMoved();
    return true;
  }
  return false;
}

} // namespace

// Returns when the window has been closed. A HostError from opening the document, or from a
// playback that failed, goes on to the caller.
void runStudio(const StudioSettings& settings)
{
  // The render dialog's movie output and the inspector's metadata, while this is the one
  // thread: the playback's and the renderer's threads then only read the registry.
  AddOnRegistry::instance().settle(true);
  Studio studio(settings);
  studio.run();
}
