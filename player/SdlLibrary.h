#ifndef TROVIX_PLAYER_SDL_LIBRARY_H
#define TROVIX_PLAYER_SDL_LIBRARY_H

#include <string>

// SDL's library is opened when the player first plays sound, not when a program starts:
// every other command starts without it. The SDL functions the player calls are defined
// in SdlLibrary.cpp as small forwarders to the real ones.
//
// Opens the library once (thread-safe): true when it is open; otherwise false with why
// not in *problem.
bool player_load_sdl(std::string* problem);

#endif
