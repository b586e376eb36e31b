/*
 * Fetches the picture beneath and blends it towards the configured colour by the share of the
 * event that has passed. The configured colour is the one stored by the last startRendering.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Fade out", "Faders")

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const auto& c = static_cast<const Configuration&>(configuration);
  const double p = time / event.getDuration();
  // The colour beneath goes into `out` first, because the blend reads it from there and overwrites
  // it.
  event.getUnderlyingColor(x, y, time, out);
  out.gradiant(out, c.fadeColor, p);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const auto& c = static_cast<const Configuration&>(configuration);
  const double p = time / event.getDuration();
  // True means that one colour stands for the whole run, held in out[0], so a single blend is
  // enough. Otherwise each point has its own colour and is blended in place.
  if (event.getUnderlyingRunOrColor(run, time, out)) {
    Color one = out[0];
    one.gradiant(one, c.fadeColor, p);
    event.answerRunWith(one, run.count, out);
    return true;
  }
  for (int i = 0; i < run.count; i++)
    out[i].gradiant(out[i], c.fadeColor, p);
  return true;
}
