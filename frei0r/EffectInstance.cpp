/*
 * Wraps one effect in a small document of its own, with the host's input frames on the first
 * layers and the effect on the last. Parameter values from the host are kept as given in `values`,
 * then checked, converted and written to the effect's configuration, or to its duration. A change
 * sets `changed`, and the next update prepares the document again before rendering. While a
 * parameter or the picture file has a problem, update fills in the placeholder colour instead.
 */
#include "EffectInstance.h"

#include "ColorMessage.h"
#include "DemoLayer.h"
#include "DemoScriptEvent.h"
#include "FrameRender.h"
#include "Parameters.h"
#include "PluginPlace.h"
#include "TextParse.h"
#include "TranslationDefs.h"
#include "TrovixAddOnConfiguration.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kEndless = DemoProject::kMaxTime;

// linkAfter gets the address of the local head, so the layer must be given the head back
// afterwards. The renderer is set once the event is in its layer.
DemoScriptEvent* placeEvent(DemoLayer* layer, double start, double duration, TrovixLayerRendererAddOn* renderer)
{
  auto* event = new DemoScriptEvent(layer);
  DemoScriptEvent* head = layer->getFirstEvent();
  event->linkAfter(nullptr, &head, start, duration);
  layer->setFirstEvent(head);
  event->changeLayerRenderer(renderer);
  return event;
}

} // namespace

// The document has max(inputs, 1) + 1 layers: 2 for a plug-in with no input or one, 3 for two.
// With no input, layer 0 gets no event here.
EffectInstance::EffectInstance(const EffectPlugin& effectPlugin, int frameWidth, int frameHeight, double ticks)
    : plugin(effectPlugin), width(frameWidth), height(frameHeight), ticksPerSecond(ticks),
      document(std::max(plugin.inputs(), 1) + 1)
{
  for (int i = 0; i < plugin.inputs(); i++) {
    // Start -kEndless and duration 2 * kEndless make the input cover -kEndless to kEndless, while
    // the effect below starts at 0.
    DemoScriptEvent* input = placeEvent(document.getLayer(i), -kEndless, 2 * kEndless, &hostFrames);
    inputs[i] = static_cast<HostFrameConfiguration*>(input->getConfiguration());
  }
  values.resize(plugin.parameters().size());
  // Without a renderer `effect` stays null: set then ignores values and usable() is false.
  if (plugin.renderer() == nullptr)
    return;
  effect = placeEvent(document.getLayer(document.getNumberOfLayers() - 1), 0, kEndless, plugin.renderer());
  const TrovixAddOnConfiguration& configuration = *effect->getConfiguration();
  for (size_t i = 0; i < values.size(); i++) {
    const EffectParameter& p = plugin.parameters()[i];
    Value& v = values[i];
    const char* field = p.field.c_str();
    switch (p.type) {
    case F0R_PARAM_STRING:
      v.text = configuration.FindString(field);
      break;
    case F0R_PARAM_COLOR: {
      const Color c = configuration.FindColor(field);
      v.colour = f0r_param_color_t{float(c.red), float(c.green), float(c.blue)};
      break;
    }
    default:
      // The host sees a duration of 0 for endless, which is how the effect was placed; setNumber
      // maps it back. Other numbers are read by the type of their field and put on the host's
      // scale.
      v.number = p.isDuration()                      ? 0
                 : p.kind == ParameterKind::Number ? p.frei0rValue(configuration.FindDouble(field))
                                                   : p.frei0rValue(configuration.FindInt32(field));
      break;
    }
  }
}

EffectInstance::~EffectInstance()
{
  if (prepared)
    document.deinitializeRendering();
}

void EffectInstance::set(int index, const void* value)
{
  if (index < 0 || index >= static_cast<int>(values.size()) || value == nullptr || effect == nullptr)
    return;
  const EffectParameter& p = plugin.parameters()[index];
  Value& v = values[index];
  // Kept to compare afterwards, so that an unchanged problem is not reported again.
  const std::string before = v.problem;
  switch (p.type) {
  case F0R_PARAM_STRING:
    setText(p, v, *static_cast<const char* const*>(value));
    break;
  case F0R_PARAM_COLOR:
    setColour(p, v, *static_cast<const f0r_param_color_t*>(value));
    break;
  default:
    setNumber(p, v, *static_cast<const double*>(value));
    break;
  }
  if (!v.problem.empty() && v.problem != before)
    reportProblem(v.problem + "; the frames show the placeholder colour until it is mended");
}

void EffectInstance::setNumber(const EffectParameter& p, Value& v, double number)
{
  // NaN differs from itself, so without the second test a host repeating NaN would cause a new
  // preparation each time.
  if (number == v.number || (std::isnan(number) && std::isnan(v.number)))
    return;
  // Stored before the checks: get returns what the host gave even when it is rejected, while the
  // configuration keeps its last accepted value.
  v.number = number;
  changed = true;
  const double value = p.value(number);
  if (!std::isfinite(value)) {
    v.problem = p.name + ": " + formatNumber(number) + " is not a number that can be used";
    return;
  }
  if (p.isDuration()) {
    if (value < 0) {
      v.problem = p.name + ": " + formatNumber(number) + " is less than 0";
      return;
    }
    // 0 means endless, and longer durations are cut to kEndless.
    effect->setDuration(value == 0 ? kEndless : std::min(value, kEndless));
  } else if (p.kind == ParameterKind::Number) {
    effect->getConfiguration()->ReplaceDouble(p.field.c_str(), value);
  } else {
    // Rounded first, then checked, because casting an out-of-range double to int32 is undefined.
    // 2147483647.4 rounds to INT32_MAX and passes; 2147483647.5 rounds one higher and is rejected.
    const double whole = std::round(value);
    if (whole < INT32_MIN || whole > INT32_MAX) {
      v.problem = p.name + ": " + formatNumber(number) + " gives a whole number out of range";
      return;
    }
    effect->getConfiguration()->ReplaceInt32(p.field.c_str(), static_cast<int32>(whole));
  }
  v.problem.clear();
}

void EffectInstance::setColour(const EffectParameter& p, Value& v, const f0r_param_color_t& colour)
{
  // A byte comparison, so a colour with a NaN part counts as unchanged when it is repeated.
  if (std::memcmp(&colour, &v.colour, sizeof colour) == 0)
    return;
  v.colour = colour;
  changed = true;
  if (!std::isfinite(colour.r) || !std::isfinite(colour.g) || !std::isfinite(colour.b)) {
    v.problem = p.name + ": the colour has a part that is not a number";
    return;
  }
  TrovixAddOnConfiguration& configuration = *effect->getConfiguration();
  // frei0r colours have no transparency: the field keeps its own.
  const Color kept = configuration.FindColor(p.field.c_str());
  ColorMessage message(Color(colour.r, colour.g, colour.b, kept.transparency));
  configuration.ReplaceMessage(p.field.c_str(), &message);
  v.problem.clear();
}

void EffectInstance::setText(const EffectParameter& p, Value& v, const char* text)
{
  const std::string given = text != nullptr ? text : "";
  if (given == v.text)
    return;
  v.text = given;
  changed = true;
  if (p.kind == ParameterKind::Formula) {
    // Checked before it reaches the configuration, so a rejected formula leaves the earlier one in
    // place.
    const std::string problem = formulaProblem(given);
    if (!problem.empty()) {
      v.problem = p.name + ": formula \"" + given.substr(0, 80) + (given.size() > 80 ? "..." : "") +
                  "\" rejected: " + problem;
      return;
    }
  } else if (p.kind != ParameterKind::Text && given.empty()) {
    v.problem = p.name + ": a file name is needed";
    return;
  }
  effect->getConfiguration()->ReplaceString(p.field.c_str(), given.c_str());
  v.problem.clear();
}

// A returned string points into `values` and holds until that parameter's text changes or the
// instance ends.
void EffectInstance::get(int index, void* value) const
{
  if (index < 0 || index >= static_cast<int>(values.size()) || value == nullptr)
    return;
  const Value& v = values[index];
  switch (plugin.parameters()[index].type) {
  case F0R_PARAM_STRING:
    *static_cast<const char**>(value) = v.text.c_str();
    break;
  case F0R_PARAM_COLOR:
    *static_cast<f0r_param_color_t*>(value) = v.colour;
    break;
  default:
    *static_cast<double*>(value) = v.number;
    break;
  }
}

// Needs a non-null effect, which update checks. Rendering that was set up earlier is ended before
// it is set up again with the new values.
void EffectInstance::prepare()
{
  if (prepared)
    document.deinitializeRendering();
  document.initializeForRendering(-kEndless, kEndless);
  prepared = true;
  changed = false;
  const TrovixAddOnConfiguration& configuration = *effect->getConfiguration();
  const status_t status = plugin.pictureStatus(configuration);
  std::string problem;
  for (const EffectParameter& p : plugin.parameters()) {
    // B_NO_INIT is not counted as a failure to read the picture.
    if (p.kind == ParameterKind::PictureFile && status != B_OK && status != B_NO_INIT)
      problem = p.name + ": cannot read \"" + configuration.FindString(p.field.c_str()) +
                "\": " + translation_status_text(status);
  }
  if (!problem.empty() && problem != pictureProblem)
    reportProblem(problem + "; the frames show the placeholder colour until it is mended");
  // Also stored when empty, so the same problem is reported again if it returns after a good
  // preparation.
  pictureProblem = problem;
}

bool EffectInstance::usable() const
{
  if (effect == nullptr || !pictureProblem.empty())
    return false;
  for (const Value& v : values) {
    if (!v.problem.empty())
      return false;
  }
  return true;
}

// Seconds on the effect's timeline, held within [0, duration). At 25 ticks per second, time 50
// gives 2; with a duration of 2 that becomes the largest double below 2, so the effect still
// covers it. Negative and NaN times give 0.
double EffectInstance::localTime(double time) const
{
  const double t = time / ticksPerSecond;
  if (!(t > 0))
    return 0;
  const double end = effect->getDuration();
  return t < end ? t : std::nextafter(end, 0.0);
}

void EffectInstance::update(double time, const uint8_t* first, const uint8_t* second, uint8_t* out)
{
  if (out == nullptr)
    return;
  // Comes before usable(), which reads the pictureProblem that prepare sets.
  if (effect != nullptr && changed)
    prepare();
  const uint8_t* frames[2] = {first, second};
  // The host may pass other buffers on each call, so the frames are set anew before rendering; an
  // input the plug-in lacks has a null entry.
  for (int i = 0; i < 2; i++) {
    if (inputs[i] != nullptr)
      inputs[i]->frame = HostFrame{frames[i], width, height};
  }
  if (!usable()) {
    fillPlaceholder(width, height, out);
    return;
  }
  renderRgba(document, localTime(time), width, height, out);
}
