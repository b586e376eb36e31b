// The frei0r entry points of the document plug-in: a source with one parameter,
// "document", the path of a Trovix document or JSON scene.
#include "DocumentInstance.h"
#include "Frei0rApi.h"
#include "PluginPlace.h"

namespace {

DocumentInstance* instanceOf(f0r_instance_t instance) { return static_cast<DocumentInstance*>(instance); }

} // namespace

extern "C" {

// Returns 1, success to the host, without loading anything: the add-ons and the document wait for
// an instance's first update.
int f0r_init() { return 1; }

void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info)
{
  info->name = "Trovix document";
  info->author = "Trovix";
  info->plugin_type = F0R_PLUGIN_TYPE_SOURCE;
  info->color_model = F0R_COLOR_MODEL_RGBA8888;
  info->frei0r_version = FREI0R_MAJOR_VERSION;
  info->major_version = TROVIX_VERSION_MAJOR;
  info->minor_version = TROVIX_VERSION_MINOR;
  info->num_params = 1;
  info->explanation = "A Trovix demo: the frames of a document or JSON scene at the host's time";
}

void f0r_get_param_info(f0r_param_info_t* info, int)
{
  info->name = "document";
  info->type = F0R_PARAM_STRING;
  info->explanation = "path of a Trovix document (.demo) or JSON scene (.json)";
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height)
{
  if (!frameSizeTaken(width, height))
    return nullptr;
  // Taken here, in the entry point itself, the return address is the place in the caller that
  // called f0r_construct.
  const double ticks = hostTicksPerSecond(__builtin_return_address(0));
  // Assigned only once the constructor has finished, so a failed construction hands the host null.
  DocumentInstance* instance = nullptr;
  guarded([&] { instance = new DocumentInstance(int(width), int(height), ticks); });
  return instance;
}

void f0r_destruct(f0r_instance_t instance) { delete instanceOf(instance); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t value, int index)
{
  // A string parameter arrives as a pointer to a char pointer, hence the second dereference;
  // setPath copies the text.
  if (instance != nullptr && value != nullptr && index == 0)
    guarded([&] { instanceOf(instance)->setPath(*static_cast<const char* const*>(value)); });
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t value, int index)
{
  // The host receives a pointer into the instance's own string, good until another path is set or
  // the instance is destroyed.
  if (instance != nullptr && value != nullptr && index == 0)
    *static_cast<const char**>(value) = instanceOf(instance)->getPath();
}

void f0r_update(f0r_instance_t instance, double time, const uint32_t*, uint32_t* outframe)
{
  if (instance != nullptr)
    guarded([&] { instanceOf(instance)->update(time, reinterpret_cast<uint8_t*>(outframe)); });
}

void f0r_update2(f0r_instance_t instance, double time, const uint32_t*, const uint32_t*, const uint32_t*,
                 uint32_t* outframe)
{
  // A source has no input frames, so the three given are dropped.
  f0r_update(instance, time, nullptr, outframe);
}

} // extern "C"
