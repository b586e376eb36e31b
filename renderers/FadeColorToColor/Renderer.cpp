/*
 * Answers a colour that depends on time alone, not on position. Both methods use the colours that
 * Configuration::startRendering stored, so it has to run before them.
 */
#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RendererAddOn.h"

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Fade color to color", "Single")

void Renderer::render(double, double,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const auto& c = static_cast<const Configuration&>(configuration);
  // At time 1 of an event lasting 4, p is 0.25; it is not clamped here.
  const double p = time / event.getDuration();
  out.gradiant(c.fromColor, c.toColor, p);
}

bool Renderer::renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time,
                         Color* out, const DemoScriptEvent& event)
{
  const auto& c = static_cast<const Configuration&>(configuration);
  const double p = time / event.getDuration();
  // One blend serves the whole run, since no point differs from another.
  Color blend;
  blend.gradiant(c.fromColor, c.toColor, p);
  event.answerRunWith(blend, run.count, out);
  return true;
}
