/*
 * Turns one effect add-on into the description of a frei0r plug-in. The constructor loads the
 * add-on, reads its metadata to choose the plug-in type, then builds the parameter list from a
 * fresh configuration of the effect. The describe methods afterwards only hand out what was
 * stored. A failed load still leaves a title, an explanation and the duration parameter, so a host
 * can list the plug-in.
 */
#include "EffectPlugin.h"

#include "Parameters.h"
#include "PluginPlace.h"
#include "TextParse.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

#include <memory>
#include <optional>

namespace {

int frei0rType(ParameterKind kind)
{
  // Formulas and other text kinds go as strings; what is neither text nor colour, choices and
  // layers included, goes as a double.
  if (kind.isText())
    return F0R_PARAM_STRING;
  return kind == ParameterKind::Colour ? F0R_PARAM_COLOR : F0R_PARAM_DOUBLE;
}

// "the number of samples along the line (samples; 1 to 1000)": the meaning, unit and
// range of the metadata, then how the frei0r value is given.
std::string explain(const EffectParameter& p, const ParameterMetadata* metadata, const BMessage& configuration)
{
  std::string text = metadata != nullptr && !metadata->meaning.empty() ? metadata->meaning : p.kind.name();
  std::string details = metadata != nullptr ? metadata->unit : "";
  // A mapped number leaves its range out here, because the sentence on 0 to 1 below names it.
  if (metadata != nullptr && metadata->range && !p.mapped)
    details += (details.empty() ? "" : "; ") + metadata->range->text();
  if (!details.empty())
    text += " (" + details + ")";
  if (p.kind.isFormula())
    return text + "; a formula in x, the effect's time in seconds";
  if (p.kind == ParameterKind::Layer)
    return text + "; layer 0 is the host's frame (a mixer's first input), 1 a mixer's second input";
  if (p.kind == ParameterKind::Colour) {
    // A frei0r colour has no transparency, so the text names the one in the configuration passed
    // in.
    const Color kept = static_cast<const TrovixAddOnConfiguration&>(configuration).FindColor(p.field.c_str());
    return text + "; red, green and blue, the transparency stays " + formatNumber(kept.transparency);
  }
  // The metadata cannot be null here: listParameters sets mapped only where it found a described
  // range.
  if (p.mapped)
    return text + "; 0 to 1 stands for " + metadata->range->text();
  return text;
}

} // namespace

EffectPlugin::EffectPlugin(const char* addOnFile)
    : addOn(loadAddOnFile(addOnDirectory() + "/" + addOnFile + ".so", AddOnKind::renderer))
{
  title = std::string("Trovix ") + addOnFile;
  author = "Trovix";
  if (!addOn) {
    explanation = "A Trovix effect that could not be loaded (" + addOn.path + ": " + addOn.problem + ")";
    reportProblem(addOn.path + ": " + addOn.problem + "; the frames show the placeholder colour");
    listParameters(nullptr);
    return;
  }
  // Stays null for an add-on without this symbol; pictureStatus then answers B_OK.
  pictureLoadStatus =
      reinterpret_cast<status_t (*)(const TrovixAddOnConfiguration*)>(addOn.symbol("getPictureLoadStatus"));
  title = std::string("Trovix ") + renderer()->getName();
  author = renderer()->getDeveloper();
  std::string problem;
  const std::optional<AddOnMetadata> metadata = AddOnMetadata::readFile(AddOnMetadata::pathFor(addOn.path), problem);
  // Without an input count the type stays the filter it was initialized to; a count other than 0
  // or 2 gives a filter too.
  if (metadata && metadata->inputs)
    type = *metadata->inputs == 0 ? F0R_PLUGIN_TYPE_SOURCE
           : *metadata->inputs == 2 ? F0R_PLUGIN_TYPE_MIXER2
                                    : F0R_PLUGIN_TYPE_FILTER;
  explanation = metadata && !metadata->description.empty()
                    ? metadata->description
                    : std::string("The Trovix effect \"") + renderer()->getName() + "\"";
  listParameters(metadata ? &*metadata : nullptr);
}

// The order of the list is the frei0r parameter index, so a change of order changes which value a
// host's index sets.
void EffectPlugin::listParameters(const AddOnMetadata* metadata)
{
  // A configuration made only to read its fields and their starting values; it is deleted on
  // return.
  const std::unique_ptr<TrovixAddOnConfiguration> configuration(renderer() ? renderer()->newConfigurationInstance()
                                                                           : nullptr);
  if (configuration != nullptr) {
    for (int32 i = 0; i < configuration->CountNames(B_ANY_TYPE); i++) {
      const char* field = nullptr;
      type_code fieldType = 0;
      if (configuration->GetInfo(B_ANY_TYPE, i, &field, &fieldType) != B_OK || std::string(field) == "ADDONNAME")
        continue;
      const ParameterMetadata* described = metadata != nullptr ? metadata->parameter(field) : nullptr;
      EffectParameter p;
      p.field = field;
      p.kind = parameterKind(*configuration, field, described);
      // Choices kept as a sub-message have no frei0r form.
      if (p.kind == ParameterKind::Other || (p.kind == ParameterKind::Enum && fieldType != B_INT32_TYPE))
        continue;
      p.type = frei0rType(p.kind);
      p.name = field;
      const bool number = p.kind == ParameterKind::Number || p.kind == ParameterKind::Integer;
      // Both ends must be known and differ, since frei0rValue divides by high − low. With a range
      // of 1 to 1000, a host value of 0.5 stands for 1 + 0.5 × 999 = 500.5.
      if (number && described != nullptr && described->range && described->range->low && described->range->high &&
          *described->range->high > *described->range->low) {
        p.mapped = true;
        p.low = *described->range->low;
        p.high = *described->range->high;
      }
      // Needs p.mapped to be settled, as the wording depends on it.
      p.explanation = explain(p, described, *configuration);
      list.push_back(p);
    }
  }
  // The field stays empty, which is how isDuration knows this entry. It comes last, after the
  // effect's own fields, and is added even when there is no configuration.
  EffectParameter duration;
  duration.kind = ParameterKind::Number;
  duration.name = "duration";
  duration.explanation = "the effect's length in seconds, over which faders and zooms run; 0 (the default) lasts "
                         "for ever; later times show its last moment";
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
  // The host gets pointers into this object's strings, so the object must outlive their use.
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
  // An index outside the list gets an empty description, so that the host never reads unset
  // pointers.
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
