/*
 * Stores one flag word that is replaced whole, so changing a single bit means reading it first.
 */
#include "Files/Pending/Pending_DebugOverlay.h"

namespace
{
uint32_t s_OverlayFlags = 0;
}

uint32_t Overlay_GetFlags()
{
    return s_OverlayFlags;
}

void Overlay_SetFlags(uint32_t flags)
{
    s_OverlayFlags = flags;
}
