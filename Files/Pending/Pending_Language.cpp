/*
 * Accepts the language chunk without reading it and reports success.
 */
#include "Files/Pending/Pending_Language.h"

bool Language_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
