#include "EffectPlugin.h"

#include "PluginPlace.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"
#include "image.h"

#include <cstring>
#include <memory>

namespace {

int frei0rType(ParameterKind kind)
{
  switch (kind) {
  case ParameterKind::Formula:
  case ParameterKind::Path:
    return F0R_PARAM_STRING;
  case ParameterKind::Colour:
    return F0R_PARAM_COLOR;
  default:
    return F0R_PARAM_DOUBLE;
  }
}

std::string kindExplanation(ParameterKind kind)
{
  switch (kind) {
  case ParameterKind::Formula:
    return "formula in x, the effect's time in seconds";
  case ParameterKind::Path:
    return "picture file";
  case ParameterKind::Integer:
    return "whole number";
  case ParameterKind::Number:
    return "number";
  case ParameterKind::Colour:
    return "colour";
  case ParameterKind::Other:
    break;
  }
  return "";
}

} // namespace

EffectPlugin::EffectPlugin(const char* addOnFile, int pluginType) : type(pluginType)
{
  title = std::string("Trovix ") + addOnFile;
  author = "Trovix";
  const std::string path = addOnDirectory() + "/" + addOnFile + ".so";
  const image_id image = load_add_on(path.c_str());
  void* entry = nullptr;
  if (image < 0) {
    failure = path + ": " + load_add_on_error();
  } else if (get_image_symbol(image, "getInstance", B_SYMBOL_TYPE_TEXT, &entry) != B_OK || entry == nullptr) {
    failure = path + ": not an add-on (no getInstance)";
  } else {
    TrovixAddOn* addOn = reinterpret_cast<TrovixGetInstance>(entry)();
    if (addOn == nullptr || addOn->getType() != TROVIX_LAYER_RENDERER_ADDON || addOn->getName() == nullptr)
      failure = path + ": not an effect add-on";
    else
      effect = static_cast<TrovixLayerRendererAddOn*>(addOn);
  }
  if (effect == nullptr) {
    explanation = "Trovix effect that could not be loaded (" + failure + ")";
    reportProblem(failure + "; the frames show the placeholder colour");
    return;
  }
  void* check = nullptr;
  if (get_image_symbol(image, "getPictureLoadStatus", B_SYMBOL_TYPE_TEXT, &check) == B_OK)
    pictureLoadStatus = reinterpret_cast<status_t (*)(const TrovixAddOnConfiguration*)>(check);
  title = std::string("Trovix ") + effect->getName();
  author = effect->getDeveloper();
  explanation = std::string("The Trovix effect \"") + effect->getName() + "\"";
  listParameters();
}

void EffectPlugin::listParameters()
{
  const std::unique_ptr<TrovixAddOnConfiguration> configuration(effect->newConfigurationInstance());
  if (configuration != nullptr) {
    for (const std::string& field : parameterNames(*configuration)) {
      EffectParameter p;
      p.field = field;
      p.kind = parameterKind(*configuration, field);
      if (p.kind == ParameterKind::Other)
        continue;
      p.type = frei0rType(p.kind);
      p.name = field;
      p.explanation = kindExplanation(p.kind);
      list.push_back(p);
    }
  }
  EffectParameter duration;
  duration.kind = ParameterKind::Number;
  duration.name = "duration";
  duration.explanation = "the effect's length: 0 lasts for ever, else seconds / 100 (0.01 is 1 s); "
                         "later times show its last moment";
  duration.high = kSecondsPerDurationUnit;
  list.push_back(duration);
}

int EffectPlugin::inputs() const
{
  switch (type) {
  case F0R_PLUGIN_TYPE_SOURCE:
    return 0;
  case F0R_PLUGIN_TYPE_MIXER2:
    return 2;
  default:
    return 1;
  }
}

status_t EffectPlugin::pictureStatus(const TrovixAddOnConfiguration& configuration) const
{
  return pictureLoadStatus != nullptr ? pictureLoadStatus(&configuration) : B_OK;
}

void EffectPlugin::describe(f0r_plugin_info_t& info) const
{
  info.name = title.c_str();
  info.author = author.c_str();
  info.plugin_type = type;
  info.color_model = F0R_COLOR_MODEL_RGBA8888;
  info.frei0r_version = FREI0R_MAJOR_VERSION;
  info.major_version = TROVIX_VERSION_MAJOR;
  info.minor_version = TROVIX_VERSION_MINOR;
  info.num_params = static_cast<int>(list.size());
  info.explanation = explanation.c_str();
}

void EffectPlugin::describe(int index, f0r_param_info_t& info) const
{
  if (index < 0 || index >= static_cast<int>(list.size())) {
    info.name = "";
    info.type = F0R_PARAM_DOUBLE;
    info.explanation = "";
    return;
  }
  info.name = list[index].name.c_str();
  info.type = list[index].type;
  info.explanation = list[index].explanation.c_str();
}
