#include "Renderer.h"

#include "Color.h"
#include "Configuration.h"
#include "DemoScriptEvent.h"
#include "RememberedFormulas.h"
#include "RendererAddOn.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr const char* kFormulas[] = {"GRADIANT"};
thread_local constinit RememberedFormulas<1> remembered;

// The two layer numbers, as this thread last read them from one configuration.
struct RememberedLayers {
  uint64_t stamp = 0;
  int32 first = 0;
  int32 second = 0;
};
thread_local constinit RememberedLayers layers;

} // namespace

TROVIX_RENDERER_ADDON(Renderer, Configuration, "Transparicy", "Layer combiners")

namespace {

// The two layer numbers of a configuration, read again when its fields change.
const RememberedLayers& layerNumbers(const TrovixAddOnConfiguration& configuration)
{
  RememberedLayers& l = layers;
  if (l.stamp != configuration.FieldsStamp()) {
    l.first = configuration.FindInt32("LAYER1", 0);
    l.second = configuration.FindInt32("LAYER2", 0);
    l.stamp = configuration.FieldsStamp();
  }
  return l;
}

} // namespace

void Renderer::render(double x, double y,
                      const TrovixAddOnConfiguration& configuration, double time,
                      Color& out, const DemoScriptEvent& event)
{
  const RememberedLayers& l = layerNumbers(configuration);
  const int32 first = l.first;
  const int32 second = l.second;
  Color a, b;
  event.getUnderlyingColor(x, y, first, time, a);
  event.getUnderlyingColor(x, y, second, time, b);
  const double g = remembered.at(configuration, kFormulas, time)[0];
  out.gradiant(a, b, g);
}

bool Renderer::renderRow(const PointRow& row, const TrovixAddOnConfiguration& configuration,
                         double time, Color* out, const DemoScriptEvent& event)
{
  const RememberedLayers& l = layerNumbers(configuration);
  const int32 first = l.first;
  const int32 second = l.second;
  const double g = remembered.at(configuration, kFormulas, time)[0];
  // The first layer's colours go straight into `out`, the second's through a piece of
  // the row at a time.
  constexpr int kPiece = 128;
  Color b[kPiece];
  for (int done = 0; done < row.count; done += kPiece) {
    const PointRow piece{row.y, row.width, row.first + done, std::min(kPiece, row.count - done)};
    Color* a = out + done;
    if (!event.getUnderlyingRow(piece, first, time, a) || !event.getUnderlyingRow(piece, second, time, b))
      return false;
    for (int i = 0; i < piece.count; i++)
      a[i].gradiant(a[i], b[i], g);
  }
  return true;
}
