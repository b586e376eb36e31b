/*
 * Default answers for the add-on interfaces, so that an add-on need not define every method
 * itself. The two subclasses settle getType, which the base leaves pure, while rendering a point
 * and outputting a frame have no default.
 */
#include "TrovixAddOn.h"
#include "TrovixLayerRendererAddOn.h"
#include "TrovixOutputAddOn.h"

const char* TrovixAddOn::getCategory() const { return "uncategorised"; }
const char* TrovixAddOn::getVersion() const { return "not versioned"; }
const char* TrovixAddOn::getDescription() const { return "No description available"; }
const char* TrovixAddOn::getDeveloper() const { return "Velnor development"; }
const char* TrovixAddOn::getCopyright() const { return "(c) ...."; }
BView* TrovixAddOn::instantiateConfigurationView(TrovixAddOnConfiguration*) { return nullptr; }
TrovixAddOnConfiguration* TrovixAddOn::newConfigurationInstance() { return nullptr; }

int TrovixLayerRendererAddOn::getType() { return TROVIX_LAYER_RENDERER_ADDON; }
void TrovixLayerRendererAddOn::generateRealtimeABSSource(BDirectory&) const {}
void TrovixLayerRendererAddOn::generateRealtimeSource(BDirectory&, const DemoScriptEvent&) const {}
bool TrovixLayerRendererAddOn::renderRun(const PointRun&, const TrovixAddOnConfiguration&, double, Color*,
                                         const DemoScriptEvent&)
{
  return false;
}

int TrovixOutputAddOn::getType() { return TROVIX_OUTPUT_ADDON; }
// Opening and closing succeed by default, so an output with nothing to prepare or finish needs
// neither override.
bool TrovixOutputAddOn::open() { return true; }
bool TrovixOutputAddOn::close() { return true; }
