/*
 * Starts SDL's video on demand and shuts SDL down as a whole.
 */
#include "MacCompat/MCVideo.h"

#include <SDL.h>

#include <cstdio>

bool MCVideo_Init()
{
    // Asks SDL rather than keeping a flag, so a call after MCVideo_Quit starts video again.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    {
        std::fprintf(stderr, "Video start-up failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void MCVideo_Quit()
{
    // Ends every SDL subsystem, including ones started elsewhere, such as game controllers.
    SDL_Quit();
}
