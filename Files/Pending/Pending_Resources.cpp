/*
 * Reports success for each resource chunk without reading it, so nothing is stored and clearing
 * has no work.
 */
#include "Files/Pending/Pending_Resources.h"

bool Sprite_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
bool Background_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
bool Font_LoadChunk(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Sprite_Clear() {}
void Background_Clear() {}
void Font_Clear() {}
