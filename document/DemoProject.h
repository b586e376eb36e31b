#ifndef TROVIX_DEMO_PROJECT_H
#define TROVIX_DEMO_PROJECT_H

#include "Color.h"
#include "DemoLayer.h"
#include "Document.h"
#include "KeyTrack.h"
#include "String.h"
#include "Tempo.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SoundEnvelope;

class BList;
class DemoLayer;
class DemoScriptEvent;
class TrovixLayerRendererAddOn;
struct PointRun;
class Requests;

// The answer wherever no layer, event or configuration answers a pixel: opaque red.
inline Color placeholderColor() { return Color(1, 0, 0, 0); }

// Finds the renderer add-on of a given name when a document is loaded; null when no
// such add-on is available.
typedef std::function<TrovixLayerRendererAddOn*(const char* name)> RendererLookup;

// A demo document: a fixed stack of layers, layer 0 at the bottom.
class DemoProject : public Document {
public:
  DemoProject();
  explicit DemoProject(int numberOfLayers);
  ~DemoProject() override;

  DemoProject(const DemoProject&) = delete;
  DemoProject& operator=(const DemoProject&) = delete;

  // Replaces all layers by n new empty ones (their events are destroyed).
  void setNumberOfLayers(int n);
  int getNumberOfLayers() const { return numberOfLayers; }
  DemoLayer* getLayer(int i) const;
  double duration() const;
  // Fills the list with each renderer that an event uses, once, in layer order. Nothing
  // in Trovix calls it; kept for hosts made elsewhere.
  void getUsedRenderers(BList& renderers);
  const char* getDefaultExtension() const override;

  void getPixel(double x, double y, double t, int layer, Color& out) const;
  // out[i] = the colour getPixel(run.x[i], run.y[i], t, layer) gives, for every point of
  // the run. Asked outside any request (as the host asks for a row of a frame), each
  // point is a pixel of its own: the layer walk, the event, the request guard and the
  // parameters are done once for a piece of up to kMaxRunPoints points, which the
  // renderers' run forms answer together. Asked by a run form, the points are those of
  // the run it renders (see TrovixLayerRendererAddOn::renderRun); asked while a single
  // point is being answered, the points are asked one after another.
  void getRun(const PointRun& run, double t, int layer, Color* out) const;
  DemoLayer* getFirstLayerWithEvent(double t, int layer) const;
  void initializeForRendering(double from, double to);
  void deinitializeRendering();

  // Persistence: the number of layers and, per event, its layer, place, duration,
  // renderer name and configuration. Reading validates everything first and changes
  // nothing when the message is not a valid document.
  using Document::readFrom;
  using Document::writeTo;
  bool writeTo(BMessage* message) override;
  bool readFrom(BMessage* message) override;

  // The document's soundtrack: a sound file as the user named it (a relative path is
  // relative to the document's directory) and the time in the sound at the document's
  // time 0. An empty file is no soundtrack. Stored only when set, so documents without
  // one keep their stored form.
  void setSoundtrack(const std::string& file, double offset);
  const std::string& getSoundtrackFile() const { return soundtrackFile; }
  double getSoundtrackOffset() const { return soundtrackOffset; }

  // The document's tempo, when it has one (BEAT and BAR of formulas, keys on beats).
  // Without one, formulas count beats at 120 per minute from time 0, 4 to a bar. Stored
  // only when set.
  void setTempo(std::optional<Tempo> tempo);
  const std::optional<Tempo>& getTempo() const { return tempo; }
  Tempo tempoOrDefault() const { return tempo.value_or(Tempo()); }

  // Named tracks of keys, read by formulas as @NAME; names compare without regard to
  // case. Stored only when there are any.
  const std::vector<KeyTrack>& getTracks() const { return tracks; }
  int trackIndex(std::string_view name) const; // -1 when there is no such track
  // Adds the track, or replaces the one of its name; its keys are placed by the tempo.
  void setTrack(KeyTrack track);
  bool removeTrack(std::string_view name);

  // The analysed soundtrack formulas read as LEVEL and Band (null: they read 0). Not
  // stored: the engine analyses the soundtrack when the document is loaded.
  void setSoundEnvelope(std::shared_ptr<const SoundEnvelope> sound);
  const SoundEnvelope* getSoundEnvelope() const { return sound.get(); }

  // How readFrom finds renderers by name; without one, loaded events keep their
  // stored configuration but render nothing until a renderer is bound.
  void setRendererLookup(RendererLookup lookup) { rendererLookup = std::move(lookup); }
  // Names of the renderers that the last readFrom could not find, once each.
  const std::vector<std::string>& getMissingRenderers() const { return missingRenderers; }

  // Limits that protect the machine from a hostile or broken document.
  static constexpr int kMaxLayers = 1024;
  static constexpr int kMaxEvents = 100000;
  static constexpr double kMaxTime = 1e6; // seconds, for starts and ends

private:
  friend class DemoScriptEvent;

  void releaseLayers();
  // Tells the events' formulas that the words they may read have other values (and,
  // with `names`, other names).
  void formulaWordsChanged(bool names);
  // The event that answers layer `layer` at time t (walking down past layers without
  // one) with t as its local time; event null when none does.
  DemoLayer::Found answeringEvent(double t, int layer) const;
  void askPoint(double x, double y, double t, int layer, Color& out) const;
  void askRun(Requests& requests, const PointRun& run, double t, int layer, Color* out) const;

  BString text;
  int numberOfLayers = 0;
  DemoLayer** layers = nullptr;
  RendererLookup rendererLookup;
  std::vector<std::string> missingRenderers;
  std::string soundtrackFile;
  double soundtrackOffset = 0;
  std::optional<Tempo> tempo;
  std::vector<KeyTrack> tracks;
  std::shared_ptr<const SoundEnvelope> sound;
};

#endif
