/*
 * Recolours the picture beneath by using its brightness as the position between two colours. Those
 * are fields that Configuration::startRendering fills, so it has to run first.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Make gradiant", "Distortion")

// The brightness is not clamped, and the transparency comes from the two colours.
void Renderer::render(double x, double y, const TrovixAddOnConfiguration& configuration,
                      double time, Color& out, const DemoScriptEvent& event)
{
  const auto& c = static_cast<const Configuration&>(configuration);
  event.getUnderlyingColor(x, y, time, out);
  // Taken before the next line overwrites `out`, which until then holds the colour beneath.
  const double brightness = out.intens();
  out.gradiant(c.black, c.white, brightness);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const auto& c = static_cast<const Configuration&>(configuration);
  event.getUnderlyingRun(run, time, out);
  // The brightness is an argument, so it is computed before gradiant replaces the same entry; no
  // second buffer is needed.
  for (int i = 0; i < run.count; i++)
    out[i].gradiant(c.black, c.white, out[i].intens());
  return true;
}
