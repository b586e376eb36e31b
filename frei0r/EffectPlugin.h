#ifndef TROVIX_FREI0R_EFFECT_PLUGIN_H
#define TROVIX_FREI0R_EFFECT_PLUGIN_H

#include "AddOnLoader.h"
#include "AddOnMetadata.h"
#include "Frei0rApi.h"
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
  // A number whose metadata gives both ends of its range is a frei0r number v from 0 to 1
  // that stands for low + v × (high − low); every other number is given as it is.
  bool mapped = false;
  double low = 0;
  double high = 1;

  bool isDuration() const { return field.empty(); }
  double value(double frei0rValue) const { return mapped ? low + frei0rValue * (high - low) : frei0rValue; }
  double frei0rValue(double value) const { return mapped ? (value - low) / (high - low) : value; }
};

// A frei0r plug-in made of one effect add-on: the add-on file and its metadata, loaded
// once per process, and what the plug-in tells its hosts. The host's frames are the
// layers beneath the effect: one for a filter, two for a mixer, none for a source.
class EffectPlugin {
public:
  // Loads the add-on `addOnFile` (its file name without ".so") from addOnDirectory(). Its
  // metadata says what it takes: a source for an effect that reads nothing beneath, a
  // mixer of two inputs for one that mixes two layers, otherwise (and without metadata) a
  // filter. A file that cannot be loaded is named on stderr; the plug-in then is a filter
  // with no parameter but its duration and gives the placeholder frame.
  explicit EffectPlugin(const char* addOnFile);

  TrovixLayerRendererAddOn* renderer() const { return addOn.renderer(); }
  int inputs() const;
  const std::vector<EffectParameter>& parameters() const { return list; }

  // Whether a configuration's picture could be read (Draw bitmap's exported check);
  // B_OK when the add-on has no pictures.
  status_t pictureStatus(const TrovixAddOnConfiguration& configuration) const;

  void describe(f0r_plugin_info_t& info) const;
  void describe(int index, f0r_param_info_t& info) const;

private:
  void listParameters(const AddOnMetadata* metadata);

  int type = F0R_PLUGIN_TYPE_FILTER;
  AddOnFile addOn;
  status_t (*pictureLoadStatus)(const TrovixAddOnConfiguration*) = nullptr;
  std::string title;
  std::string author;
  std::string explanation;
  std::vector<EffectParameter> list;
};

#endif
