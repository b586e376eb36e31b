#ifndef TROVIX_FREI0R_EFFECT_PLUGIN_H
#define TROVIX_FREI0R_EFFECT_PLUGIN_H

#include "Frei0rApi.h"
#include "Parameters.h"
#include "SupportDefs.h"

#include <string>
#include <vector>

class TrovixAddOnConfiguration;
class TrovixLayerRendererAddOn;

// One frei0r parameter of an effect plug-in: a field of the effect's configuration, or
// the effect's duration (an empty field name).
struct EffectParameter {
  std::string field;
  ParameterKind kind = ParameterKind::Other;
  int type = F0R_PARAM_DOUBLE;
  std::string name;
  std::string explanation;
  // A frei0r number v stands for low + v × (high − low).
  double low = 0;
  double high = 1;

  bool isDuration() const { return field.empty(); }
};

// A frei0r plug-in made of one effect add-on: the add-on file, loaded once per process,
// and what the plug-in tells its hosts. The host's frames are the layers beneath the
// effect: one for a filter, two for a mixer, none for a source.
class EffectPlugin {
public:
  // The duration is 0 (endless) or this many seconds per unit of its frei0r value.
  static constexpr double kSecondsPerDurationUnit = 100;

  // Loads the add-on `addOnFile` (its file name without ".so") from addOnDirectory();
  // `pluginType` is F0R_PLUGIN_TYPE_FILTER, _MIXER2 or _SOURCE.
  EffectPlugin(const char* addOnFile, int pluginType);

  // Why the add-on cannot be used; empty when it can.
  const std::string& problem() const { return failure; }
  TrovixLayerRendererAddOn* renderer() const { return effect; }
  int inputs() const;
  const std::vector<EffectParameter>& parameters() const { return list; }

  // Whether a configuration's picture could be read (Draw bitmap's exported check);
  // B_OK when the add-on has no pictures.
  status_t pictureStatus(const TrovixAddOnConfiguration& configuration) const;

  void describe(f0r_plugin_info_t& info) const;
  void describe(int index, f0r_param_info_t& info) const;

private:
  void listParameters();

  int type;
  std::string failure;
  TrovixLayerRendererAddOn* effect = nullptr;
  status_t (*pictureLoadStatus)(const TrovixAddOnConfiguration*) = nullptr;
  std::string title;
  std::string author;
  std::string explanation;
  std::vector<EffectParameter> list;
};

#endif
