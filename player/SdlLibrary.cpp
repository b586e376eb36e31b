#include "SdlLibrary.h"

// SDL declares its functions with default visibility; without that, this file's hidden
// visibility keeps the forwarders inside the library that holds the player.
#define DECLSPEC
#include <SDL2/SDL.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

#define TROVIX_SDL_STRING(value) #value
#define TROVIX_SDL_SONAME(major) "libSDL2-" TROVIX_SDL_STRING(major) ".0.so.0"
constexpr const char* kSoname = TROVIX_SDL_SONAME(SDL_MAJOR_VERSION);

struct Library {
  void* handle = nullptr;
  std::string problem;
};

// Opened once and kept: SDL's audio thread may run until the end of the process.
const Library& library()
{
  static const Library loaded = [] {
    Library result;
    result.handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (result.handle == nullptr) {
      const char* reason = dlerror();
      result.problem = std::string("cannot load ") + kSoname + ": " + (reason ? reason : "unknown reason");
    }
    return result;
  }();
  return loaded;
}

void* realFunction(const char* name)
{
  const Library& loaded = library();
  void* function = loaded.handle ? dlsym(loaded.handle, name) : nullptr;
  if (function == nullptr) {
    std::fprintf(stderr, "trovix: %s has no function %s\n", kSoname, name);
    std::abort();
  }
  return function;
}

} // namespace

bool player_load_sdl(std::string* problem)
{
  const Library& loaded = library();
  if (loaded.handle == nullptr && problem != nullptr)
    *problem = loaded.problem;
  return loaded.handle != nullptr;
}

// Defines `name` with its parameters; the first call looks up the real function.
#define TROVIX_FORWARD(name, parameters, arguments)                                   \
  extern "C" auto name parameters->decltype(name arguments)                           \
  {                                                                                   \
    static const auto real = reinterpret_cast<decltype(&name)>(realFunction(#name)); \
    return real arguments;                                                            \
  }

TROVIX_FORWARD(SDL_GetError, (void), ())
TROVIX_FORWARD(SDL_LogSetOutputFunction, (SDL_LogOutputFunction callback, void* userdata), (callback, userdata))
TROVIX_FORWARD(SDL_InitSubSystem, (Uint32 flags), (flags))
TROVIX_FORWARD(SDL_QuitSubSystem, (Uint32 flags), (flags))
TROVIX_FORWARD(SDL_OpenAudioDevice,
               (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                int allowed_changes),
               (device, iscapture, desired, obtained, allowed_changes))
TROVIX_FORWARD(SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
TROVIX_FORWARD(SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
TROVIX_FORWARD(SDL_LockAudioDevice, (SDL_AudioDeviceID dev), (dev))
TROVIX_FORWARD(SDL_UnlockAudioDevice, (SDL_AudioDeviceID dev), (dev))
