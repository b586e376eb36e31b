// The frei0r entry points of one effect plug-in, compiled once per effect add-on with
// TROVIX_FREI0R_ADDON (the add-on's file name).
#include "EffectInstance.h"
#include "EffectPlugin.h"
#include "PluginPlace.h"

namespace {

// Loaded at the first call of any entry (hosts ask for the plug-in's information without
// f0r_init) and kept until the process ends, like every add-on object.
const EffectPlugin& plugin()
{
  static const EffectPlugin* const loaded = new EffectPlugin(TROVIX_FREI0R_ADDON);
  return *loaded;
}

EffectInstance* instanceOf(f0r_instance_t instance) { return static_cast<EffectInstance*>(instance); }

} // namespace

extern "C" {

int f0r_init()
{
  return guarded([] { plugin(); }) ? 1 : 0;
}

// Hosts call f0r_init and f0r_deinit once per effect they make; what was loaded stays.
void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info)
{
  guarded([&] { plugin().describe(*info); });
}

void f0r_get_param_info(f0r_param_info_t* info, int index)
{
  guarded([&] { plugin().describe(index, *info); });
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height)
{
  if (!frameSizeTaken(width, height))
    return nullptr;
  const double ticks = hostTicksPerSecond(__builtin_return_address(0));
  EffectInstance* instance = nullptr;
  guarded([&] { instance = new EffectInstance(plugin(), int(width), int(height), ticks); });
  return instance;
}

void f0r_destruct(f0r_instance_t instance) { delete instanceOf(instance); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t value, int index)
{
  if (instance != nullptr)
    guarded([&] { instanceOf(instance)->set(index, value); });
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t value, int index)
{
  if (instance != nullptr)
    instanceOf(instance)->get(index, value);
}

void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe, uint32_t* outframe)
{
  if (instance != nullptr)
    guarded([&] {
      instanceOf(instance)->update(time, reinterpret_cast<const uint8_t*>(inframe), nullptr,
                                   reinterpret_cast<uint8_t*>(outframe));
    });
}

void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1, const uint32_t* inframe2,
                 const uint32_t*, uint32_t* outframe)
{
  if (instance != nullptr)
    guarded([&] {
      instanceOf(instance)->update(time, reinterpret_cast<const uint8_t*>(inframe1),
                                   reinterpret_cast<const uint8_t*>(inframe2),
                                   reinterpret_cast<uint8_t*>(outframe));
    });
}

} // extern "C"
